/*
 * Turns the sound descriptions in content/sounds into files of the shipped folder, in three stages
 * that build() runs in a fixed order and abandons at the first error. Feedback sounds are
 * synthesised here from tone descriptions and written as 16-bit WAV, silences of fixed lengths are
 * encoded as MP3, and voice previews are spoken through the SpeechSynth given to the constructor.
 * Each stage reads its table with TsvTable, checks every row and writes through
 * DataFile::writeFile. Only the row counts go to the log.
 */
#include "SoundBuilder.h"

#include "DataFile.h"
#include "SpeechSynth.h"
#include "TsvTable.h"
#include "media/Mp3Encoder.h"

#include <QDir>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vezi::tools {

namespace {

// Also keeps SampleRate * ms within int: 44100 * 5000 = 220,500,000.
constexpr int kMaxNoteMs = 5000;
// At 44100 Hz the 4 ms attack is about 176 samples and the 15 ms release about 661.
constexpr double kAttackMs = 4.0;
constexpr double kReleaseMs = 15.0;

enum class Wave { Sine, Square, Triangle, Saw, Noise };

// Exact, case-sensitive lookup, so "Sine" is unknown. On an unknown name *wave is left untouched.
bool waveOf(const QString &name, Wave *wave)
{
    static const QHash<QString, Wave> names{{QStringLiteral("sine"), Wave::Sine},
                                            {QStringLiteral("square"), Wave::Square},
                                            {QStringLiteral("triangle"), Wave::Triangle},
                                            {QStringLiteral("saw"), Wave::Saw},
                                            {QStringLiteral("noise"), Wave::Noise}};
    const auto it = names.constFind(name);
    if (it == names.constEnd())
        return false;
    *wave = *it;
    return true;
}

// A plain file name, or a relative path of plain names below the shipped folder.
bool isSafeRelative(const QString &path)
{
    // Rejects empty paths, absolute paths and backslashes. Splitting "a//b" or "a/" gives an empty
    // part, which is rejected like "." and "..". "voices/ko.mp3" passes and "../x" does not.
    if (path.isEmpty() || path.startsWith(u'/') || path.contains(u'\\'))
        return false;
    for (const QString &part : path.split(u'/'))
        if (part.isEmpty() || part == u"." || part == u"..")
            return false;
    return true;
}

} // namespace

// The builder keeps a reference to synth, so synth must outlive it.
SoundBuilder::SoundBuilder(SpeechSynth &synth, Log log)
    : m_synth(synth)
    , m_log(std::move(log))
{
}

// Wave, volume and an empty list are checked before *samples is cleared, so those failures leave
// it as it was. A bad token found later returns false with the notes before it already in
// *samples.
bool SoundBuilder::synthesiseTones(const QString &waveName, int volume, const QString &notes,
                                   std::vector<float> *samples, QString *why)
{
    Wave wave;
    if (!waveOf(waveName, &wave)) {
        *why = QStringLiteral("unknown wave: ") + waveName;
        return false;
    }
    if (volume < 1 || volume > 100) {
        *why = QStringLiteral("the volume must be 1 … 100");
        return false;
    }
    // Only whole numbers are accepted, so "440.5:100" and "440:" are not notes, while
    // "200>800:100" is.
    static const QRegularExpression noteForm(QStringLiteral("^(\\d+)(?:>(\\d+))?:(\\d+)$"));
    const QStringList tokens = notes.simplified().split(u' ', Qt::SkipEmptyParts);
    if (tokens.isEmpty()) {
        *why = QStringLiteral("no notes");
        return false;
    }
    samples->clear();
    // Volume 50 gives gain 0.5, applied after the wave shape and the fades.
    const double gain = volume / 100.0;
    // The noise generator starts from the same seed on every call and runs on across notes, so one
    // description always gives the same samples.
    quint32 noise = 22222u;
    for (const QString &token : tokens) {
        const QRegularExpressionMatch m = noteForm.match(token);
        if (!m.hasMatch()) {
            *why = QStringLiteral("not a note: ") + token;
            return false;
        }
        const double f0 = m.captured(1).toDouble();
        const double f1 = m.captured(2).isEmpty() ? f0 : m.captured(2).toDouble();
        const int ms = m.captured(3).toInt();
        // Frequencies above SampleRate / 2 (22050) are refused. A rest needs both ends at zero, so
        // "0>440:100" is out of range.
        if (ms <= 0 || ms > kMaxNoteMs || f0 > SampleRate / 2 || f1 > SampleRate / 2
            || (f0 == 0) != (f1 == 0)) {
            *why = QStringLiteral("a note out of range: ") + token;
            return false;
        }
        // "440:250" gives 44100 * 250 / 1000 = 11025 samples.
        const int count = SampleRate * ms / 1000;
        // Phase restarts at zero for each note.
        double phase = 0.0; // in cycles
        for (int i = 0; i < count; ++i) {
            if (f0 == 0) {
                samples->push_back(0.0f);
                continue;
            }
            // t runs from 0 to just under 1, so the frequency glides linearly. For "200>800:100"
            // (4410 samples), i = 2205 gives t = 0.5 and f = 500 Hz.
            const double t = double(i) / count;
            const double f = f0 + (f1 - f0) * t;
            // The phase adds up the frequency sample by sample, so a glide changes pitch without
            // jumping in the waveform.
            phase += f / SampleRate;
            const double frac = phase - std::floor(phase);
            double v = 0.0;
            switch (wave) {
            case Wave::Sine:
                v = std::sin(2.0 * std::numbers::pi * frac);
                break;
            case Wave::Square:
                // Peaks differ by shape: square ±0.6, saw and noise 0.7, sine and triangle 1.0.
                v = frac < 0.5 ? 0.6 : -0.6;
                break;
            case Wave::Triangle:
                // frac 0 gives -1, 0.25 gives 0, 0.5 gives 1 and 0.75 gives 0 again.
                v = frac < 0.5 ? 4.0 * frac - 1.0 : 3.0 - 4.0 * frac;
                break;
            case Wave::Saw:
                v = 0.7 * (2.0 * frac - 1.0);
                break;
            case Wave::Noise:
                // Unsigned arithmetic wraps modulo 2^32. The top 24 bits are scaled to [0, 1),
                // then to [-1, 1) and to ±0.7.
                noise = noise * 1664525u + 1013904223u;
                v = 0.7 * (double(noise >> 8) / double(1u << 24) * 2.0 - 1.0);
                break;
            }
            // Short fades at both ends of every note keep it free of clicks.
            const double msIn = 1000.0 * i / SampleRate;
            const double msLeft = 1000.0 * (count - i) / SampleRate;
            // The smallest of the three factors wins. At i = 88 (about 2 ms) the envelope is about
            // 0.5. The last sample is about 0.023 ms from the end, giving about 0.0015.
            const double env = std::min({1.0, msIn / kAttackMs, msLeft / kReleaseMs});
            samples->push_back(float(v * env * gain));
        }
    }
    return true;
}

// Writes a 44-byte RIFF header followed by one little-endian 16-bit value per sample.
QByteArray SoundBuilder::wavFile(const std::vector<float> &samples, int sampleRate)
{
    const quint32 dataBytes = quint32(samples.size() * 2);
    QByteArray out;
    out.reserve(int(44 + dataBytes));
    auto u32 = [&out](quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        out.append(b, 4);
    };
    auto u16 = [&out](quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        out.append(b, 2);
    };
    out.append("RIFF", 4);
    // The RIFF size counts everything after its own field: the file size minus 8. For 11025
    // samples that is 22050 data bytes, a size field of 22086 and a file of 22094 bytes.
    u32(36 + dataBytes);
    out.append("WAVEfmt ", 8);
    u32(16);                      // format chunk size
    u16(1);                       // PCM
    u16(1);                       // mono
    u32(quint32(sampleRate));
    u32(quint32(sampleRate) * 2); // bytes per second
    u16(2);                       // bytes per frame
    u16(16);                      // bits per sample
    out.append("data", 4);
    u32(dataBytes);
    for (float s : samples) {
        const float clamped = std::clamp(s, -1.0f, 1.0f);
        // Values outside -1 … 1 are clamped first. 0.5 becomes 16384 (16383.5 rounded away from
        // zero). Going through qint16 keeps the two's-complement bits of negative values.
        u16(quint16(qint16(std::lround(clamped * 32767.0f))));
    }
    return out;
}

// Any n outside 1 … SilenceCount returns empty, which buildSilences reports as a failed encoding.
QByteArray SoundBuilder::silenceMp3(int n)
{
    if (n < 1 || n > SilenceCount)
        return {};
    // n = 3 gives 44100 * 3 * 500 / 1000 = 66150 frames, passed as two zero values per frame for
    // the 2 channels. qint64 keeps the product from overflowing.
    const qint64 frames = qint64(SampleRate) * n * SilenceStepMs / 1000;
    return encodeMp3(QVector<float>(frames * 2, 0.0f), SampleRate, 2, 128);
}

bool SoundBuilder::build(const QString &soundsDir, const QString &outDir, QString *error)
{
    // The && chain stops at the first stage that fails, leaving that stage's message in *error.
    // Files of earlier stages stay written.
    return buildFeedback(soundsDir, outDir, error) && buildSilences(outDir, error)
           && buildPreviews(soundsDir, outDir, error);
}

bool SoundBuilder::buildFeedback(const QString &soundsDir, const QString &outDir, QString *error)
{
    TsvTable table;
    if (!table.load(soundsDir + QStringLiteral("/feedback.tsv"),
                    {QStringLiteral("File"), QStringLiteral("Wave"), QStringLiteral("Volume"),
                     QStringLiteral("Notes")},
                    error))
        return false;
    QSet<QString> seen;
    for (const auto &row : table.rows()) {
        const QString file = table.value(row, QStringLiteral("File"));
        // Unlike previews, feedback files may not sit in a subfolder. The .wav check ignores case.
        if (!isSafeRelative(file) || file.contains(u'/') || !file.endsWith(QStringLiteral(".wav"), Qt::CaseInsensitive)) {
            *error = table.errorAt(row, QStringLiteral("File must be a plain name ending in .wav"));
            return false;
        }
        // The program finds its files without regard to case, so "OK.wav"
        // and "ok.wav" would be one file.
        if (seen.contains(file.toLower())) {
            *error = table.errorAt(row, QStringLiteral("%1 is already listed (names ignore case)").arg(file));
            return false;
        }
        seen.insert(file.toLower());
        // ok is tested before synthesiseTones runs, so a volume that is not a number is reported
        // as such and the tones are never checked.
        bool ok = false;
        const int volume = table.value(row, QStringLiteral("Volume")).toInt(&ok);
        std::vector<float> samples;
        QString why;
        if (!ok || !synthesiseTones(table.value(row, QStringLiteral("Wave")), volume,
                                    table.value(row, QStringLiteral("Notes")), &samples, &why)) {
            *error = table.errorAt(row, ok ? why : QStringLiteral("Volume must be a number"));
            return false;
        }
        if (!DataFile::writeFile(outDir + u'/' + file, wavFile(samples, SampleRate), error))
            return false;
    }
    // Reached only when every row succeeded, so the count equals the files written.
    m_log(QStringLiteral("  %1 feedback sounds").arg(table.rows().size()));
    return true;
}

bool SoundBuilder::buildSilences(const QString &outDir, QString *error)
{
    for (int n = 1; n <= SilenceCount; ++n) {
        const QByteArray mp3 = silenceMp3(n);
        if (mp3.isEmpty()) {
            *error = QStringLiteral("the silence %1 could not be encoded").arg(n);
            return false;
        }
        // Files are named 1.MP3 … 5.MP3 in the MuteData subfolder of outDir.
        if (!DataFile::writeFile(outDir + QStringLiteral("/MuteData/%1.MP3").arg(n), mp3, error))
            return false;
    }
    m_log(QStringLiteral("  %1 silences in MuteData/").arg(SilenceCount));
    return true;
}

bool SoundBuilder::buildPreviews(const QString &soundsDir, const QString &outDir, QString *error)
{
    TsvTable table;
    if (!table.load(soundsDir + QStringLiteral("/previews.tsv"),
                    {QStringLiteral("File"), QStringLiteral("Voice"), QStringLiteral("Text")}, error))
        return false;
    // Readiness is checked after the table loads, so a missing or malformed previews.tsv is
    // reported first.
    if (!m_synth.isReady()) {
        *error = m_synth.error();
        return false;
    }
    for (const auto &row : table.rows()) {
        const QString file = table.value(row, QStringLiteral("File"));
        const QString text = table.value(row, QStringLiteral("Text"));
        if (!isSafeRelative(file)) {
            *error = table.errorAt(row, QStringLiteral("File must be a relative path inside the shipped folder"));
            return false;
        }
        if (text.isEmpty()) {
            *error = table.errorAt(row, QStringLiteral("the column Text is empty"));
            return false;
        }
        // Rate and pitch keep SpeechSynth's defaults. The bytes may come from prepare(), the
        // cache, the workers or this process.
        const QByteArray mp3 = m_synth.speakMp3(text, table.value(row, QStringLiteral("Voice")));
        if (mp3.isEmpty()) {
            *error = table.errorAt(row, QStringLiteral("no recording could be made: ") + m_synth.error());
            return false;
        }
        if (!DataFile::writeFile(outDir + u'/' + file, mp3, error))
            return false;
    }
    m_log(QStringLiteral("  %1 voice previews").arg(table.rows().size()));
    return true;
}

} // namespace vezi::tools

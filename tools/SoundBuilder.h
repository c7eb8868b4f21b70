#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <vector>

namespace vezi::tools {

class SpeechSynth;

// Writes the loose sound files of the shipped folder from content/sounds:
// the feedback sounds (feedback.tsv: short tone sequences synthesised here,
// 16-bit WAV), the silences MuteData/1.MP3 … 5.MP3 (0.5 s steps, 44.1 kHz
// stereo at 128 kbit/s, the format of the exported lesson files) and the
// voice previews (previews.tsv: spoken by espeak-ng).
class SoundBuilder
{
public:
    using Log = std::function<void(const QString &)>;

    static constexpr int SampleRate = 44100;
    static constexpr int SilenceCount = 5;
    static constexpr int SilenceStepMs = 500;

    SoundBuilder(SpeechSynth &synth, Log log);

    bool build(const QString &soundsDir, const QString &outDir, QString *error);

    // Mono samples at SampleRate for a tone description.  notes is a list of
    // "FREQ:MS" (a tone), "FREQ>FREQ:MS" (a glide) or "0:MS" (a rest),
    // separated by spaces; wave is sine, square, triangle, saw or noise;
    // volume is a percentage.  false and *why on a bad description.
    static bool synthesiseTones(const QString &wave, int volume, const QString &notes,
                                std::vector<float> *samples, QString *why);
    // A 16-bit PCM WAV file of mono samples in -1 … 1.
    static QByteArray wavFile(const std::vector<float> &samples, int sampleRate);
    // n = 1 … SilenceCount: n × SilenceStepMs of silence as MP3.
    static QByteArray silenceMp3(int n);

private:
    bool buildFeedback(const QString &soundsDir, const QString &outDir, QString *error);
    bool buildSilences(const QString &outDir, QString *error);
    bool buildPreviews(const QString &soundsDir, const QString &outDir, QString *error);

    SpeechSynth &m_synth;
    Log m_log;
};

} // namespace vezi::tools

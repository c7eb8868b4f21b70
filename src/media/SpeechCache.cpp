/*
 * Turns item text into cached MP3 speech. spokenText strips bracketed hints from Korean text.
 * soundFile hashes the format version, voice, rate and text into a file name and returns that file
 * when it already holds data. Otherwise it synthesises the text piece by piece, encodes it as 64
 * kbps mono and saves it through QSaveFile. A process-wide mutex lets only one caller make files
 * at a time, while the check before it lets cached files return without waiting.
 */
#include "SpeechCache.h"

#include "SpeechSynth.h"
#include "media/Mp3Encoder.h"
#include "core/Paths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
#include <QSaveFile>

namespace vezi::SpeechCache {

namespace {

// Bumped whenever the way a file is made changes, so old files are not reused.
constexpr int kFormatVersion = 1;
constexpr int kBitrateKbps = 64;

bool isHangul(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0xAC00 && u <= 0xD7A3) || (u >= 0x1100 && u <= 0x11FF) || (u >= 0x3130 && u <= 0x318F);
}

QString voiceOf(Language language)
{
    return Speech::voiceFor(language == Language::Korean ? TranslateLanguage::Korean
                                                         : TranslateLanguage::ChineseSimplified);
}

} // namespace

QString spokenText(const QString &fieldText, Language language)
{
    QString text = fieldText;
    if (language == Language::Korean) {
        // Matches one innermost pair of ASCII or full-width brackets. Bracketed Hangul keeps its
        // text, so 숙제(를) 하다 becomes 숙제를 하다, while 학교(學校) becomes 학교 and empty brackets vanish.
        static const QRegularExpression bracket(QStringLiteral("[(（]([^()（）]*)[)）]"));
        QString out;
        qsizetype last = 0;
        auto it = bracket.globalMatch(text);
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            out += text.mid(last, m.capturedStart() - last);
            const QString inner = m.captured(1);
            const bool hangulOnly = !inner.isEmpty()
                && std::all_of(inner.begin(), inner.end(), [](QChar c) { return isHangul(c) || c.isSpace(); });
            if (hangulOnly)
                out += inner;
            last = m.capturedEnd();
        }
        out += text.mid(last);
        text = out;
    }
    return text.simplified();
}

QString soundFile(const QString &text, Language language, QString *error)
{
    const QString spoken = text.simplified();
    if (spoken.isEmpty()) {
        if (error)
            *error = QStringLiteral("没有可以朗读的文字");
        return {};
    }
    const QString voice = voiceOf(language);
    const int rate = Speech::rateForSpeed(0);
    // The key holds the format version, voice, rate and whitespace-simplified text, so texts that
    // differ only in blanks share one file.
    const QByteArray key = QStringLiteral("%1|%2|%3|%4").arg(kFormatVersion).arg(voice).arg(rate).arg(spoken).toUtf8();
    const QString name = QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex());
    const QString path = Paths::writable(QStringLiteral("SpeechCache/") + name + QStringLiteral(".mp3"));
    // An empty file counts as missing and is made again.
    if (QFileInfo(path).size() > 0)
        return path;

    // One item at a time: two modules asking for the same text write one file.
    static QMutex lock;
    QMutexLocker locker(&lock);
    // Checked again under the lock, because another caller may have written the file while this
    // one waited.
    if (QFileInfo(path).size() > 0)
        return path;

    QVector<float> samples;
    QString why;
    // All pieces append to one buffer, so the file is a single recording. The first piece that
    // fails ends the call and no file is written.
    for (const QString &piece : Speech::chunks(spoken)) {
        if (!SpeechSynth::speak(piece, voice, rate, samples, nullptr, &why)) {
            if (error)
                *error = QStringLiteral("“") + spoken + QStringLiteral("”没有录音，也无法合成语音：") + why;
            return {};
        }
    }
    const QByteArray mp3 = encodeMp3(samples, SpeechSynth::sampleRate(), 1, kBitrateKbps);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (mp3.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(mp3) != mp3.size() || !file.commit()) {
        if (error)
            *error = QStringLiteral("合成的语音无法保存到 ") + QDir::toNativeSeparators(path);
        return {};
    }
    return path;
}

} // namespace vezi::SpeechCache

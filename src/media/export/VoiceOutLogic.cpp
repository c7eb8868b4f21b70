/*
 * Widget-free rules of the lesson export, as free functions with no shared state: reading the
 * audio-parameter text into an Mp3Format, choosing the next rendering step, picking silence files,
 * formatting times, and building output folders and file names. stepOf and nextTimer work as a
 * pair: the caller renders the step stepOf gives for a timer, then asks nextTimer for the
 * following timer with its remaining counts, until AdvanceTimer. Every book and lesson name passes
 * through safeFileName before it is joined to the output folder.
 */
#include "VoiceOutLogic.h"

#include "core/IniFile.h"
#include "media/MediaSettings.h"

#include <QDir>
#include <QRegularExpression>

namespace vezi::VoiceOut {

// Tokens are matched by position and exactly, so "44.1kHz" or a swapped order leaves that field as
// passed in.
Mp3Format parseAudioParameters(const QString &text, Mp3Format current)
{
    static const int bitRates[] = {320, 256, 224, 192, 160, 128, 112, 96, 80, 64, 56, 48, 40, 32, 24, 16};
    static const struct { const char *token; int rate; } sampleRates[] = {
        {"96kHz", 96000}, {"88kHz", 88200}, {"48kHz", 48000}, {"44kHz", 44100},
        {"32kHz", 32000}, {"24kHz", 24000}, {"22kHz", 22050}, {"16kHz", 16000},
        {"12kHz", 12000}, {"11kHz", 11025}, {"8kHz", 8000},   {"6kHz", 6000}};
    QString cleaned = text;
    cleaned.remove(u',');
    const QStringList tokens = cleaned.split(u' ', Qt::SkipEmptyParts);
    if (tokens.size() > 0) {
        for (int rate : bitRates)
            if (tokens[0] == QString::number(rate) + QStringLiteral("kBPS"))
                current.bitrateKbps = rate;
    }
    if (tokens.size() > 1) {
        for (const auto &s : sampleRates)
            if (tokens[1] == QLatin1String(s.token))
                current.sampleRate = s.rate;
    }
    if (tokens.size() > 2) {
        if (tokens[2] == u"Stereo")
            current.channels = 2;
        else if (tokens[2] == u"Mono")
            current.channels = 1;
    }
    return current;
}

// Any timer other than SpeakTimer1, AdvanceTimer included, gets the second step of the order.
Step stepOf(Timer timer, Order order)
{
    if (order == KoreanFirst)
        return timer == SpeakTimer1 ? Step{1, true, false} : Step{3, false, true};
    return timer == SpeakTimer1 ? Step{2, false, true} : Step{4, true, false};
}

Order effectiveOrder(Order order, bool speakChinese)
{
    return speakChinese ? order : KoreanFirst;
}

// In the language that starts the item the count still includes the step just rendered, hence ">
// 1"; the other language is decremented before its first step, hence "> 0". Korean first with
// counts 2 and 1: after kind 1, SpeakTimer1 (Korean 1); after kind 1 again, SpeakTimer2 (Chinese
// 0); after kind 3, AdvanceTimer.
Timer nextTimer(int stepKind, int &koreanCount, int &chineseCount, bool speakChinese)
{
    switch (stepKind) {
    case 1:
        if (koreanCount > 1) {
            --koreanCount;
            return SpeakTimer1;
        }
        if (!speakChinese)
            return AdvanceTimer;
        if (chineseCount > 0) {
            --chineseCount;
            return SpeakTimer2;
        }
        return AdvanceTimer;
    case 3:
        if (chineseCount > 0) {
            --chineseCount;
            return SpeakTimer2;
        }
        return AdvanceTimer;
    case 2:
        if (chineseCount > 1) {
            --chineseCount;
            return SpeakTimer1;
        }
        if (koreanCount > 0) {
            --koreanCount;
            return SpeakTimer2;
        }
        return AdvanceTimer;
    case 4:
        if (koreanCount > 0) {
            --koreanCount;
            return SpeakTimer2;
        }
        return AdvanceTimer;
    default:
        return AdvanceTimer;
    }
}

// 0, negative values and anything above 4 all share MuteData/5.MP3.
QString intervalSilence(int interval)
{
    const int n = interval >= 1 && interval <= 4 ? interval : 5;
    return QStringLiteral("MuteData/%1.MP3").arg(n);
}

// Negative times clamp to 0 and the milliseconds are dropped: 3 725 999 ms is 3725 s, "62:05".
QString lrcTimestamp(qint64 ms)
{
    const qint64 seconds = qMax<qint64>(0, ms) / 1000;
    return QStringLiteral("%1:%2")
        .arg(seconds / 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString clockText(qint64 ms)
{
    const qint64 seconds = qMax<qint64>(0, ms) / 1000;
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg((seconds % 3600) / 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString safeFileName(const QString &name)
{
    QString out;
    out.reserve(name.size());
    for (QChar c : name) {
        const char16_t u = c.unicode();
        // C0 controls with NUL, DEL, the C1 block 0x80–0x9f and the characters Windows forbids in
        // names each become one "_", so the UTF-16 length is unchanged.
        const bool bad = u < 0x20 || u == 0x7f || u == u'/' || u == u'\\' || u == u':' || u == u'*'
            || u == u'?' || u == u'"' || u == u'<' || u == u'>' || u == u'|'
            || (u >= 0x80 && u < 0xa0);
        out += bad ? QChar(u'_') : c;
    }
    // A leading dot would hide the file or name the folder itself ("..").
    for (qsizetype i = 0; i < out.size() && out[i] == u'.'; ++i)
        out[i] = u'_';
    // Only the test trims, so blanks around a real name stay; in the shortening loop, chopping two
    // units after a low surrogate keeps surrogate pairs whole.
    if (out.trimmed().isEmpty())
        out = QStringLiteral("_");
    // Keep room for the extension within the usual 255-byte limit.
    while (out.toUtf8().size() > 240)
        out.chop(out.size() > 1 && out.at(out.size() - 1).isLowSurrogate() ? 2 : 1);
    return out;
}

// cleanPath keeps a trailing slash only for the root "/", hence the check; the kind suffix is
// sanitised with the book, so book "A/B" gives "<out>/A_B-单词/<lesson>.mp3".
Paths exportPaths(const QString &outDir, ItemKind kind, const QString &book, const QString &lesson)
{
    QString base = QDir::cleanPath(outDir);
    if (!base.endsWith(u'/'))
        base += u'/';
    Paths p;
    p.subfolder = base + safeFileName(book + (kind == ItemKind::Word ? QStringLiteral("-单词") : QStringLiteral("-句子")));
    const QString stem = p.subfolder + u'/' + safeFileName(lesson);
    p.mp3 = stem + QStringLiteral(".mp3");
    p.lrc = stem + QStringLiteral(".lrc");
    return p;
}

QString defaultOutPath()
{
    return QDir::homePath() + QStringLiteral("/veziMP3");
}

// Blank values and any value starting with a drive letter and either slash, such as "d:/out", give
// ~/veziMP3; other values are returned untrimmed.
QString outPath(const IniFile &settings)
{
    QString path = MediaSettings::LessonExport::OutPath.read(settings);
    // A Windows path ("C:\veziMP3") from an old settings file has no meaning here.
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:[\\\\/]"));
    if (path.trimmed().isEmpty() || drive.match(path).hasMatch())
        return defaultOutPath();
    return path;
}

} // namespace vezi::VoiceOut

/*
 * Small text helpers for the shell's captions.
 */
#include "ShellText.h"

namespace vezi {

QString spacedText(const QString &text)
{
    QString out;
    out.reserve(text.size() * 2);
    for (const QChar c : text) {
        out += c;
        out += u' ';
    }
    // Drops the blank after the last character; an empty text stays empty.
    if (!out.isEmpty())
        out.chop(1);
    return out;
}

QString studyClockText(qint64 elapsedSeconds)
{
    if (elapsedSeconds < 0)
        elapsedSeconds = 0;
    const auto two = [](qint64 v) { return QString::number(v).rightJustified(2, u'0'); };
    // E.g. 3725 s gives 1 h, 125 s left, so 2 min and 5 s: "01:02:05".
    const qint64 hours = elapsedSeconds / 3600;
    const qint64 minutes = (elapsedSeconds % 3600) / 60;
    const qint64 seconds = elapsedSeconds % 60;
    return QStringLiteral("时间［") + two(hours) + u':' + two(minutes) + u':' + two(seconds)
        + QStringLiteral("］");
}

} // namespace vezi

/*
 * Converts a reading to and from its display form, "Simplified（hanja）" with full-width brackets.
 */
#include "HanjaReading.h"

namespace vezi {

namespace {
const QChar kOpen(0xFF08);  // （
const QChar kClose(0xFF09); // ）
} // namespace

QString HanjaReading::display() const
{
    if (isEmpty())
        return {};
    if (simplified.isEmpty() || simplified == hanja)
        return hanja;
    return simplified + kOpen + hanja + kClose;
}

QString HanjaReading::line() const
{
    return isEmpty() ? QString() : QStringLiteral("汉字词：") + display();
}

HanjaReading HanjaReading::fromStored(const QString &stored)
{
    const QString s = stored.trimmed();
    const qsizetype open = s.indexOf(kOpen);
    // open > 0 requires a Simplified part before the bracket: "学校（學校）" gives hanja 學校 and
    // simplified 学校; anything else, "自由" included, becomes both forms.
    if (open > 0 && s.endsWith(kClose))
        return {s.mid(open + 1, s.size() - open - 2), s.left(open)};
    return {s, s};
}

} // namespace vezi

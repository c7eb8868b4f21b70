/*
 * Picks installed font families for Korean, Chinese and interface text, and maps family names
 * found in the program's data onto those installed families. Every lookup goes through
 * firstInstalled against QFontDatabase::families(), and each answer is kept in a function-local
 * static, so a font installed while the program runs is not picked up. resolveFamily and the two
 * QFont makers build on these cached lookups.
 */
#include "Fonts.h"

#include <QFontDatabase>

namespace vezi::Fonts {

namespace {
const QString kSongti = QStringLiteral("宋体");
const QString kKoreanDisplay = QStringLiteral("ZaZadadIvu");

// An empty family keeps the default font's family, and a non-positive size keeps its default size,
// so koreanFont() with its default -1 and no Korean family installed returns a plain default
// QFont.
QFont withFamily(const QString &family, int pointSize)
{
    QFont f;
    if (!family.isEmpty())
        f.setFamilies({family});
    if (pointSize > 0)
        f.setPointSize(pointSize);
    return f;
}
} // namespace

QStringList koreanCandidates()
{
    return {QStringLiteral("Noto Sans CJK KR"), QStringLiteral("NanumGothic"),
            QStringLiteral("Nanum Gothic"), QStringLiteral("Noto Sans KR"),
            QStringLiteral("UnDotum"), QStringLiteral("Baekmuk Gulim"),
            QStringLiteral("Noto Serif CJK KR")};
}

QStringList songtiCandidates()
{
    return {QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Noto Sans CJK SC"),
            QStringLiteral("AR PL UMing CN"), QStringLiteral("WenQuanYi Zen Hei")};
}

QString firstInstalled(const QStringList &candidates, const QStringList &installed,
                       const QStringList &fallbackMarks)
{
    // Candidate order decides the winner, not installed order: with installed {"nanumgothic",
    // "Noto Sans CJK KR"}, the result is "Noto Sans CJK KR" because it comes first among the
    // candidates. The installed spelling is what is returned.
    for (const QString &want : candidates)
        for (const QString &have : installed)
            if (have.compare(want, Qt::CaseInsensitive) == 0)
                return have;
    // Marks are tried only after every exact name fails, as case-insensitive substrings in mark
    // order; the leading space of " KR" matches "Foo KR" but not a name where KR follows another
    // letter.
    for (const QString &mark : fallbackMarks)
        for (const QString &have : installed)
            if (have.contains(mark, Qt::CaseInsensitive))
                return have;
    return {};
}

QString koreanFamily()
{
    // Static local: evaluated once on first call, and C++ guarantees that initialisation is done
    // only once even across threads.
    static const QString family = firstInstalled(koreanCandidates(), QFontDatabase::families(),
                                                 {QStringLiteral("CJK KR"), QStringLiteral(" KR")});
    return family;
}

QString songtiFamily()
{
    static const QString family = firstInstalled(songtiCandidates(), QFontDatabase::families(),
                                                 {QStringLiteral("CJK SC"), QStringLiteral(" SC")});
    return family;
}

QString interfaceFamily()
{
    static const QString family = firstInstalled(
        {QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Micro Hei")},
        QFontDatabase::families(), {QStringLiteral("CJK SC"), QStringLiteral(" SC")});
    return family;
}

QString resolveFamily(const QString &requested)
{
    // "宋体" is compared exactly, while the Korean display name is compared without case; when no
    // fitting family is installed, the requested name is returned unchanged.
    if (requested == kSongti)
        return songtiFamily().isEmpty() ? requested : songtiFamily();
    if (requested.compare(kKoreanDisplay, Qt::CaseInsensitive) == 0)
        return koreanFamily().isEmpty() ? requested : koreanFamily();
    return requested;
}

QFont koreanFont(int pointSize)
{
    return withFamily(koreanFamily(), pointSize);
}

QFont chineseFont(int pointSize)
{
    return withFamily(songtiFamily(), pointSize);
}

} // namespace vezi::Fonts

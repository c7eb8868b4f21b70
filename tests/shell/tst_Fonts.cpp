/*
 * Checks how fonts are chosen. firstInstalled takes a candidate list, the installed families and a
 * name fragment, and returns a family as the installed list spells it, or an empty string when
 * nothing fits. The table rows fix its results, including a fallback to another installed family
 * containing the fragment. The checks against real families run only where Noto Sans CJK KR is
 * installed and are skipped otherwise. resolveFamily leaves an ordinary name alone and maps other
 * names to the chosen Korean or Songti family.
 */
#include "shell/Fonts.h"

#include <QFontDatabase>
#include <QtTest>

using namespace vezi;

class TestFonts : public QObject
{
    Q_OBJECT
private slots:
    void firstInstalled_data();
    void firstInstalled();
    void installedFamilies();
    void resolveFamily();
};

void TestFonts::firstInstalled_data()
{
    QTest::addColumn<QStringList>("installed");
    QTest::addColumn<QString>("korean");
    QTest::addColumn<QString>("songti");
    // NanumGothic is listed before Noto Sans CJK KR yet loses to it, so the candidate list's order
    // decides, not the installed list's.
    QTest::newRow("noto full set")
        << QStringList{"DejaVu Sans", "Noto Serif CJK SC", "NanumGothic", "Noto Sans CJK KR",
                       "Noto Sans CJK SC"}
        << "Noto Sans CJK KR" << "Noto Serif CJK SC";
    QTest::newRow("nanum only, sans SC only")
        << QStringList{"DejaVu Sans", "NanumGothic", "Noto Sans CJK SC"}
        << "NanumGothic" << "Noto Sans CJK SC";
    // Matching ignores case, and the installed spelling is what comes back.
    QTest::newRow("case differs")
        << QStringList{"noto sans cjk kr", "noto serif cjk sc"}
        << "noto sans cjk kr" << "noto serif cjk sc";
    QTest::newRow("only another CJK SC family")
        << QStringList{"DejaVu Sans", "Source Han Serif CJK SC"}
        << "" << "Source Han Serif CJK SC";
    QTest::newRow("nothing fitting") << QStringList{"DejaVu Sans", "Liberation Serif"} << ""
                                     << "";
}

void TestFonts::firstInstalled()
{
    QFETCH(QStringList, installed);
    QFETCH(QString, korean);
    QFETCH(QString, songti);
    QCOMPARE(Fonts::firstInstalled(Fonts::koreanCandidates(), installed, {"CJK KR"}), korean);
    QCOMPARE(Fonts::firstInstalled(Fonts::songtiCandidates(), installed, {"CJK SC"}), songti);
}

void TestFonts::installedFamilies()
{
    const QStringList families = QFontDatabase::families();
    if (!families.contains(QStringLiteral("Noto Sans CJK KR")))
        QSKIP("fonts-noto-cjk is not installed");
    QCOMPARE(Fonts::koreanFamily(), QStringLiteral("Noto Sans CJK KR"));
    QCOMPARE(Fonts::songtiFamily(), QStringLiteral("Noto Serif CJK SC"));
    QCOMPARE(Fonts::koreanFont(20).families().value(0), QStringLiteral("Noto Sans CJK KR"));
    QCOMPARE(Fonts::koreanFont(20).pointSize(), 20);
    QCOMPARE(Fonts::chineseFont().families().value(0), QStringLiteral("Noto Serif CJK SC"));
}

void TestFonts::resolveFamily()
{
    QCOMPARE(Fonts::resolveFamily(QStringLiteral("Arial")), QStringLiteral("Arial"));
    // The mapping is checked only when a family was found, since an empty family leaves nothing to
    // compare with.
    if (!Fonts::songtiFamily().isEmpty())
        QCOMPARE(Fonts::resolveFamily(QStringLiteral("宋体")), Fonts::songtiFamily());
    if (!Fonts::koreanFamily().isEmpty())
        QCOMPARE(Fonts::resolveFamily(QStringLiteral("ZaZadadIvu")), Fonts::koreanFamily());
}

QTEST_MAIN(TestFonts)
#include "tst_Fonts.moc"

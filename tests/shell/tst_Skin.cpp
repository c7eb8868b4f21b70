/*
 * Checks the skin variants kept by SkinManager: the fixed table giving each variant its button
 * name, saturation, hue offset and title shadow, the HSV recolouring that turns a base colour into
 * a variant's colour, and what setVariant does to the application palette and the changed signal.
 * The table and colour tests use the static variants(), recolour() and colorsFor() without an
 * instance. The last two tests build a SkinManager and read QApplication::palette(), so a rejected
 * variant must leave both the palette and the current variant as they were.
 */
#include "shell/Skin.h"

#include <QApplication>
#include <QSignalSpy>
#include <QtTest>

using namespace vezi;

namespace {
// Channels may differ by one step from rounding between the colour models.
bool near(const QColor &a, const QColor &b)
{
    // Allows a difference of one on each of red, green and blue; alpha is compared separately in
    // recolour, so (190,103,154) passes against (189,104,154) but (192,104,154) fails.
    return std::abs(a.red() - b.red()) <= 1 && std::abs(a.green() - b.green()) <= 1
        && std::abs(a.blue() - b.blue()) <= 1;
}
} // namespace

class TestSkin : public QObject
{
    Q_OBJECT
private slots:
    void variantTable_data();
    void variantTable();
    void recolour_data();
    void recolour();
    void greysStayGrey();
    void titlesReadableInEveryVariant();
    void setVariantRepaints();
    void outOfRangeChangesNothing_data();
    void outOfRangeChangesNothing();
};

// One row for each index 0 to 4, which outOfRangeChangesNothing treats as the whole valid range;
// variant 0 has saturation 0 and hue offset 0, the identity that row border/0 in recolour_data
// relies on.
void TestSkin::variantTable_data()
{
    QTest::addColumn<int>("variant");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("saturation");
    QTest::addColumn<int>("hue");
    QTest::addColumn<QColor>("shadow");
    QTest::newRow("0") << 0 << "sSpeedButton10" << 0 << 0 << QColor(54, 133, 252);
    QTest::newRow("1") << 1 << "sSpeedButton11" << 40 << 120 << QColor(255, 0, 255);
    QTest::newRow("2") << 2 << "sSpeedButton12" << 50 << 250 << QColor(0, 128, 0);
    QTest::newRow("3") << 3 << "sSpeedButton13" << 60 << 70 << QColor(128, 0, 255);
    QTest::newRow("4") << 4 << "sSpeedButton14" << 50 << 210 << QColor(128, 128, 0);
}

void TestSkin::variantTable()
{
    QFETCH(int, variant);
    QFETCH(QString, button);
    QFETCH(int, saturation);
    QFETCH(int, hue);
    QFETCH(QColor, shadow);
    // variants() is indexed by position, so comparing v.variant also proves each entry sits at its
    // own index.
    const SkinVariant &v = SkinManager::variants()[size_t(variant)];
    QCOMPARE(v.variant, variant);
    QCOMPARE(QString::fromLatin1(v.button), button);
    QCOMPARE(v.saturation, saturation);
    QCOMPARE(v.hueOffset, hue);
    QCOMPARE(v.titleShadow, shadow);
}

// Expected values worked out separately (HSV: hue + offset mod 360,
// saturation × (100 + s) %, value kept).
void TestSkin::recolour_data()
{
    QTest::addColumn<QColor>("base");
    QTest::addColumn<int>("variant");
    QTest::addColumn<QColor>("expected");
    // Worked example for border/1: (128,164,189) has hue about 205 and value 189; variant 1 adds
    // 120 for hue 325 and raises saturation by 40 %, so red stays 189 as the largest channel and
    // green falls to about 104, giving (189,104,154).
    const QColor border(128, 164, 189);
    const QColor shadow(54, 104, 140);
    QTest::newRow("border/0") << border << 0 << QColor(128, 164, 189);
    QTest::newRow("border/1") << border << 1 << QColor(189, 104, 154);
    QTest::newRow("border/2") << border << 2 << QColor(136, 189, 98);
    QTest::newRow("border/3") << border << 3 << QColor(148, 91, 189);
    QTest::newRow("border/4") << border << 4 << QColor(189, 181, 98);
    QTest::newRow("shadow/1") << shadow << 1 << QColor(140, 20, 90);
    QTest::newRow("shadow/2") << shadow << 2 << QColor(65, 140, 11);
    QTest::newRow("shadow/3") << shadow << 3 << QColor(83, 2, 140);
    QTest::newRow("shadow/4") << shadow << 4 << QColor(140, 129, 11);
}

void TestSkin::recolour()
{
    QFETCH(QColor, base);
    QFETCH(int, variant);
    QFETCH(QColor, expected);
    const SkinVariant &v = SkinManager::variants()[size_t(variant)];
    // recolour is given the raw saturation and hue offset rather than a variant index, so the
    // formula is tested apart from colorsFor.
    const QColor got = SkinManager::recolour(base, v.saturation, v.hueOffset);
    QVERIFY2(near(got, expected), qPrintable(got.name() + QStringLiteral(" vs ") + expected.name()));
    QCOMPARE(got.alpha(), base.alpha());

    // The border of a whole variant follows the same rule.
    if (base == QColor(128, 164, 189))
        QVERIFY(near(SkinManager::colorsFor(variant).border, expected));
}

void TestSkin::greysStayGrey()
{
    // White has no saturation, so scaling saturation and turning the hue leave it white; base and
    // highlightedText must be exactly white, not just near it.
    for (int v = 0; v < SkinManager::variantCount; ++v) {
        const SkinColors c = SkinManager::colorsFor(v);
        QCOMPARE(c.base, QColor(255, 255, 255));
        QCOMPARE(c.highlightedText, QColor(255, 255, 255));
    }
}

void TestSkin::titlesReadableInEveryVariant()
{
    // The open navigation title: text against the pale end of its gradient,
    // at least the 3 : 1 large bold text needs, in every skin.
    int whiteWouldFail = 0;
    for (int v = 0; v < SkinManager::variantCount; ++v) {
        const SkinColors c = SkinManager::colorsFor(v);
        // The paler end of the gradient is the harder background for light text, and either end
        // may be the paler one depending on the variant, so the one with higher HSL lightness is
        // chosen.
        const QColor pale = c.titleTop.lightnessF() > c.titleBottom.lightnessF() ? c.titleTop : c.titleBottom;
        const double ratio = contrastRatio(c.titleText(), pale);
        QVERIFY2(ratio >= 3.0, qPrintable(QStringLiteral("variant %1: %2").arg(v).arg(ratio)));
        // Counts the variants where plain white would fall below 3 : 1, so the test also proves
        // that titleText() has to vary with the variant.
        if (contrastRatio(QColor(Qt::white), pale) < 3.0)
            ++whiteWouldFail;
    }
    // White alone, as before, was unreadable on the pale variants.
    QVERIFY(whiteWouldFail > 0);
}

void TestSkin::setVariantRepaints()
{
    SkinManager skin;
    QSignalSpy changed(&skin, &SkinManager::changed);
    // A valid index returns true, emits changed exactly once with that index, and sets the
    // palette's Window and Mid roles to the variant's window and border colours.
    QVERIFY(skin.setVariant(3));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toInt(), 3);
    QCOMPARE(skin.variant(), 3);
    QCOMPARE(skin.titleShadow(), QColor(128, 0, 255));
    QCOMPARE(QApplication::palette().color(QPalette::Window), SkinManager::colorsFor(3).window);
    QCOMPARE(QApplication::palette().color(QPalette::Mid), SkinManager::colorsFor(3).border);
}

void TestSkin::outOfRangeChangesNothing_data()
{
    QTest::addColumn<int>("value");
    // -1 and 5 lie just outside 0 to 4; 99 is far outside.
    QTest::newRow("-1") << -1;
    QTest::newRow("5") << 5;
    QTest::newRow("99") << 99;
}

void TestSkin::outOfRangeChangesNothing()
{
    QFETCH(int, value);
    SkinManager skin;
    // A non-default variant is set first, so a rejected value can be seen neither to fall back to
    // 0 nor to clamp to an end of the range.
    QVERIFY(skin.setVariant(2));
    const QColor window = QApplication::palette().color(QPalette::Window);
    // The spy is attached after the valid call so that call's own changed emission is not counted.
    QSignalSpy changed(&skin, &SkinManager::changed);
    QVERIFY(!skin.setVariant(value));
    QCOMPARE(changed.count(), 0);
    QCOMPARE(skin.variant(), 2);
    QCOMPARE(QApplication::palette().color(QPalette::Window), window);
}

QTEST_MAIN(TestSkin)
#include "tst_Skin.moc"

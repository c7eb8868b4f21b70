/*
 * Tests SpeakSettingsPanel, which has spin boxes for two repeat counts and an interval, up to
 * three check boxes and a speed slider, each bound to an IniFile key named in its options. The
 * panel is built over a Services object that supplies only the settings and a ModuleHost; counts()
 * and checks() build the key rows, and options() combines them with the parts to show. The tests
 * cover which widgets exist for each part mask, the ranges and captions, writing to the settings
 * only when the loading callback returns false, and the side-by-side layout.
 */
#include "TestHome.h"
#include "shell/ModuleHost.h"
#include "core/IniFile.h"
#include "shell/SpeakSettingsPanel.h"
#include "shell/Services.h"

#include <QCheckBox>
#include <QLabel>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QtTest>

using namespace vezi;

namespace {
// S is the section that every row from counts() and checks() writes to, and the tests read the
// settings back under it.
const QString S = QStringLiteral("Drill");

// Just what the panel uses of the program: the settings and a module host.
struct PanelServices : Services
{
    // ModuleHost gets the Services base, which is already built because base classes are
    // constructed before members.
    ModuleHost hostObject{*this};
    PanelServices()
    {
        // The panel reaches the settings and the host through these two pointers, and
        // test::settings() is the same IniFile the tests read back.
        m_host = &hostObject;
        m_settings = &test::settings();
    }
};

// The panel's rows in section "Drill" with the given defaults.
SpeakSettingsPanel::CountRows counts(int korean, int chinese, int interval)
{
    // Each row is {section, key, default}, and the default is shown when the key is missing; for
    // example, with only QwSpeakCiShu written as 7, counts(3, 0, 1) shows 7, then 1 (0 raised to
    // the minimum), then 1.
    return {{"Drill", "QwSpeakCiShu", korean}, {"Drill", "ChiSpeakCiShu", chinese}, {"Drill", "JGTime", interval}};
}
SpeakSettingsPanel::CheckRows checks(bool speakChinese, bool randomOrder, bool third)
{
    // The third row's key is Mute here; rangesAndThirdCheck replaces it with OutLrc to show that
    // the row, not the widget, decides the key.
    return {{"Drill", "SpeakChinese", speakChinese}, {"Drill", "RandomOrder", randomOrder}, {"Drill", "Mute", third}};
}

SpeakSettingsPanel::Options options(SpeakSettingsPanel::Parts parts = SpeakSettingsPanel::AllParts)
{
    SpeakSettingsPanel::Options o;
    // Defaults of 1 keep every count inside the spin boxes' minimum of 1.
    o.counts = counts(1, 1, 1);
    o.checks = checks(true, true, false);
    o.parts = parts;
    return o;
}
} // namespace

class TestSpeakSettingsPanel : public QObject
{
    Q_OBJECT

private slots:
    void partsAndNames_data()
    {
        // The names below are findChild lookups, so renaming a widget in the panel breaks these
        // rows; parts goes through an int column and is cast back to Parts in the test.
        QTest::addColumn<int>("parts");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        const QStringList counts{"KoreanCountLabel", "sSpinEdit1", "sSpinEdit2", "sSpinEdit3"};
        const QStringList checks{"sCheckBox1", "sCheckBox2", "sCheckBox3"};
        QTest::newRow("all") << int(SpeakSettingsPanel::AllParts) << (QStringList{"sTrackBar1"} + counts + checks)
                             << QStringList{};
        QTest::newRow("speed only") << int(SpeakSettingsPanel::Speed) << QStringList{"sTrackBar1"} << (counts + checks);
        QTest::newRow("counts and checks") << int(SpeakSettingsPanel::Counts | SpeakSettingsPanel::Checks)
                                           << (counts + checks) << QStringList{"sTrackBar1"};
    }
    void partsAndNames()
    {
        QFETCH(int, parts);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        test::TestHome home;
        PanelServices services;
        SpeakSettingsPanel panel(services, options(SpeakSettingsPanel::Parts(parts)));
        for (const QString &name : present)
            QVERIFY2(panel.findChild<QWidget *>(name), qPrintable(name));
        for (const QString &name : absent)
            QVERIFY2(!panel.findChild<QWidget *>(name), qPrintable(name));
        // Showing a part the panel lacks is harmless.
        panel.showCounts(counts(1, 1, 1));
        panel.showChecks(checks(true, true, true));
        panel.showSpeed();
        panel.showKoreanCaption();
        // Disabling counts on a panel built without them must not fail either.
        panel.setCountsEnabled(false);
    }

    void rangesAndThirdCheck()
    {
        test::TestHome home;
        PanelServices services;
        SpeakSettingsPanel::Options o = options();
        // maxInterval sets only the interval's maximum; both count boxes keep 99.
        o.maxInterval = 5;
        o.thirdCheckCaption = QStringLiteral("输出歌词");
        o.checks.third = {"Drill", "OutLrc", true};
        SpeakSettingsPanel panel(services, o);
        QCOMPARE(panel.koreanCount()->minimum(), 1);
        QCOMPARE(panel.koreanCount()->maximum(), 99);
        QCOMPARE(panel.chineseCount()->maximum(), 99);
        QCOMPARE(panel.interval()->maximum(), 5);
        QCOMPARE(panel.speed()->minimum(), -50);
        QCOMPARE(panel.speed()->maximum(), 50);
        QCOMPARE(panel.thirdCheck()->text(), QStringLiteral("输出歌词"));
        // Until showKoreanCaption is called, the label holds the general caption; the call puts
        // the Korean one in its place.
        QCOMPARE(panel.koreanCountLabel()->text(), QStringLiteral("外语发音次数:"));
        panel.showKoreanCaption();
        QCOMPARE(panel.koreanCountLabel()->text(), QStringLiteral("韩语发音次数:"));
        // loading is not set here, so checking writes at once, and the write goes to OutLrc while
        // Mute is never created.
        panel.thirdCheck()->setChecked(true);
        QVERIFY(test::settings().readBool(S, QStringLiteral("OutLrc"), false));
        QVERIFY(!test::settings().hasKey(S, QStringLiteral("Mute")));
    }

    void writesAtOnceUnlessLoading()
    {
        test::TestHome home;
        PanelServices services;
        IniFile &ini = test::settings();
        ModuleHost &host = services.host();
        bool loading = true;
        SpeakSettingsPanel::Options o = options();
        // loading is captured by reference, so setting it false later changes what the panel sees
        // without rebuilding the panel.
        o.loading = [&loading] { return loading; };
        SpeakSettingsPanel panel(services, o);
        QSignalSpy reload(&panel, &SpeakSettingsPanel::randomOrderChanged);

        // While loading the controls take values silently.
        ini.writeInteger(S, QStringLiteral("QwSpeakCiShu"), 7);
        // While loading, showCounts and showChecks read each key with the row's default and set
        // the widgets without writing anything back.
        panel.showCounts(counts(3, 0, 1));
        panel.showChecks(checks(true, true, true));
        QCOMPARE(panel.koreanCount()->value(), 7);
        QCOMPARE(panel.chineseCount()->value(), 1); // the default 0 is held to the range
        QCOMPARE(panel.interval()->value(), 1);
        QVERIFY(panel.speakChinese()->isChecked());
        // Changes made by hand while loading are also not saved: no key is written, the host keeps
        // speed 0, and randomOrderChanged is not emitted.
        panel.randomOrder()->setChecked(false);
        panel.speed()->setValue(10);
        QVERIFY(!ini.hasKey(S, QStringLiteral("ChiSpeakCiShu")));
        QVERIFY(!ini.hasKey(S, QStringLiteral("RandomOrder")));
        QVERIFY(!ini.hasKey(QStringLiteral("SystemSet"), QStringLiteral("QwTTSSpeed_A")));
        QCOMPARE(host.playbackSpeed(), 0);
        QCOMPARE(reload.count(), 0);

        // From here on each change writes immediately, and the speed goes both to
        // SystemSet/QwTTSSpeed_A and to the host.
        loading = false;
        panel.koreanCount()->setValue(4);
        panel.chineseCount()->setValue(2);
        panel.interval()->setValue(9);
        panel.speakChinese()->setChecked(false);
        panel.thirdCheck()->setChecked(false);
        // Going from unchecked to checked is what emits randomOrderChanged here, so the spy counts
        // exactly one.
        panel.randomOrder()->setChecked(true);
        panel.speed()->setValue(-30);
        QCOMPARE(ini.readInteger(S, QStringLiteral("QwSpeakCiShu"), 0), 4);
        QCOMPARE(ini.readInteger(S, QStringLiteral("ChiSpeakCiShu"), 0), 2);
        QCOMPARE(ini.readInteger(S, QStringLiteral("JGTime"), 0), 9);
        QVERIFY(!ini.readBool(S, QStringLiteral("SpeakChinese"), true));
        QVERIFY(!ini.readBool(S, QStringLiteral("Mute"), true));
        QVERIFY(ini.readBool(S, QStringLiteral("RandomOrder"), false));
        QCOMPARE(reload.count(), 1);
        QCOMPARE(ini.readInteger(QStringLiteral("SystemSet"), QStringLiteral("QwTTSSpeed_A"), 0), -30);
        QCOMPARE(host.playbackSpeed(), -30);

        // showSpeed takes the host's speed, not the ini value, so the slider shows 25 while the
        // ini still holds -30.
        host.setPlaybackSpeed(25);
        panel.showSpeed();
        QCOMPARE(panel.speed()->value(), 25);
    }

    // Side by side, the check boxes stand right of the counts, both columns
    // from the top, and a taller panel does not pull the rows apart.
    void checksBesideCounts_data()
    {
        QTest::addColumn<int>("height");
        // 0 means use the sizeHint height; 400 makes the panel taller than its natural height.
        QTest::newRow("natural height") << 0;
        QTest::newRow("tall") << 400;
    }
    void checksBesideCounts()
    {
        QFETCH(int, height);
        test::TestHome home;
        PanelServices services;
        SpeakSettingsPanel::Options o = options(SpeakSettingsPanel::Counts | SpeakSettingsPanel::Checks);
        o.checksBesideCounts = true;
        SpeakSettingsPanel panel(services, o);
        const QSize natural = panel.sizeHint();
        // The extra 100 pixels of width leave room for the two columns side by side.
        panel.resize(natural.width() + 100, height > 0 ? height : natural.height());
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        QSpinBox *firstCount = panel.koreanCount();
        QCheckBox *firstCheck = panel.speakChinese();
        QVERIFY(firstCheck->x() > firstCount->geometry().right());
        // A y smaller than the widget's own height puts it in the first row, at the top of its
        // column.
        for (QWidget *w : {static_cast<QWidget *>(firstCount), static_cast<QWidget *>(firstCheck)})
            QVERIFY2(w->y() < w->height(), qPrintable(w->objectName()));
        // The last rows must end within the natural height even at 400 tall, so any extra height
        // stays below the rows.
        QVERIFY(panel.interval()->geometry().bottom() < natural.height());
        QVERIFY(panel.thirdCheck()->geometry().bottom() < natural.height());
    }
};

QTEST_MAIN(TestSpeakSettingsPanel)
#include "tst_SpeakSettingsPanel.moc"

#include "TestHome.h"
#include "shell/ModuleFrame.h"
#include "shell/ModuleHost.h"
#include "app/ProgramServices.h"
#include "shell/ModuleRegistry.h"
#include "core/IniFile.h"
#include "media/VirtualAudioBackend.h"

#include <QSignalSpy>
#include <QtTest>

using namespace vezi;

namespace {
// Shared by every LogFrame and read by the cases. It is a namespace-scope object, so it outlives
// the frames that write to it and a destructor can still log.
QStringList g_log;

// A module that writes what happens to it, with the code the host shows.
class LogFrame : public ModuleFrame
{
public:
    // The object name is set from the registered name, so each log line starts with the module it
    // came from.
    LogFrame(Services &services, const QString &name, QWidget *owner)
        : ModuleFrame(services, owner)
    {
        setObjectName(name);
    }
    // Logging from the destructor lets a case see when the host deletes the old frame relative to
    // the new frame's start.
    ~LogFrame() override { g_log << objectName() + QStringLiteral(":destroyed"); }
    void start() override { g_log << objectName() + QStringLiteral(":start code=") + code(); }
    // Also records the host's active frame name, which shows whether the outgoing frame is still
    // reported as active while it cleans up.
    void cleanUp() override
    {
        g_log << objectName() + QStringLiteral(":cleanUp code=") + code()
                + QStringLiteral(" active=") + services().host().activeFrameName();
    }

private:
    // Reads the host's code at the moment of the call, so a log line shows what the host reported
    // during start or cleanUp, not what it reports afterwards.
    QString code() const { return QString::number(services().host().activeModuleCode()); }
};

// Registers a LogFrame factory under code, using name as both caption and frame name, with an
// empty last member. The lambda captures name by value because the factory runs after this call
// has returned.
void registerLogFrame(ModuleRegistry &registry, int code, const QString &name)
{
    registry.add({code, name, name,
                  [name](Services &services, QWidget *owner) -> ModuleFrame * {
                      return new LogFrame(services, name, owner);
                  },
                  {}});
}

// The program's services with its own modules, and stand-ins that log in
// place of the charts and the two word modules.
struct HostFixture
{
    // Declared first, so it is constructed before services and destroyed after it, since members
    // follow declaration order.
    test::TestHome home;
    ProgramServices services{test::settings(), std::make_shared<VirtualAudioBackend>()};
    // References into services, valid only for the fixture's lifetime.
    ModuleHost &host = services.host();
    ModuleRegistry &registry = services.modules();

    HostFixture()
    {
        registerLogFrame(registry, ModuleCode::VoiceFrame2, QStringLiteral("VoiceFrame2"));
        registerLogFrame(registry, ModuleCode::WordFrame01, QStringLiteral("WordFrame01"));
        registerLogFrame(registry, ModuleCode::WordFrame02, QStringLiteral("WordFrame02"));
    }
};
} // namespace

// A module registered the way the real ones are.
class ProbeFrame : public ModuleFrame
{
public:
    // Sets no object name itself, so registeredFrameCarriesItsName can show the host naming the
    // frame.
    ProbeFrame(Services &services, QWidget *owner)
        : ModuleFrame(services, owner)
    {
    }
    void start() override {}
};

class TestModuleHost : public QObject
{
    Q_OBJECT
private slots:
    // Runs before each case, so every case starts with an empty log.
    void init() { g_log.clear(); }
    void oldCleanUpRunsBeforeNewStart();
    void unregisteredCodeDoesNothing();
    void closeResetsCodeAndAutoPlay();
    void sharedDataReleasedOnlyWhenMenusReady();
    void placesFramesInTheWorkArea();
    void frameBoundsRule_data();
    void frameBoundsRule();
    void findName_data();
    void findName();
    void playbackSpeedFromSettings();
    void programModules_data();
    void programModules();
    void registrationIsOncePerRun();
    void registeredFrameCarriesItsName();
};

void TestModuleHost::oldCleanUpRunsBeforeNewStart()
{
    HostFixture fx;
    ModuleHost &host = fx.host;
    QWidget area;
    area.resize(900, 700);
    host.setWorkArea(&area);
    host.setFadeDuration(0);

    QVERIFY(host.openModule(ModuleCode::WordFrame01));
    QCOMPARE(host.activeModuleCode(), ModuleCode::WordFrame01);
    QCOMPARE(host.activeFrameName(), QStringLiteral("WordFrame01"));

    QVERIFY(host.openModule(ModuleCode::WordFrame02));
    // The old frame cleans up and is deleted before the new one starts. Inside both start and
    // cleanUp the host reports code 0, and during cleanUp it still names WordFrame01 as active;
    // the checks after openModule returns see the new code.
    const QStringList expected{
        QStringLiteral("WordFrame01:start code=0"),
        QStringLiteral("WordFrame01:cleanUp code=0 active=WordFrame01"),
        QStringLiteral("WordFrame01:destroyed"),
        QStringLiteral("WordFrame02:start code=0"),
    };
    QCOMPARE(g_log, expected);
    QCOMPARE(host.activeModuleCode(), ModuleCode::WordFrame02);
    // After a switch no previous frame is kept and the area holds exactly one ModuleFrame child.
    QVERIFY(!host.previousFrame());
    QCOMPARE(area.findChildren<ModuleFrame *>().size(), 1);
}

void TestModuleHost::unregisteredCodeDoesNothing()
{
    HostFixture fx;
    ModuleHost &host = fx.host;
    QWidget area;
    host.setWorkArea(&area);
    host.setFadeDuration(0);
    ModuleFrame *frame = host.openModule(ModuleCode::WordFrame01);
    // Cleared after the first open, so any line written by the failed open would show.
    g_log.clear();
    // Take the games' registration away for this case: a module that is not
    // in the build must change nothing.
    fx.registry.remove(ModuleCode::GameFrame1);
    const bool opened = host.openModule(ModuleCode::GameFrame1) != nullptr;
    QVERIFY(!opened);
    QCOMPARE(host.activeFrame(), frame);
    QCOMPARE(host.activeModuleCode(), ModuleCode::WordFrame01);
    QVERIFY(g_log.isEmpty());
}

void TestModuleHost::closeResetsCodeAndAutoPlay()
{
    HostFixture fx;
    ModuleHost &host = fx.host;
    QWidget area;
    host.setWorkArea(&area);
    host.setFadeDuration(0);
    // Closing with no frame open returns false.
    QVERIFY(!host.closeActiveFrame());
    host.openModule(ModuleCode::WordFrame01);
    host.setAutoPlay(true);
    // Attached after opening, so it counts only the change made by the close.
    QSignalSpy codes(&host, &ModuleHost::activeModuleCodeChanged);
    QVERIFY(host.closeActiveFrame());
    QCOMPARE(host.activeModuleCode(), 0);
    QVERIFY(!host.autoPlay());
    QVERIFY(!host.activeFrame());
    QCOMPARE(codes.count(), 1);
    QCOMPARE(g_log.last(), QStringLiteral("WordFrame01:destroyed"));
}

void TestModuleHost::sharedDataReleasedOnlyWhenMenusReady()
{
    HostFixture fx;
    ModuleHost &host = fx.host;
    QWidget area;
    host.setWorkArea(&area);
    host.setFadeDuration(0);
    QSignalSpy released(&host, &ModuleHost::releaseSharedData);

    // begin and end keep a count, and menusReady holds only when the count is back at zero.
    // releaseSharedData is emitted on a close only then. Traced: two begins give 2, one end gives
    // 1, the second end gives 0, and the third end leaves it at 0.
    host.beginMenuBuild();
    host.beginMenuBuild(); // word and sentence builds at once
    QVERIFY(!host.menusReady());
    host.openModule(ModuleCode::WordFrame01);
    host.closeActiveFrame();
    QCOMPARE(released.count(), 0);

    host.endMenuBuild();
    QVERIFY(!host.menusReady()); // the other build still runs
    host.openModule(ModuleCode::WordFrame01);
    host.closeActiveFrame();
    QCOMPARE(released.count(), 0);

    host.endMenuBuild();
    host.endMenuBuild(); // an extra end does not go below zero
    QVERIFY(host.menusReady());
    host.openModule(ModuleCode::WordFrame01);
    host.closeActiveFrame();
    QCOMPARE(released.count(), 1);
}

void TestModuleHost::placesFramesInTheWorkArea()
{
    HostFixture fx;
    ModuleHost &host = fx.host;
    QWidget area;
    area.resize(900, 700);
    // Shown so that isVisible can report the frame as visible.
    area.show();
    host.setWorkArea(&area);
    // The fade duration is left at its default here.
    ModuleFrame *chart = host.openModule(ModuleCode::VoiceFrame2);
    QVERIFY(chart);
    QCOMPARE(chart->parentWidget(), &area);
    // Worked: an 804x626 chart in a 900x700 area is centred at ((900-804)/2, (700-626)/2) = (48,
    // 37).
    QCOMPARE(chart->geometry(), QRect(48, 37, 804, 626));
    QVERIFY(chart->isVisible());
    // The fade-in finishes and leaves no effect behind.
    QTRY_VERIFY(!chart->graphicsEffect());

    // At 814 wide the area is one pixel short of what the centred fixed size needs, so the chart
    // fills the area less a 5-pixel margin: 814-10 by 700-10.
    area.resize(814, 700);
    host.relayout();
    QCOMPARE(chart->geometry(), QRect(5, 5, 804, 690));

    // A frame opened next gets the same margin-filling bounds.
    ModuleFrame *words = host.openModule(ModuleCode::WordFrame01);
    QCOMPARE(words->geometry(), QRect(5, 5, 804, 690));
}

// Rows for the free function frameBounds. The chart names keep 804x626 centred only when the area
// is at least 11 pixels larger each way; 815x637 gives offsets of 5.5, expected as 6. One pixel
// less either way gives a 5-pixel margin on all sides, so 814x637 gives 804x627. VoiceFrame3
// centres too: (1000-804)/2 = 98. Names compared exactly, so a lowercase variant takes the margin
// bounds, and a 6x6 area yields a zero size rather than a negative one.
void TestModuleHost::frameBoundsRule_data()
{
    QTest::addColumn<QString>("frame");
    QTest::addColumn<QSize>("area");
    QTest::addColumn<QRect>("bounds");
    QTest::newRow("chart, just big enough") << "VoiceFrame2" << QSize(815, 637) << QRect(6, 6, 804, 626);
    QTest::newRow("chart, one pixel narrow") << "VoiceFrame2" << QSize(814, 637) << QRect(5, 5, 804, 627);
    QTest::newRow("chart, one pixel low") << "VoiceFrame2" << QSize(815, 636) << QRect(5, 5, 805, 626);
    QTest::newRow("syllables, large") << "VoiceFrame3" << QSize(1000, 700) << QRect(98, 37, 804, 626);
    QTest::newRow("word module, large") << "WordFrame01" << QSize(1000, 700) << QRect(5, 5, 990, 690);
    QTest::newRow("name compared exactly") << "voiceframe2" << QSize(1000, 700) << QRect(5, 5, 990, 690);
    QTest::newRow("tiny area") << "TextFrame01" << QSize(6, 6) << QRect(5, 5, 0, 0);
}

void TestModuleHost::frameBoundsRule()
{
    QFETCH(QString, frame);
    QFETCH(QSize, area);
    QFETCH(QRect, bounds);
    QCOMPARE(frameBounds(frame, area), bounds);
}

// Index into moduleFrameNames(): the first name is at 0 and the last at 13. Matching is
// case-sensitive, and an empty name gives -1.
void TestModuleHost::findName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("index");
    QTest::newRow("first") << "VoiceFrame1" << 0;
    QTest::newRow("last") << "UserSentenceFrame" << 13;
    QTest::newRow("case differs") << "wordframe01" << -1;
    QTest::newRow("empty") << "" << -1;
}

void TestModuleHost::findName()
{
    QFETCH(QString, name);
    QFETCH(int, index);
    QCOMPARE(vezi::findName(name, moduleFrameNames()), index);
}

void TestModuleHost::playbackSpeedFromSettings()
{
    HostFixture fx;
    ModuleHost &host = fx.host;
    // Tempo is stored as 20 before any module opens.
    test::settings().writeInteger(QStringLiteral("SystemSet"), QStringLiteral("Tempo"), 20);
    QWidget area;
    host.setWorkArea(&area);
    host.setFadeDuration(0);
    // This value is replaced by the stored Tempo when a module opens.
    host.setPlaybackSpeed(-10);
    host.openModule(ModuleCode::WordFrame01);
    QCOMPARE(host.playbackSpeed(), 20);
    // Values beyond the range are clamped: 90 becomes 50.
    host.setPlaybackSpeed(90);
    QCOMPARE(host.playbackSpeed(), 50);
}

void TestModuleHost::programModules_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("frameName");
    QTest::newRow("documents") << int(ModuleCode::VoiceFrame1) << "韩语语音" << "VoiceFrame1";
    QTest::newRow("syllables") << int(ModuleCode::VoiceFrame3) << "字母拼合" << "VoiceFrame3";
    QTest::newRow("mini window") << int(ModuleCode::MiniWord) << "迷你单词" << "MiniForm";
    QTest::newRow("sentence reading") << int(ModuleCode::TextFrame01) << "朗读句子" << "TextFrame01";
    QTest::newRow("voice repeat") << int(ModuleCode::VoiceRepeatFrame) << "语音复读" << "VoiceRepeatFrame";
    QTest::newRow("export") << int(ModuleCode::VoiceOutFrame) << "MP3制作" << "VoiceOutFrame";
    QTest::newRow("translate") << int(ModuleCode::ReadTranFrame) << "阅读翻译" << "ReadTranFrame";
    QTest::newRow("picture game") << int(ModuleCode::GameFrame1) << "单词拆图" << "GameFrame1";
    QTest::newRow("line game") << int(ModuleCode::GameFrame2) << "单词连线" << "GameFrame2";
    QTest::newRow("own words") << int(ModuleCode::UserWordFrame) << "用户单词" << "UserWordFrame";
    QTest::newRow("own sentences") << int(ModuleCode::UserSentenceFrame) << "用户句子" << "UserSentenceFrame";
}

void TestModuleHost::programModules()
{
    QFETCH(int, code);
    QFETCH(QString, caption);
    QFETCH(QString, frameName);
    HostFixture fx;
    const auto info = fx.registry.find(code);
    QVERIFY(info);
    QCOMPARE(info->caption, caption);
    QCOMPARE(info->frameName, frameName);
    // Each program entry has exactly one of a frame factory and a window.
    QVERIFY(bool(info->createFrame) != bool(info->window));
}

void TestModuleHost::registrationIsOncePerRun()
{
    // A stand-in put in place after the program's registration stays.
    HostFixture fx;
    ModuleHost &host = fx.host;
    QCOMPARE(fx.registry.find(ModuleCode::WordFrame01)->frameName, QStringLiteral("WordFrame01"));
    QWidget area;
    host.setWorkArea(&area);
    host.setFadeDuration(0);
    g_log.clear();
    host.openModule(ModuleCode::WordFrame01);
    QCOMPARE(g_log, QStringList{"WordFrame01:start code=0"});
    // The program's registration also adds these four commands, checked by name.
    for (const char *command : {ModuleRegistry::SettingsCommand, ModuleRegistry::BackupCommand,
                                ModuleRegistry::RestoreCommand, ModuleRegistry::StatisticsCommand})
        QVERIFY(fx.registry.hasCommand(QString::fromLatin1(command)));
}

void TestModuleHost::registeredFrameCarriesItsName()
{
    HostFixture fx;
    ModuleHost &host = fx.host;
    // The host gives the created frame the registered frame name as its object name, since
    // ProbeFrame sets none.
    fx.registry.add({99, QStringLiteral("探针"), QStringLiteral("ProbeFrame"),
                     [](Services &services, QWidget *owner) -> ModuleFrame * {
                         return new ProbeFrame(services, owner);
                     },
                     {}});
    QWidget area;
    host.setWorkArea(&area);
    host.setFadeDuration(0);
    ModuleFrame *frame = host.openModule(99);
    QVERIFY(dynamic_cast<ProbeFrame *>(frame));
    QCOMPARE(frame->objectName(), QStringLiteral("ProbeFrame"));
}

QTEST_MAIN(TestModuleHost)
#include "tst_ModuleHost.moc"

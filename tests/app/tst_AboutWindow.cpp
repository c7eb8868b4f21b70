/*
 * Qt Test cases for the splash/about window and for ProgramServices, the object that creates the
 * shared sound, database, skin and playback-routing services. Each test first builds a TestHome
 * sandbox so that settings and files stay isolated. ProgramServices is then given a virtual audio
 * backend, so no sound device is needed. The cases check the splash timing and placement, the
 * service objects and their unconnected databases, skin selection from settings, emptying of the
 * Temp folder, and the conditions under which the playback hub forwards a "playback done" signal
 * to a module.
 */
#include "FakeDialogs.h"
#include "TestHome.h"
#include "shell/ModuleHost.h"
#include "app/AboutWindow.h"
#include "app/ProgramServices.h"
#include "data/MainDatabases.h"
#include "media/PlaybackHub.h"
#include "media/SoundPlay.h"
#include "media/SoundRecorder.h"
#include "media/VirtualAudioBackend.h"
#include "core/IniFile.h"
#include "data/db/Database.h"
#include "shell/Skin.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QtTest>

using namespace vezi;

namespace {
// Each ProgramServices gets its own virtual backend, so playback is simulated rather than played.
std::shared_ptr<AudioBackend> virtualAudio()
{
    return std::make_shared<VirtualAudioBackend>();
}

// Creates the parent folders, then an empty file; a failed open ends the test through QVERIFY.
void touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
}
} // namespace

class TestAboutForm : public QObject
{
    Q_OBJECT
private slots:
    void splashClosesItselfWithOk();
    void createsTheSharedServices();
    void appliesTheStoredSkin_data();
    void appliesTheStoredSkin();
    void emptiesTheScratchFolder();
    void hubFollowsTheModuleHost();
};

void TestAboutForm::splashClosesItselfWithOk()
{
    test::TestHome home;
    test::FakeDialogs dialogs;
    AboutWindow about(test::settings(), dialogs);
    // The default splash shows for 4000 ms; it is cut to 30 ms so that showSplash returns within
    // the test.
    QCOMPARE(about.splashInterval(), 4000);
    QCOMPARE(about.size(), QSize(389, 240));
    QVERIFY(about.windowFlags() & Qt::FramelessWindowHint);
    about.setSplashInterval(30);
    QCOMPARE(about.showSplash(), int(QDialog::Accepted));
    QVERIFY(!about.isVisible());
    QCOMPARE(about.findChild<QLabel *>(QStringLiteral("ProductLabel"))->text(),
             QStringLiteral("v e z i"));
    QCOMPARE(about.findChild<QLabel *>(QStringLiteral("VersionLabel"))->text(),
             QStringLiteral("5.0 Build 2015.01.18"));

    // Shown again as the about window, centred over a work area.
    QWidget area;
    area.setGeometry(100, 100, 800, 600);
    area.show();
    QCOMPARE(about.showSplash(&area), int(QDialog::Accepted));
    // The window is top-level, so its position is compared in global coordinates; y is (600 − 240)
    // / 2 = 180.
    const QPoint origin = area.mapToGlobal(QPoint(0, 0));
    // (800 − 389) / 2 = 205.5 rounds to the even 206.
    QCOMPARE(about.pos(), origin + QPoint(206, 180));
}

void TestAboutForm::createsTheSharedServices()
{
    test::TestHome home;
    ProgramServices about(test::settings(), virtualAudio());
    QVERIFY(about.soundPlay());
    QVERIFY(about.soundRecorder());
    QVERIFY(about.playbackHub());
    QCOMPARE(&about.skin(), about.skinManager());

    Database *names = about.databases().voiceNameDatabase;
    QVERIFY(names);
    QVERIFY(names->fileName().endsWith(QStringLiteral("VoiceName.Dat")));
    // The databases exist but are not opened at construction; the licence database already carries
    // a password.
    QVERIFY(!names->isConnected());
    Database *cu = about.licenceDatabase;
    QVERIFY(cu);
    QVERIFY(!cu->isConnected());
    QVERIFY(!cu->password().isEmpty());
}

void TestAboutForm::appliesTheStoredSkin_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("variant");
    // A stored value of 3 is used as is; 7 is out of range and leaves variant 0.
    QTest::newRow("3") << 3 << 3;
    QTest::newRow("out of range stays 0") << 7 << 0;
}

void TestAboutForm::appliesTheStoredSkin()
{
    QFETCH(int, stored);
    QFETCH(int, variant);
    test::TestHome home;
    // Written before ProgramServices is constructed, because the skin is applied during
    // construction.
    test::settings().writeInteger(QStringLiteral("SystemSet"), QStringLiteral("SkinColor"), stored);
    ProgramServices about(test::settings(), virtualAudio());
    QCOMPARE(about.skinManager()->variant(), variant);
    QCOMPARE(QApplication::palette().color(QPalette::Window),
             SkinManager::colorsFor(variant).window);
}

void TestAboutForm::emptiesTheScratchFolder()
{
    test::TestHome home;
    const QString temp = home.file(QStringLiteral("Temp"));
    touch(temp + QStringLiteral("/Sound.mp3"));
    touch(temp + QStringLiteral("/old/rec.wav"));
    touch(home.file(QStringLiteral("Config.keep")));
    // Construction empties Temp: files are removed even in subfolders, the subfolders remain, and
    // files outside Temp are kept.
    ProgramServices about(test::settings(), virtualAudio());
    QVERIFY(about.scratchEmptied());
    QVERIFY(!QFile::exists(temp + QStringLiteral("/Sound.mp3")));
    QVERIFY(!QFile::exists(temp + QStringLiteral("/old/rec.wav")));
    QVERIFY(QFileInfo(temp + QStringLiteral("/old")).isDir());
    QVERIFY(QFile::exists(home.file(QStringLiteral("Config.keep"))));
}

void TestAboutForm::hubFollowsTheModuleHost()
{
    test::TestHome home;
    ProgramServices about(test::settings(), virtualAudio());
    int done = 0;
    // The callback counts deliveries; it fires only when the active module, the auto-play flag and
    // player 3 all line up, as the steps below show.
    about.playbackHub()->registerPlaybackDone(ModuleCode::VoiceOutFrame, [&done] { ++done; });

    // No module open yet: nothing is routed.
    emit about.soundPlay()->playbackDone(3);
    QCOMPARE(done, 0);

    ModuleHost &host = about.host();
    host.setActiveModuleCode(ModuleCode::VoiceOutFrame);
    emit about.soundPlay()->playbackDone(3);
    QCOMPARE(done, 0); // auto-play flag clear
    host.setAutoPlay(true);
    emit about.soundPlay()->playbackDone(2); // effects player: not the lesson player
    QCOMPARE(done, 0);
    emit about.soundPlay()->playbackDone(3);
    QCOMPARE(done, 1);
}

QTEST_MAIN(TestAboutForm)
#include "tst_AboutWindow.moc"

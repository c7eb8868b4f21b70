// Losing the sound server.  The test runs its own PulseAudio server and kills
// it while a sound plays: the sound must still end (silently) and the next
// one play and end too, so drill cycles keep advancing.  The case without any
// server is the same program run with PULSE_SERVER pointing nowhere.

#include "AudioTestSupport.h"
#include "TestHome.h"

#include "media/Mp3Encoder.h"
#include "media/QtAudioBackend.h"
#include "media/SoundPlay.h"

#include <QMediaDevices>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace vezi;
using namespace vezi::test;

class TestAudioLoss : public QObject
{
    Q_OBJECT

    TestHome m_home;

    // Plays a sound of the given length on the lesson channel and waits for
    // its end; returns false when the end never came.
    static bool playsToTheEnd(SoundPlay &player, double seconds, const std::function<void()> &whilePlaying = {})
    {
        const QByteArray mp3 = encodeMp3(tone(44100, 2, seconds), 44100, 2, 128);
        if (!player.loadSoundFromMemory(3, mp3))
            return false;
        QSignalSpy done(&player, &SoundPlay::playbackDone);
        player.playSound(3);
        if (whilePlaying)
            whilePlaying();
        return done.wait(int(seconds * 1000) + 15000) && player.playerStatus(3) == int(SoundPlay::Idle);
    }

private slots:
    void serverVanishesWhilePlaying()
    {
        if (!qEnvironmentVariableIsEmpty("VEZI_NO_SOUND_SERVER"))
            QSKIP("run without a server: see noServerAtAll");
        const QString pulse = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
        if (pulse.isEmpty())
            QSKIP("pulseaudio is not installed");

        QTemporaryDir runtime;
        const QString socket = runtime.filePath(QStringLiteral("native"));
        QProcess server;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PULSE_RUNTIME_PATH"), runtime.path());
        server.setProcessEnvironment(env);
        server.start(pulse, {"-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                             "--load=module-native-protocol-unix socket=" + socket,
                             "--load=module-null-sink sink_name=loss_null"});
        QVERIFY(server.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(socket), 10000);
        // This process talks to that server only (read when the first device is asked for).
        qputenv("PULSE_SERVER", ("unix:" + socket).toLocal8Bit());

        if (QMediaDevices::audioOutputs().isEmpty())
            QSKIP("the private sound server offers no output");
        auto backend = std::make_shared<QtAudioBackend>();
        QVERIFY(backend->hasOutputDevice());
        SoundPlay player(backend);

        QVERIFY(playsToTheEnd(player, 3.0, [&] {
            QTRY_VERIFY_WITH_TIMEOUT(backend->mixer().outputFrames(3) > 4410, 10000);
            server.kill();
            server.waitForFinished();
        }));
        QVERIFY(playsToTheEnd(player, 0.5));
    }

    void noServerAtAll()
    {
        if (qEnvironmentVariableIsEmpty("VEZI_NO_SOUND_SERVER"))
            QSKIP("runs as its own test with PULSE_SERVER pointing nowhere");
        auto backend = std::make_shared<QtAudioBackend>();
        QVERIFY(!backend->hasOutputDevice());
        SoundPlay player(backend);
        QVERIFY(playsToTheEnd(player, 0.5));
        QVERIFY(playsToTheEnd(player, 0.3));
    }
};

QTEST_MAIN(TestAudioLoss)
#include "tst_AudioLoss.moc"

// Bundled MP3 files of the shipped folder played from their paths on the
// lesson channel through a real sound server (the test command starts
// PulseAudio with a null sink).  Without a reachable server the cases skip.
// Durations are judged by the frames written, never by wall-clock time.

#include "TestHome.h"

#include "media/AudioFormat.h"
#include "media/Mixer.h"
#include "media/QtAudioBackend.h"
#include "media/SoundPlay.h"
#include "core/Paths.h"

#include <QFileInfo>
#include <QMediaDevices>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace vezi;

namespace {
constexpr int kLesson = 3;
}

class TestShippedSoundDevices : public QObject
{
    Q_OBJECT

private:
    // A bundled sound of the shipped folder, by its program-folder name.
    QString shipped(const char *relative) const
    {
        const QString path = Paths::findIn(test::shippedDir(), QString::fromLatin1(relative));
        if (path.isEmpty())
            qWarning("not in the shipped folder: %s", relative);
        return path;
    }
    // Plays the lesson channel to its end; the frames this play wrote, or −1.
    qint64 playToEnd(QSignalSpy &done)
    {
        m_player->playSound(kLesson);
        if (m_player->playerStatus(kLesson) != SoundPlay::Playing)
            return -1;
        // Opening the stream may cost a couple of seconds: be generous.
        if (!done.wait(20000))
            return -1;
        return m_backend->mixer().outputFrames(kLesson);
    }

    std::unique_ptr<test::TestHome> m_home;
    std::shared_ptr<QtAudioBackend> m_backend;
    std::unique_ptr<SoundPlay> m_player;

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void bundledMp3EndsOnce();
    void bundledMp3StoppedEarlyEndsOnce();
    void slowestTempoTakesTwiceAsLong();
};

void TestShippedSoundDevices::initTestCase()
{
    m_home = std::make_unique<test::TestHome>();
    if (QMediaDevices::audioOutputs().isEmpty())
        return;
    m_backend = std::make_shared<QtAudioBackend>();
    QVERIFY2(m_backend->hasOutputDevice(), "the output stream could not be opened");
    m_player = std::make_unique<SoundPlay>(m_backend);
}

void TestShippedSoundDevices::init()
{
    if (!m_player)
        QSKIP("no audio output device: no PulseAudio (or PipeWire) server is reachable");
}

void TestShippedSoundDevices::cleanup()
{
    if (m_player) {
        m_player->closeSound(kLesson);
        m_player->setTempo(kLesson, 0);
    }
}

void TestShippedSoundDevices::cleanupTestCase()
{
    m_player.reset();
    m_backend.reset();
    m_home.reset();
}

void TestShippedSoundDevices::bundledMp3EndsOnce()
{
    // Loaded by its Windows-style name, as the modules ask for it.
    const QString path = shipped("MuteData\\1.MP3");
    QVERIFY(QFileInfo(path).isFile());
    QVERIFY(m_player->loadSound(kLesson, path));
    const qint64 natural = MixFormat::msToFrames(m_player->durationMs(kLesson));
    QVERIFY(natural > 0);

    QSignalSpy done(m_player.get(), &SoundPlay::playbackDone);
    const qint64 frames = playToEnd(done);
    QCOMPARE(done.size(), 1);
    QCOMPARE(done.at(0).at(0).toInt(), kLesson);
    QCOMPARE(m_player->playerStatus(kLesson), int(SoundPlay::Idle));
    // Every frame of the sound went out (durationMs rounds to a millisecond).
    QVERIFY2(std::abs(frames - natural) <= 44, qPrintable(QStringLiteral("%1 of %2").arg(frames).arg(natural)));
    QTest::qWait(300);
    QCOMPARE(done.size(), 1);

    // The sound stays loaded and plays again with a notice of its own.
    QVERIFY(playToEnd(done) > 0);
    QCOMPARE(done.size(), 2);
}

void TestShippedSoundDevices::bundledMp3StoppedEarlyEndsOnce()
{
    QVERIFY(m_player->loadSound(kLesson, shipped("MuteData\\5.MP3")));
    const qint64 natural = MixFormat::msToFrames(m_player->durationMs(kLesson));
    QVERIFY(natural > 2 * 44100);

    QSignalSpy done(m_player.get(), &SoundPlay::playbackDone);
    m_player->playSound(kLesson);
    QTRY_VERIFY_WITH_TIMEOUT(m_backend->mixer().outputFrames(kLesson) > 4410, 15000);
    m_player->stopSound(kLesson);
    QCOMPARE(m_player->playerStatus(kLesson), int(SoundPlay::Idle));
    QTRY_COMPARE(done.size(), 1);
    QCOMPARE(done.at(0).at(0).toInt(), kLesson);
    QVERIFY(m_backend->mixer().outputFrames(kLesson) < natural);
    // Neither the stopped sound's end nor closing it raises another notice.
    m_player->closeSound(kLesson);
    QTest::qWait(500);
    QCOMPARE(done.size(), 1);
}

void TestShippedSoundDevices::slowestTempoTakesTwiceAsLong()
{
    QVERIFY(m_player->loadSound(kLesson, shipped("MuteData\\1.MP3")));
    QSignalSpy done(m_player.get(), &SoundPlay::playbackDone);
    m_player->setTempo(kLesson, 0);
    const qint64 normal = playToEnd(done);
    QVERIFY(normal > 0);

    m_player->setTempo(kLesson, -50);
    const qint64 slow = playToEnd(done);
    QCOMPARE(done.size(), 2);
    const double ratio = double(slow) / double(normal);
    QVERIFY2(ratio >= 2.0 * 0.85 && ratio <= 2.0 * 1.15,
             qPrintable(QStringLiteral("%1 frames against %2 (x%3)").arg(slow).arg(normal).arg(ratio)));
}

QTEST_MAIN(TestShippedSoundDevices)
#include "tst_ShippedSoundDevices.moc"

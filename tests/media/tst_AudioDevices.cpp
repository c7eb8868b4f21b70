// The player and the recorder on real devices through Qt Multimedia.  Run
// against a PulseAudio server with a null sink and a sine source; without a
// reachable server the device cases are skipped.  Durations are judged by
// frames written and captured, never by wall-clock time.

#include "AudioTestSupport.h"
#include "TestHome.h"

#include "media/Mp3Encoder.h"
#include "media/QtAudioBackend.h"
#include "media/SoundPlay.h"
#include "media/SoundRecorder.h"

#include <QMediaDevices>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace vezi;
using namespace vezi::test;

// One backend and one player are shared by the device cases: initTestCase creates them once and
// cleanupTestCase destroys them, so the mixer clock and counters carry on from case to case.
class TestAudioDevices : public QObject
{
    Q_OBJECT

private:
    // The backend is null only when initTestCase found no audio outputs listed and returned early.
    bool haveServer() const { return m_backend != nullptr; }

    std::unique_ptr<TestHome> m_home;
    std::shared_ptr<QtAudioBackend> m_backend;
    std::unique_ptr<SoundPlay> m_player;

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void silentSinkKeepsTime();

    void mp3EndsOnLessonChannel();
    void stoppedMp3EndsOnce();
    void recordsOneSecondFromInput();
};

void TestAudioDevices::initTestCase()
{
    m_home = std::make_unique<TestHome>();
    if (QMediaDevices::audioOutputs().isEmpty())
        return;
    // If the output stream cannot be opened, the QVERIFY2 fails in initTestCase, and QtTest then
    // runs none of the cases.
    m_backend = std::make_shared<QtAudioBackend>();
    QVERIFY2(m_backend->hasOutputDevice(), "the output stream could not be opened");
    m_player = std::make_unique<SoundPlay>(m_backend);
}

void TestAudioDevices::init()
{
    // silentSinkKeepsTime builds its own Silent backend and so runs without a server; every other
    // case is skipped.
    if (!haveServer() && QTest::currentTestFunction() != QByteArray("silentSinkKeepsTime"))
        QSKIP("no audio output device: no PulseAudio (or PipeWire) server is reachable");
}

void TestAudioDevices::silentSinkKeepsTime()
{
    // Without a device the mixer is still rendered at the real-time pace.
    auto backend = std::make_shared<QtAudioBackend>(QtAudioBackend::Output::Silent);
    // The Silent backend opens no device, yet the mixer must still consume frames.
    QVERIFY(!backend->hasOutputDevice());
    SoundPlay player(backend);
    QVERIFY(player.loadPcm(3, std::make_shared<const PcmData>(tone(44100, 2, 0.3))));
    QSignalSpy done(&player, &SoundPlay::playbackDone);
    player.playSound(3);
    QVERIFY(done.wait(5000));
    // The 0.3 s tone must have gone out in full: the count must equal the mixer's frame count for
    // 300 ms.
    QCOMPARE(backend->mixer().outputFrames(3), MixFormat::msToFrames(300));
    QCOMPARE(player.playerStatus(3), int(SoundPlay::Idle));
}

void TestAudioDevices::cleanupTestCase()
{
    // The player is released before the backend it was built with, and both go before the test
    // home.
    m_player.reset();
    m_backend.reset();
    m_home.reset();
}

void TestAudioDevices::mp3EndsOnLessonChannel()
{
    // 0.5 s at 44100 Hz is 22050 frames, the count checked on channel 3 once playback ends.
    const QByteArray mp3 = encodeMp3(tone(44100, 2, 0.5), 44100, 2, 128);
    QVERIFY(m_player->loadSoundFromMemory(3, mp3));
    QSignalSpy done(m_player.get(), &SoundPlay::playbackDone);
    // The clock is read before play, so the difference taken afterwards covers only the output
    // since this sound started.
    const qint64 clockAtStart = m_backend->mixer().clockFrames();
    m_player->playSound(3);
    QCOMPARE(m_player->playerStatus(3), int(SoundPlay::Playing));

    // Opening the stream may have cost a couple of seconds: be generous.
    QVERIFY(done.wait(15000));
    // Exactly one playbackDone signal, and its first argument is the channel, 3.
    QCOMPARE(done.size(), 1);
    QCOMPARE(done.at(0).at(0).toInt(), 3);
    QCOMPARE(m_player->playerStatus(3), int(SoundPlay::Idle));
    // Every frame of the sound went out, and the output went on past it.
    QCOMPARE(m_backend->mixer().outputFrames(3), 22050);
    QVERIFY(m_backend->mixer().clockFrames() - clockAtStart >= 22050);
    // After a further 300 ms there must still be one signal, so the end is not reported twice.
    QTest::qWait(300);
    QCOMPARE(done.size(), 1);
}

void TestAudioDevices::stoppedMp3EndsOnce()
{
    // 5 s is 220500 frames, long enough that the stop surely lands mid-sound.
    const QByteArray mp3 = encodeMp3(tone(44100, 2, 5.0), 44100, 2, 128);
    QVERIFY(m_player->loadSoundFromMemory(3, mp3));
    QSignalSpy done(m_player.get(), &SoundPlay::playbackDone);
    m_player->playSound(3);
    // Waits until more than 4410 frames (0.1 s at 44100 Hz) have gone out, so the stop happens
    // during playback.
    QTRY_VERIFY_WITH_TIMEOUT(m_backend->mixer().outputFrames(3) > 4410, 10000);
    m_player->stopSound(3);
    // Both stop and close end the sound, yet the spy must see exactly one playbackDone.
    m_player->closeSound(3);
    QTRY_COMPARE(done.size(), 1);
    // Fewer than the 220500 frames of the whole tone shows that playback was cut short.
    QVERIFY(m_backend->mixer().outputFrames(3) < 5 * 44100);
    QTest::qWait(300);
    QCOMPARE(done.size(), 1);
}

void TestAudioDevices::recordsOneSecondFromInput()
{
    SoundRecorder recorder(*m_player);
    if (recorder.inputDeviceCount() == 0)
        QSKIP("no audio input device (load module-sine-source into PulseAudio)");
    int device = 0;
    // Takes the last device whose name contains "sine", or device 0 if none does.
    for (int i = 0; i < recorder.inputDeviceCount(); ++i) {
        if (recorder.inputDeviceName(i).contains("sine", Qt::CaseInsensitive))
            device = i;
    }
    QCOMPARE(recorder.selectInputDevice(device), 0);
    // The input is expected to be mono, with its one channel named after the device.
    QCOMPARE(recorder.inputChannelCount(device), 1);
    QCOMPARE(recorder.inputChannelName(device, 0), recorder.inputDeviceName(device));

    QSignalSpy durations(&recorder, &SoundRecorder::recordingDuration);
    QSignalSpy finalised(&recorder, &SoundRecorder::recordingFinalizationDone);
    recorder.prepareRecorder();
    recorder.setRecordingFormat();
    QCOMPARE(recorder.startRecording(device, 0), 0);
    QCOMPARE(recorder.status(), int(SoundRecorder::Recording));
    // Polls until a duration report reaches 1000 ms, or fails after 5 s.
    QTRY_VERIFY_WITH_TIMEOUT(!durations.isEmpty() && durations.last().at(0).toInt() >= 1000, 5000);
    recorder.stopRecorder();
    // The count is taken right after the stop, so the later comparison shows that no report
    // arrives after stopping.
    const qsizetype reports = durations.size();
    QVERIFY(reports >= 5);

    // Finalisation gets the recorder's own timeout plus 2 s of slack.
    QVERIFY(finalised.wait(SoundRecorder::FinalizeTimeoutMs + 2000));
    QCOMPARE(finalised.at(0).at(0).toInt(), int(SoundRecorder::Finalised));
    QCOMPARE(recorder.status(), int(SoundRecorder::Idle));
    QCOMPARE(durations.size(), reports);

    // About the second recorded, allowing for a late-opening input.
    const qint64 ms = recorder.recordedDurationMs();
    QVERIFY2(ms >= 700 && ms <= 1200, qPrintable(QString::number(ms)));
    const SharedPcm pcm = recorder.recordedPcm();
    QVERIFY(pcm);
    QVERIFY(rmsOf(*pcm) > 0.05);
    // The WAV is a 44-byte header plus 4 bytes per recorded frame.
    QCOMPARE(recorder.recordedWav().size(), 44 + recorder.recordedFrames() * 4);
    if (recorder.inputDeviceName(device).contains("sine", Qt::CaseInsensitive))
        QVERIFY(std::abs(dominantFrequency(*pcm, 2, 44100) - 440.0) < 10.0);

    // The recording plays back through the mixer.
    QSignalSpy played(&recorder, &SoundRecorder::soundPlaybackDone);
    QVERIFY(recorder.playRecordedSound());
    QVERIFY(played.wait(10000));
    // The recorder slot of the mixer must have emitted exactly the recorded frame count.
    QCOMPARE(m_backend->mixer().outputFrames(Mixer::RecorderSlot), recorder.recordedFrames());
}

QTEST_MAIN(TestAudioDevices)
#include "tst_AudioDevices.moc"

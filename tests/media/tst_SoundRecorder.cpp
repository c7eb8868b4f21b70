// The recorder on the virtual clock: devices, recording into memory with
// duration reports, finalisation (also with an input that delivers in
// bursts), playback through the mixer, spectrum data.

#include "AudioTestSupport.h"
#include "TestHome.h"

#include "media/SoundPlay.h"
#include "media/SoundRecorder.h"
#include "media/VirtualAudioBackend.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <cmath>
#include <memory>

using namespace vezi;
using namespace vezi::test;

// Tests SoundRecorder against a VirtualAudioBackend whose clock moves only when advanceMs is
// called, so each test decides exactly how much audio exists. init builds a fresh backend, player
// and recorder for every test function and attaches spies to the recorder's duration, finalisation
// and playback-done signals. cleanup tears them down again. The helpers step the virtual clock and
// flush posted events so that queued signals reach the spies. The tests follow the recorder
// through Idle, Recording, Finalising and PlayingRecording and check the result code that each
// finalisation reports.
class TestSoundRecorder : public QObject
{
    Q_OBJECT

private:
    // Delivers posted events. Finalisation and playback-done notices are queued rather than
    // emitted from inside the call, so without this the spies do not grow even after the clock has
    // moved.
    void settle() { QCoreApplication::sendPostedEvents(); }
    // Advances in 10 ms steps until the spy has grown; false after maxMs.
    bool advanceUntil(const QSignalSpy &spy, qint64 maxMs);
    // Records `ms` of virtual time and stops; returns the finalisation result.
    int record(qint64 ms);

    std::unique_ptr<TestHome> m_home;
    std::shared_ptr<VirtualAudioBackend> m_backend;
    // The recorder is built on a reference to this player, so the player must outlive the
    // recorder.
    std::unique_ptr<SoundPlay> m_player;
    std::unique_ptr<SoundRecorder> m_recorder;
    // Each spy is attached to m_recorder and must be destroyed before it.
    std::unique_ptr<QSignalSpy> m_durations;
    std::unique_ptr<QSignalSpy> m_finalised;
    std::unique_ptr<QSignalSpy> m_played;

private slots:
    void init();
    void cleanup();

    void devicesAndChannels();
    void devicesFollowTheSystem();
    void recordsIntoMemoryWithDurationReports();
    void burstyInputIsWaitedFor();
    void lateInputKeepsWhatWasCaptured();
    void silentInputGivesUp();
    void inputVolumeScalesRecording();
    void stopRecorderInEveryState();
    void playsRecordingThroughMixer();
    void listenWhileRecordingPlaysAfterFinalising();
    void recordingFeedsPlayerAndWaveform();
    void discardAndFailure_data();
    void discardAndFailure();
    void spectrumShowsTheTone();
};

// Only signals emitted after entry count, because the check compares against the size taken here.
// The check runs after every 10 ms step, so it overshoots by less than 10 ms. A maxMs that is not
// a multiple of 10 rounds up: 15 runs two steps, 20 ms in all.
bool TestSoundRecorder::advanceUntil(const QSignalSpy &spy, qint64 maxMs)
{
    const qsizetype before = spy.size();
    for (qint64 t = 0; t < maxMs; t += 10) {
        m_backend->advanceMs(10);
        settle();
        if (spy.size() > before)
            return true;
    }
    return false;
}

// Returns -1 if recording cannot start and -2 if no finalisation arrives within the recorder's
// timeout plus 100 ms. Otherwise it returns the result carried by the latest finalisation signal,
// so earlier entries in m_finalised do not matter.
int TestSoundRecorder::record(qint64 ms)
{
    if (m_recorder->startRecording(0, 0) != 0)
        return -1;
    m_backend->advanceMs(ms);
    m_recorder->stopRecorder();
    if (!advanceUntil(*m_finalised, SoundRecorder::FinalizeTimeoutMs + 100))
        return -2;
    return m_finalised->last().at(0).toInt();
}

// Runs before every test function. Each test gets a new clock starting at zero, no devices
// altered, full input volume and empty spies.
void TestSoundRecorder::init()
{
    m_home = std::make_unique<TestHome>();
    m_backend = std::make_shared<VirtualAudioBackend>();
    m_player = std::make_unique<SoundPlay>(m_backend);
    m_recorder = std::make_unique<SoundRecorder>(*m_player);
    m_durations = std::make_unique<QSignalSpy>(m_recorder.get(), &SoundRecorder::recordingDuration);
    m_finalised =
        std::make_unique<QSignalSpy>(m_recorder.get(), &SoundRecorder::recordingFinalizationDone);
    m_played = std::make_unique<QSignalSpy>(m_recorder.get(), &SoundRecorder::soundPlaybackDone);
}

// Destruction runs in reverse order of dependency: spies before the recorder they watch, the
// recorder before the player it references, the audio objects before the test home.
void TestSoundRecorder::cleanup()
{
    m_played.reset();
    m_finalised.reset();
    m_durations.reset();
    m_recorder.reset();
    m_player.reset();
    m_backend.reset();
    m_home.reset();
}

// Failure is reported as 1 and success as 0. A failed selectInputDevice, whether the device is
// inaccessible (1) or unknown (7), leaves the selection at 0. A volume of 140 is clamped to 100.
// Volumes are kept per device, so device 1 stays at 100.
void TestSoundRecorder::devicesAndChannels()
{
    m_backend->setInputDevices({"Microphone", "Line in"});
    m_backend->setInputAccessible(1, false);
    QCOMPARE(m_recorder->inputDeviceCount(), 2);
    QCOMPARE(m_recorder->inputDeviceName(0), QString("Microphone"));
    QCOMPARE(m_recorder->inputDeviceName(5), QString());

    QCOMPARE(m_recorder->selectInputDevice(1), 1);
    QCOMPARE(m_recorder->selectedInputDevice(), 0);
    QCOMPARE(m_recorder->selectInputDevice(7), 1);
    QCOMPARE(m_recorder->selectInputDevice(0), 0);

    // One channel per device, named after it.
    QCOMPARE(m_recorder->inputChannelCount(0), 1);
    QCOMPARE(m_recorder->inputChannelName(0, 0), QString("Microphone"));
    QCOMPARE(m_recorder->selectedInputChannel(0), 0);
    QCOMPARE(m_recorder->checkInputChannel(0, 0), 0);
    QCOMPARE(m_recorder->checkInputChannel(0, 1), 1);
    QCOMPARE(m_recorder->checkInputChannel(3, 0), 1);

    QCOMPARE(m_recorder->inputChannelVolume(0, 0), 100);
    m_recorder->setInputChannelVolume(0, 0, 30);
    QCOMPARE(m_recorder->inputChannelVolume(0, 0), 30);
    m_recorder->setInputChannelVolume(0, 0, 140);
    QCOMPARE(m_recorder->inputChannelVolume(0, 0), 100);
    QCOMPARE(m_recorder->inputChannelVolume(1, 0), 100);

    // An inaccessible or unknown device does not record.
    QCOMPARE(m_recorder->startRecording(1, 0), 1);
    QCOMPARE(m_recorder->startRecording(0, 2), 1);
    QCOMPARE(m_recorder->status(), int(SoundRecorder::Idle));
}

// Devices are tracked by name, not by index. When a device is inserted ahead of "Line in", its
// selection and its 30 % volume move from index 1 to index 2, and recording from it sets the
// capture volume to 0.3.
void TestSoundRecorder::devicesFollowTheSystem()
{
    m_backend->setInputDevices({"Microphone", "Line in"});
    QSignalSpy changed(m_recorder.get(), &SoundRecorder::inputDevicesChanged);
    QCOMPARE(m_recorder->selectInputDevice(1), 0);
    m_recorder->setInputChannelVolume(1, 0, 30);

    // A device plugged in ahead of it: the selection and the volume move
    // with the line-in to its new number.
    m_backend->setInputDevices({"Headset", "Microphone", "Line in"});
    QCOMPARE(changed.size(), 1);
    QCOMPARE(m_recorder->inputDeviceCount(), 3);
    QCOMPARE(m_recorder->selectedInputDevice(), 2);
    QCOMPARE(m_recorder->inputChannelVolume(2, 0), 30);
    QCOMPARE(m_recorder->inputChannelVolume(1, 0), 100);
    QCOMPARE(m_recorder->startRecording(2, 0), 0);
    QCOMPARE(m_backend->captureVolume(), 0.3);
    m_recorder->discardRecordedSound();

    // Unplugged: the first device is selected.
    m_backend->setInputDevices({"Headset", "Microphone"});
    QCOMPARE(changed.size(), 2);
    QCOMPARE(m_recorder->selectedInputDevice(), 0);
    // The same list again is no change.
    m_backend->setInputDevices({"Headset", "Microphone"});
    QCOMPARE(changed.size(), 2);
}

// One second of virtual time at 44100 Hz gives 44100 frames. Duration reports come at least ten
// times in that second, rise strictly and end between 950 and 1000 ms.
void TestSoundRecorder::recordsIntoMemoryWithDurationReports()
{
    QCOMPARE(m_recorder->startRecording(0, 0), 0);
    QCOMPARE(m_recorder->status(), int(SoundRecorder::Recording));
    m_backend->advanceMs(1000);
    QVERIFY(m_durations->size() >= 10);
    int previous = -1;
    for (const QList<QVariant> &args : *m_durations) {
        QVERIFY(args.at(0).toInt() > previous);
        previous = args.at(0).toInt();
    }
    QVERIFY(previous >= 950 && previous <= 1000);

    m_recorder->stopRecording();
    QCOMPARE(m_recorder->status(), int(SoundRecorder::Finalising));
    // Finalising is reported later, never from inside the stop.
    QCOMPARE(m_finalised->size(), 0);
    const qsizetype reports = m_durations->size();
    QVERIFY(advanceUntil(*m_finalised, 500));
    QCOMPARE(m_finalised->last().at(0).toInt(), int(SoundRecorder::Finalised));
    QCOMPARE(m_recorder->status(), int(SoundRecorder::Idle));
    // Once finalised, the recorder stays quiet: a further second brings no duration report and no
    // second finalisation.
    m_backend->advanceMs(1000);
    settle();
    QCOMPARE(m_durations->size(), reports);
    QCOMPARE(m_finalised->size(), 1);

    QCOMPARE(m_recorder->recordedFrames(), 44100);
    QCOMPARE(m_recorder->recordedDurationMs(), 1000);
    const SharedPcm pcm = m_recorder->recordedPcm();
    QVERIFY(pcm);
    QVERIFY(rmsOf(*pcm) > 0.3);
    QVERIFY(std::abs(dominantFrequency(*pcm, 2, 44100) - 440.0) < 5.0);

    // The checks read the standard 44-byte WAV header. The channel count at offset 22 is 2, the
    // rate at 24 is 44100, the bit depth at 34 is 16, and the data size at 40 is 44100 frames × 2
    // channels × 2 bytes = 176400.
    const QByteArray wav = m_recorder->recordedWav();
    QCOMPARE(wav.left(4), QByteArray("RIFF"));
    QCOMPARE(wav.mid(8, 4), QByteArray("WAVE"));
    QCOMPARE(qFromLittleEndian<quint16>(wav.constData() + 22), quint16(2));
    QCOMPARE(qFromLittleEndian<quint32>(wav.constData() + 24), quint32(44100));
    QCOMPARE(qFromLittleEndian<quint16>(wav.constData() + 34), quint16(16));
    QCOMPARE(qFromLittleEndian<quint32>(wav.constData() + 40), quint32(44100 * 4));
    QCOMPARE(wav.size(), 44 + 44100 * 4);
}

// With 2000 ms bursts, no samples exist until the clock reaches 2000. Finalisation therefore waits
// for that burst and then trims the audio to the 1000 ms that preceded the stop.
void TestSoundRecorder::burstyInputIsWaitedFor()
{
    // The input hands over two seconds at a time, as a slow sound server does.
    m_backend->setCaptureBurstMs(2000);
    QCOMPARE(m_recorder->startRecording(0, 0), 0);
    m_backend->advanceMs(1000);
    // Reports follow the clock even though nothing has arrived yet.
    QVERIFY(m_durations->size() >= 10);
    QVERIFY(m_durations->last().at(0).toInt() >= 950);
    m_recorder->stopRecording();

    QVERIFY(advanceUntil(*m_finalised, 3000));
    // Not before the burst arrived, two seconds after the start.
    QVERIFY(m_backend->clockMs() >= 2000);
    QCOMPARE(m_finalised->last().at(0).toInt(), int(SoundRecorder::Finalised));
    // Cut at the stop, not at the end of the burst.
    QCOMPARE(m_recorder->recordedFrames(), 44100);
}

// The device opens 400 ms late, so 1000 − 400 = 600 ms is captured. Because samples have been
// arriving steadily, finalisation does not wait out its timeout: it finishes within 500 ms of the
// stop.
void TestSoundRecorder::lateInputKeepsWhatWasCaptured()
{
    // The device needs 400 ms to open and then streams steadily.
    m_backend->setCaptureOpenDelayMs(400);
    QCOMPARE(m_recorder->startRecording(0, 0), 0);
    m_backend->advanceMs(1000);
    m_recorder->stopRecording();
    const qint64 stoppedAt = m_backend->clockMs();
    QVERIFY(advanceUntil(*m_finalised, 1000));
    QCOMPARE(m_finalised->last().at(0).toInt(), int(SoundRecorder::Finalised));
    // No waiting for audio that can never come.
    QVERIFY(m_backend->clockMs() - stoppedAt < 500);
    QVERIFY2(std::abs(m_recorder->recordedDurationMs() - 600) <= 20,
             qPrintable(QString::number(m_recorder->recordedDurationMs())));
}

// A 60-second burst never arrives within the finalisation timeout. The result is NothingCaptured,
// with no PCM, an empty WAV and a refused playback.
void TestSoundRecorder::silentInputGivesUp()
{
    m_backend->setCaptureBurstMs(60000);
    QCOMPARE(record(500), int(SoundRecorder::NothingCaptured));
    QVERIFY(!m_recorder->recordedPcm());
    QVERIFY(m_recorder->recordedWav().isEmpty());
    QVERIFY(!m_recorder->playRecordedSound());
    QCOMPARE(m_recorder->status(), int(SoundRecorder::Idle));
}

// The volume change takes effect on the backend immediately, so the first 200 ms are captured at
// 0.5 and the rest at 0.2. The 8820 entries examined lie within the 0.5 part.
void TestSoundRecorder::inputVolumeScalesRecording()
{
    m_recorder->setInputChannelVolume(0, 0, 50);
    QCOMPARE(m_recorder->startRecording(0, 0), 0);
    QCOMPARE(m_backend->captureVolume(), 0.5);
    m_backend->advanceMs(200);
    // Changing the volume while recording reaches the input at once.
    m_recorder->setInputChannelVolume(0, 0, 20);
    QCOMPARE(m_backend->captureVolume(), 0.2);
    m_recorder->stopRecording();
    QVERIFY(advanceUntil(*m_finalised, 500));
    const SharedPcm pcm = m_recorder->recordedPcm();
    QVERIFY(pcm);
    QVERIFY(std::abs(peakOf(pcm->mid(0, 8820)) - 0.25f) < 0.01f);
}

// Calls stopRecorder in every state. In Idle it does nothing. In Recording it moves to Finalising.
// A second stop during Finalising changes nothing.
void TestSoundRecorder::stopRecorderInEveryState()
{
    m_recorder->stopRecorder();
    QCOMPARE(m_recorder->status(), int(SoundRecorder::Idle));

    QCOMPARE(m_recorder->startRecording(0, 0), 0);
    m_backend->advanceMs(300);
    m_recorder->stopRecorder();
    QCOMPARE(m_recorder->status(), int(SoundRecorder::Finalising));
    // Finalising needs no stop of its own.
    m_recorder->stopRecorder();
    QCOMPARE(m_recorder->status(), int(SoundRecorder::Finalising));
    QVERIFY(advanceUntil(*m_finalised, 500));
    QCOMPARE(m_finalised->size(), 1);

    QVERIFY(m_recorder->playRecordedSound());
    QCOMPARE(m_recorder->status(), int(SoundRecorder::PlayingRecording));
    m_backend->advanceMs(100);
    // Stopping playback returns to Idle at once. The done notice is posted, so it arrives only
    // after settle, exactly once; no second notice follows when the sound would have ended.
    m_recorder->stopRecorder();
    QCOMPARE(m_recorder->status(), int(SoundRecorder::Idle));
    QCOMPARE(m_played->size(), 0);
    settle();
    QCOMPARE(m_played->size(), 1);
    m_backend->advanceMs(500);
    settle();
    QCOMPARE(m_played->size(), 1);
}

// Playback renders at least the recorded frame count, and less than one StepFrames more. The
// backend renders in whole steps, so the end is detected within one step. Player channel 3 keeps
// playing throughout, because the recorder's playback is separate from it.
void TestSoundRecorder::playsRecordingThroughMixer()
{
    QCOMPARE(record(700), int(SoundRecorder::Finalised));
    // Something plays on the lesson channel at the same time.
    m_player->loadPcm(3, std::make_shared<const PcmData>(tone(44100, 2, 2.0)));
    m_player->playSound(3);
    QSignalSpy playerDone(m_player.get(), &SoundPlay::playbackDone);

    QVERIFY(m_recorder->playRecordedSound());
    const qint64 start = m_backend->framesRendered();
    QVERIFY(advanceUntil(*m_played, 2000));
    const qint64 frames = m_backend->framesRendered() - start;
    QVERIFY2(frames >= m_recorder->recordedFrames()
                 && frames < m_recorder->recordedFrames() + VirtualAudioBackend::StepFrames,
             qPrintable(QString::number(frames)));
    QCOMPARE(m_recorder->status(), int(SoundRecorder::Idle));
    // The player's channels are not the recorder's.
    QCOMPARE(playerDone.size(), 0);
    QCOMPARE(m_player->playerStatus(3), int(SoundPlay::Playing));
}

// Asking to play while recording stops the recording first. Playback begins only once finalisation
// is done; with 1000 ms bursts that means waiting for the first burst. 500 ms at 44100 Hz is 22050
// frames.
void TestSoundRecorder::listenWhileRecordingPlaysAfterFinalising()
{
    m_backend->setCaptureBurstMs(1000);
    QCOMPARE(m_recorder->startRecording(0, 0), 0);
    m_backend->advanceMs(500);
    QVERIFY(m_recorder->playRecordedSound());
    QCOMPARE(m_recorder->status(), int(SoundRecorder::Finalising));
    QVERIFY(advanceUntil(*m_finalised, 2000));
    QCOMPARE(m_finalised->last().at(0).toInt(), int(SoundRecorder::Finalised));
    QCOMPARE(m_recorder->status(), int(SoundRecorder::PlayingRecording));
    QVERIFY(advanceUntil(*m_played, 2000));
    QCOMPARE(m_recorder->recordedFrames(), 22050);
}

// Nothing can be loaded into the player before a recording exists. The later 300 ms recording
// leaves the player's 1200 ms copy unchanged.
void TestSoundRecorder::recordingFeedsPlayerAndWaveform()
{
    QVERIFY(!m_player->loadRecordedSound(2, *m_recorder));
    QCOMPARE(record(1200), int(SoundRecorder::Finalised));
    QVERIFY(m_player->loadRecordedSound(2, *m_recorder));
    QCOMPARE(m_player->durationMs(2), 1200);

    QSignalSpy analysis(m_player.get(), &SoundPlay::waveAnalysisStop);
    m_player->setWaveformMode(2, 2);
    m_player->analyzeWaveform(2, 1000, 1000);
    settle();
    QCOMPARE(analysis.size(), 1);
    QCOMPARE(analysis.at(0).at(0).toInt(), 2);
    QCOMPARE(analysis.at(0).at(1).toInt(), 100);

    // The recording held by the player outlives a new recording.
    QCOMPARE(record(300), int(SoundRecorder::Finalised));
    QCOMPARE(m_player->durationMs(2), 1200);
}

// Each row names an event that interrupts a second recording, together with the result its single
// finalisation must carry.
void TestSoundRecorder::discardAndFailure_data()
{
    QTest::addColumn<QString>("event");
    QTest::addColumn<int>("result");

    QTest::newRow("discarded while recording") << "discard-recording" << int(SoundRecorder::Discarded);
    QTest::newRow("discarded while finalising") << "discard-finalising" << int(SoundRecorder::Discarded);
    QTest::newRow("new recording while finalising") << "restart" << int(SoundRecorder::Discarded);
    QTest::newRow("input device lost") << "fail" << int(SoundRecorder::DeviceFailed);
}

// A finished 400 ms recording comes first. The second recording uses 1000 ms bursts, so at 300 ms
// it has captured nothing yet.
void TestSoundRecorder::discardAndFailure()
{
    QFETCH(QString, event);
    QFETCH(int, result);

    QCOMPARE(record(400), int(SoundRecorder::Finalised));
    m_finalised->clear();
    m_backend->setCaptureBurstMs(1000);
    QCOMPARE(m_recorder->startRecording(0, 0), 0);
    m_backend->advanceMs(300);
    if (event == "discard-recording") {
        m_recorder->discardRecordedSound();
    } else if (event == "discard-finalising") {
        m_recorder->stopRecording();
        m_recorder->discardRecordedSound();
    } else if (event == "restart") {
        m_recorder->stopRecording();
        QCOMPARE(m_recorder->startRecording(0, 0), 0);
    } else {
        m_backend->failCapture();
    }
    // Discarding, restarting and device failure each report their finalisation through a posted
    // event, and exactly one such notice arrives.
    settle();
    QCOMPARE(m_finalised->size(), 1);
    QCOMPARE(m_finalised->at(0).at(0).toInt(), result);

    if (event == "restart") {
        QCOMPARE(m_recorder->status(), int(SoundRecorder::Recording));
        m_backend->advanceMs(200);
        m_recorder->stopRecording();
        QVERIFY(advanceUntil(*m_finalised, 2000));
        QCOMPARE(m_finalised->last().at(0).toInt(), int(SoundRecorder::Finalised));
        return;
    }
    // Three more seconds bring no late finalisation, and capture is off. A discard clears every
    // stored recording. A device failure keeps the earlier 400 ms one, because the failed attempt
    // had captured nothing.
    QCOMPARE(m_recorder->status(), int(SoundRecorder::Idle));
    m_backend->advanceMs(3000);
    settle();
    QCOMPARE(m_finalised->size(), 1);
    QVERIFY(!m_backend->isCapturing());
    if (event.startsWith("discard"))
        QVERIFY(!m_recorder->recordedPcm());
    else
        QCOMPARE(m_recorder->recordedFrames(), MixFormat::msToFrames(400));
}

// The spectrum has the requested size and is all zeros before any recording.
void TestSoundRecorder::spectrumShowsTheTone()
{
    constexpr int Bands = 32;
    QCOMPARE(m_recorder->spectrum(Bands), QVector<float>(Bands, 0.0f));
    QCOMPARE(m_recorder->startRecording(0, 0), 0);
    m_backend->advanceMs(200);
    const QVector<float> bands = m_recorder->spectrum(Bands);
    QCOMPARE(bands.size(), Bands);
    const int loudest = int(std::max_element(bands.begin(), bands.end()) - bands.begin());
    // Bands are spaced logarithmically from 60 Hz to 16 kHz.
    const int toneBand = int(std::log(440.0 / 60.0) / std::log(16000.0 / 60.0) * Bands);
    QCOMPARE(loudest, toneBand);
    QVERIFY(bands[loudest] > 0.8f);
    QVERIFY(bands[Bands - 1] < 0.2f);
}

QTEST_MAIN(TestSoundRecorder)
#include "tst_SoundRecorder.moc"

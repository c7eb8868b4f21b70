// The player's channels on the virtual clock: ends, stops, independence,
// tempo, volume, bad sounds and waveform pictures.

#include "AudioTestSupport.h"
#include "TestHome.h"

#include "media/Mp3Encoder.h"
#include "media/SoundPlay.h"
#include "media/VirtualAudioBackend.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace vezi;
using namespace vezi::test;

namespace {

// One step of the virtual clock, in frames. runUntilDone advances by it, so the counts it returns
// move in whole Steps, and the tests allow one Step of slack.
constexpr qint64 Step = VirtualAudioBackend::StepFrames;

// Playback-done notices for one channel.
int doneCount(const QSignalSpy &spy, int channel)
{
    // Counts only the notices whose first argument, the channel, matches.
    int n = 0;
    for (const QList<QVariant> &args : spy)
        n += args.at(0).toInt() == channel ? 1 : 0;
    return n;
}

} // namespace

class TestSoundPlay : public QObject
{
    Q_OBJECT

private:
    // Writes a 16-bit PCM WAV of a 440 Hz tone into the temporary folder. A failed write yields an
    // empty path, which makes the caller's load check fail.
    QString toneFile(const QString &name, double seconds, int rate = 44100, int channels = 2,
                     float amplitude = 0.5f);
    // Advances in 10 ms steps until the channel's notice arrives; the frames
    // rendered meanwhile, or -1 when none came within maxMs.
    qint64 runUntilDone(int channel, qint64 maxMs);
    // Delivers posted events without running an event loop. The playbackDone and waveAnalysisStop
    // notices reach the spies only after this.
    void settle() { QCoreApplication::sendPostedEvents(); }

    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::shared_ptr<VirtualAudioBackend> m_backend;
    std::unique_ptr<SoundPlay> m_player;
    std::unique_ptr<QSignalSpy> m_done;

private slots:
    void init();
    void cleanup();

    void endsOnceAtNaturalEnd();
    void stoppingEndsPlayOnce_data();
    void stoppingEndsPlayOnce();
    void idleStopRaisesNothing();
    void channelsPlayIndependently();
    void tempoStretchesWithoutPitchChange_data();
    void tempoStretchesWithoutPitchChange();
    void volumeScalesOutput_data();
    void volumeScalesOutput();
    void badSoundPlaysNothing_data();
    void badSoundPlaysNothing();
    void playsMp3FromMemory();
    void waveformAnalysisAndPicture();
    void waveformModes_data();
    void waveformModes();
};

QString TestSoundPlay::toneFile(const QString &name, double seconds, int rate, int channels,
                                float amplitude)
{
    const QString path = m_dir->filePath(name);
    if (!writeSndfile(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16,
                      tone(rate, channels, seconds, 440.0, amplitude), rate, channels))
        return {};
    return path;
}

qint64 TestSoundPlay::runUntilDone(int channel, qint64 maxMs)
{
    // Counting from the notices already seen keeps earlier ends from stopping the loop at once.
    const int before = doneCount(*m_done, channel);
    const qint64 start = m_backend->framesRendered();
    // The limit is in frames: for example, 3000 ms at 44100 Hz is 132300 frames, after which -1 is
    // returned.
    while (m_backend->framesRendered() - start < MixFormat::msToFrames(maxMs)) {
        m_backend->advanceFrames(Step);
        settle();
        if (doneCount(*m_done, channel) > before)
            return m_backend->framesRendered() - start;
    }
    return -1;
}

void TestSoundPlay::init()
{
    // Everything is rebuilt for each test function. The spy is made last, so it watches the new
    // player from its first call.
    m_home = std::make_unique<TestHome>();
    m_dir = std::make_unique<QTemporaryDir>();
    m_backend = std::make_shared<VirtualAudioBackend>();
    m_player = std::make_unique<SoundPlay>(m_backend);
    m_done = std::make_unique<QSignalSpy>(m_player.get(), &SoundPlay::playbackDone);
}

void TestSoundPlay::cleanup()
{
    // Torn down in reverse order: the spy goes before the player it watches, and the player before
    // the backend and the folder holding its files.
    m_done.reset();
    m_player.reset();
    m_backend.reset();
    m_dir.reset();
    m_home.reset();
}

void TestSoundPlay::endsOnceAtNaturalEnd()
{
    // 1.0 s at 44100 Hz is 44100 frames, reported as 1000 ms.
    QVERIFY(m_player->loadSound(3, toneFile("one.wav", 1.0)));
    QCOMPARE(m_player->durationMs(3), 1000);
    QCOMPARE(m_player->playerStatus(3), int(SoundPlay::Idle));
    m_player->playSound(3);
    QCOMPARE(m_player->playerStatus(3), int(SoundPlay::Playing));

    const qint64 frames = runUntilDone(3, 3000);
    // The notice comes with the step that plays the last frame.
    QVERIFY2(frames >= 44100 && frames < 44100 + Step, qPrintable(QString::number(frames)));
    QCOMPARE(m_player->playerStatus(3), int(SoundPlay::Idle));
    QCOMPARE(m_done->size(), 1);

    // Two more seconds of clock with nothing playing must bring no further notice.
    m_backend->advanceMs(2000);
    settle();
    QCOMPARE(m_done->size(), 1);

    // The sound stays loaded and plays again, with a notice of its own.
    m_player->playSound(3);
    QVERIFY(runUntilDone(3, 3000) > 0);
    QCOMPARE(m_done->size(), 2);
}

// Four ways of cutting a 1.0 s play at 300 ms; each must raise exactly one notice for channel 3.
// Only replaying leaves the channel Playing.
void TestSoundPlay::stoppingEndsPlayOnce_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("statusAfter");

    QTest::newRow("stop") << "stop" << int(SoundPlay::Idle);
    QTest::newRow("stop and close") << "close" << int(SoundPlay::Idle);
    QTest::newRow("load another sound") << "load" << int(SoundPlay::Idle);
    QTest::newRow("play again") << "replay" << int(SoundPlay::Playing);
}

void TestSoundPlay::stoppingEndsPlayOnce()
{
    QFETCH(QString, how);
    QFETCH(int, statusAfter);

    const QString other = toneFile("other.wav", 0.5);
    QVERIFY(m_player->loadSound(3, toneFile("long.wav", 1.0)));
    m_player->playSound(3);
    m_backend->advanceMs(300);
    settle();
    QCOMPARE(m_done->size(), 0);

    if (how == "stop") {
        m_player->stopSound(3);
    } else if (how == "close") {
        m_player->stopSound(3);
        m_player->closeSound(3);
    } else if (how == "load") {
        QVERIFY(m_player->loadSound(3, other));
    } else {
        m_player->playSound(3);
    }
    QCOMPARE(m_player->playerStatus(3), statusAfter);
    // Delivered after the call returns, so the caller can prepare for it.
    QCOMPARE(m_done->size(), 0);
    settle();
    QCOMPARE(m_done->size(), 1);
    QCOMPARE(m_done->at(0).at(0).toInt(), 3);

    if (how == "replay") {
        // The new play runs its full length and ends with its own notice.
        const qint64 frames = runUntilDone(3, 3000);
        QVERIFY(frames >= 44100 && frames < 44100 + Step);
        QCOMPARE(m_done->size(), 2);
    } else {
        m_backend->advanceMs(2000);
        settle();
        QCOMPARE(m_done->size(), 1);
    }
}

void TestSoundPlay::idleStopRaisesNothing()
{
    // Stop and close on an empty channel, then stop on a loaded but idle sound: none of these
    // counts as an end.
    m_player->stopSound(3);
    m_player->closeSound(3);
    QVERIFY(m_player->loadSound(3, toneFile("short.wav", 0.2)));
    m_player->stopSound(3);
    m_player->playSound(3);
    QVERIFY(runUntilDone(3, 1000) > 0);
    // Stopping a sound that already ended is no second end.
    m_player->stopSound(3);
    m_player->closeSound(3);
    settle();
    QCOMPARE(m_done->size(), 1);
    // Channels outside 0..3 are ignored.
    QVERIFY(!m_player->loadSound(4, toneFile("x.wav", 0.1)));
    m_player->playSound(-1);
    QCOMPARE(m_player->playerStatus(7), int(SoundPlay::Idle));
}

void TestSoundPlay::channelsPlayIndependently()
{
    // Timeline: the lesson starts at 0 ms, the effect and chart at 100 ms, and the chart is
    // stopped at 200 ms.
    QVERIFY(m_player->loadSound(3, toneFile("lesson.wav", 1.0)));
    QVERIFY(m_player->loadSound(2, toneFile("effect.wav", 0.3)));
    QVERIFY(m_player->loadSound(1, toneFile("chart.wav", 0.6)));
    m_player->playSound(3);
    m_backend->advanceMs(100);
    m_player->playSound(2);
    m_player->playSound(1);

    // Stopping one channel leaves the others running.
    m_backend->advanceMs(100);
    m_player->stopSound(1);
    settle();
    QCOMPARE(doneCount(*m_done, 1), 1);
    QCOMPARE(m_player->playerStatus(3), int(SoundPlay::Playing));
    QCOMPARE(m_player->playerStatus(2), int(SoundPlay::Playing));

    // The effect ends 0.3 s after its start, 0.4 s into the run.
    qint64 frames = runUntilDone(2, 2000);
    QVERIFY2(std::abs(frames - MixFormat::msToFrames(200)) <= Step, qPrintable(QString::number(frames)));
    QCOMPARE(doneCount(*m_done, 3), 0);
    QCOMPARE(m_player->playerStatus(3), int(SoundPlay::Playing));

    // The lesson runs 1000 ms from 0 and the clock stands near 400 ms, so about 600 ms remain.
    frames = runUntilDone(3, 2000);
    QVERIFY2(std::abs(frames - MixFormat::msToFrames(600)) <= Step, qPrintable(QString::number(frames)));
    // Three notices in all: the chart's stop, the effect's end and the lesson's end. Channel 0
    // never played.
    QCOMPARE(m_done->size(), 3);
    QCOMPARE(doneCount(*m_done, 0), 0);
}

// The length factor is 1 / (1 + percent / 100): -50 doubles the 1.0 s sound, and +50 gives 1 /
// 1.5. Tempos below -50 are held at -50.
void TestSoundPlay::tempoStretchesWithoutPitchChange_data()
{
    QTest::addColumn<double>("percent");
    QTest::addColumn<double>("lengthFactor");

    QTest::newRow("-50") << -50.0 << 2.0;
    QTest::newRow("-10") << -10.0 << 1.0 / 0.9;
    QTest::newRow("0") << 0.0 << 1.0;
    QTest::newRow("+50") << 50.0 << 1.0 / 1.5;
    QTest::newRow("beyond -50 is -50") << -80.0 << 2.0;
}

void TestSoundPlay::tempoStretchesWithoutPitchChange()
{
    QFETCH(double, percent);
    QFETCH(double, lengthFactor);

    QVERIFY(m_player->loadSound(3, toneFile("speech.wav", 1.0)));
    m_player->setTempo(3, percent);
    // Turned on before the play so the rendered samples can be measured afterwards.
    m_backend->setKeepOutput(true);
    m_player->playSound(3);
    const qint64 frames = runUntilDone(3, 5000);
    const double expected = 44100 * lengthFactor;
    QVERIFY2(std::abs(frames - expected) <= expected * 0.15,
             qPrintable(QStringLiteral("%1 frames, expected about %2").arg(frames).arg(expected)));
    // Whatever the tempo, the pitch must stay within 5% of the 440 Hz tone.
    QVERIFY(std::abs(dominantFrequency(m_backend->output(), 2, 44100) - 440.0) < 440.0 * 0.05);
}

// Tones are written at amplitude 0.5, so the peak is 0.5 × volume / 100. For example, 50 gives
// 0.25, and volumes above 100 are held at 100.
void TestSoundPlay::volumeScalesOutput_data()
{
    QTest::addColumn<int>("volume");
    QTest::addColumn<float>("peak");

    QTest::newRow("100") << 100 << 0.5f;
    QTest::newRow("50") << 50 << 0.25f;
    QTest::newRow("0") << 0 << 0.0f;
    QTest::newRow("above 100 is 100") << 150 << 0.5f;
}

void TestSoundPlay::volumeScalesOutput()
{
    QFETCH(int, volume);
    QFETCH(float, peak);

    QVERIFY(m_player->loadSound(2, toneFile("ok.wav", 0.4)));
    m_player->setVolume(2, volume);
    m_backend->setKeepOutput(true);
    m_player->playSound(2);
    // A muted sound still takes its time and ends as usual.
    QVERIFY(runUntilDone(2, 2000) >= MixFormat::msToFrames(400));
    QVERIFY(std::abs(peakOf(m_backend->output()) - peak) < 0.01f);
}

void TestSoundPlay::badSoundPlaysNothing_data()
{
    QTest::addColumn<QString>("kind");

    QTest::newRow("missing file") << "missing";
    QTest::newRow("empty file") << "empty";
    QTest::newRow("not a sound") << "garbage";
    QTest::newRow("empty memory") << "memory-empty";
    QTest::newRow("garbage memory") << "memory-garbage";
}

void TestSoundPlay::badSoundPlaysNothing()
{
    QFETCH(QString, kind);

    // The channel held a good sound before: a failed load must not leave it
    // there to be played instead.
    QVERIFY(m_player->loadSound(3, toneFile("previous.wav", 0.5)));
    // 1400 bytes of repeated text, used both as a file and as memory.
    const QByteArray garbage = QByteArray("no sound here ").repeated(100);
    bool loaded = true;
    if (kind == "missing") {
        loaded = m_player->loadSound(3, m_dir->filePath("nothing.mp3"));
    } else if (kind == "empty") {
        QVERIFY(writeBytes(m_dir->filePath("empty.mp3"), {}));
        loaded = m_player->loadSound(3, m_dir->filePath("empty.mp3"));
    } else if (kind == "garbage") {
        QVERIFY(writeBytes(m_dir->filePath("garbage.mp3"), garbage));
        loaded = m_player->loadSound(3, m_dir->filePath("garbage.mp3"));
    } else if (kind == "memory-empty") {
        loaded = m_player->loadSoundFromMemory(3, {});
    } else {
        loaded = m_player->loadSoundFromMemory(3, garbage);
    }
    // Even though a good sound was loaded before, the failed load leaves the channel empty, with
    // an error text and zero duration.
    QVERIFY(!loaded);
    QVERIFY(!m_player->isLoaded(3));
    QVERIFY(!m_player->loadError(3).isEmpty());
    QCOMPARE(m_player->durationMs(3), 0);

    // Volume, tempo and play are all tried on the empty channel. It must stay Idle, render silence
    // and raise no notice, and stop and close must not raise one either.
    m_backend->setKeepOutput(true);
    m_player->setVolume(3, 100);
    m_player->setTempo(3, -20);
    m_player->playSound(3);
    QCOMPARE(m_player->playerStatus(3), int(SoundPlay::Idle));
    m_backend->advanceMs(600);
    settle();
    QCOMPARE(m_done->size(), 0);
    QCOMPARE(peakOf(m_backend->output()), 0.0f);
    m_player->stopSound(3);
    m_player->closeSound(3);
    settle();
    QCOMPARE(m_done->size(), 0);
}

void TestSoundPlay::playsMp3FromMemory()
{
    // 0.75 s of mono 22050 Hz tone at 64 kbps. The length is checked in milliseconds, with 5 ms of
    // slack.
    const QByteArray mp3 = encodeMp3(tone(22050, 1, 0.75), 22050, 1, 64);
    QVERIFY(m_player->loadSoundFromMemory(3, mp3));
    QVERIFY(std::abs(m_player->durationMs(3) - 750) <= 5);
    m_player->playSound(3);
    m_backend->advanceMs(500);
    // The position is read straight after the clock moves, with no settle in between.
    QVERIFY(std::abs(m_player->positionMs(3) - 500) <= 10);
    // About 250 ms remain after the 500 already played; two Steps of slack.
    const qint64 frames = runUntilDone(3, 2000);
    QVERIFY(std::abs(frames - MixFormat::msToFrames(250)) <= 2 * Step);
}

void TestSoundPlay::waveformAnalysisAndPicture()
{
    QSignalSpy analysis(m_player.get(), &SoundPlay::waveAnalysisStop);
    QVERIFY(m_player->loadSound(1, toneFile("model.wav", 1.0)));
    m_player->setWaveformMode(1, 4);
    m_player->analyzeWaveform(1, 1000, 1000);
    // Nothing yet: the result is posted, not sent during the call.
    QCOMPARE(analysis.size(), 0);
    settle();
    QCOMPARE(analysis.size(), 1);
    QCOMPARE(analysis.at(0).at(0).toInt(), 1);
    const int peaks = analysis.at(0).at(1).toInt();
    // One peak per 12 ms: 1000 / 12 rounded up.
    QCOMPARE(peaks, 84);
    // The third argument is the milliseconds each peak covers.
    QCOMPARE(analysis.at(0).at(2).toDouble(), 12.0);

    const QColor back(10, 20, 30);
    const QColor line(200, 210, 220);
    // These colours are passed in for this picture; storing the same colours on the channel must
    // give an identical image.
    const QImage picture = m_player->renderWaveformImage(1, 320, 40, back, line);
    QCOMPARE(picture.size(), QSize(320, 40));
    // The drawn width is the peak count: ink in every column up to it, none after.
    for (int x = 0; x < 320; ++x) {
        bool ink = false;
        for (int y = 0; y < 40; ++y)
            ink = ink || picture.pixelColor(x, y) == line;
        QVERIFY2(ink == (x < peaks), qPrintable(QString::number(x)));
    }

    // Stored colours are used when none are passed.
    m_player->setWaveformBackColor(1, back);
    m_player->setWaveformLineColor(1, line);
    QCOMPARE(m_player->renderWaveformImage(1, 320, 40), picture);

    // An empty channel analyses to nothing and draws only the background.
    m_player->analyzeWaveform(2);
    settle();
    QCOMPARE(analysis.size(), 2);
    QCOMPARE(analysis.at(1).at(1).toInt(), 0);
    const QImage blank = m_player->renderWaveformImage(2, 50, 10, back, line);
    // Built in the blank's own format, so only the pixels are compared.
    QImage expected(50, 10, blank.format());
    expected.fill(back);
    QCOMPARE(blank, expected);
}

// Mode 2 draws the true level; mode 4 scales the loudest peak to full height. The tone used has
// amplitude 0.1.
void TestSoundPlay::waveformModes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("fullHeight");

    QTest::newRow("recording: true level") << 2 << false;
    QTest::newRow("model: scaled to the loudest peak") << 4 << true;
}

void TestSoundPlay::waveformModes()
{
    QFETCH(int, mode);
    QFETCH(bool, fullHeight);

    QVERIFY(m_player->loadSound(2, toneFile("quiet.wav", 0.5, 44100, 2, 0.1f)));
    m_player->setWaveformMode(2, mode);
    const QImage picture = m_player->renderWaveformImage(2, 100, 41, Qt::white, Qt::black);
    // Column 10 is scanned from the top for the first black pixel; 41 means none was found.
    int top = 41;
    for (int y = 0; y < 41; ++y) {
        if (picture.pixelColor(10, y) == QColor(Qt::black)) {
            top = y;
            break;
        }
    }
    // With 41 rows, the middle is row 20 and the half-height is 20. A 0.1 peak at true level
    // reaches about 2 rows above the middle, near row 18, inside the 16 to 19 window. Scaled to
    // full height, it reaches row 0 or 1.
    if (fullHeight)
        QVERIFY2(top <= 1, qPrintable(QString::number(top)));
    else
        QVERIFY2(top >= 16 && top <= 19, qPrintable(QString::number(top)));
}

QTEST_MAIN(TestSoundPlay)
#include "tst_SoundPlay.moc"

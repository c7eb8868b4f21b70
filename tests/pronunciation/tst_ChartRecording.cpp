// Short sounds recorded through the letter and syllable charts on a real
// sound server: the shipped model recordings are played into a PulseAudio
// null sink whose monitor is remapped as a microphone, while the chart
// records from it through Qt Multimedia and scores the take against its
// model.  The right sound must score as a word does and a wrong one must
// not.  The microphone is made while the letter chart is open, so the chart
// has to notice it by itself.  Skips when no PulseAudio server answers or
// pactl/pacat/parec are missing.
//
// The scores are printed (qInfo), so the run doubles as a measurement:
//   ctest -R test_chart_recording -V
#include "FakeDialogs.h"
#include "TestHome.h"

#include "app/MainWindow.h"
#include "app/ProgramServices.h"
#include "core/IniFile.h"
#include "data/MainDatabases.h"
#include "data/UserFolder.h"
#include "data/db/Query.h"
#include "media/MixDecoder.h"
#include "media/QtAudioBackend.h"
#include "media/WavImage.h"
#include "pronunciation/ComparePanel.h"
#include "pronunciation/PronunciationChart.h"
#include "shell/BalloonHint.h"
#include "shell/ModuleHost.h"
#include "shell/ModuleRegistry.h"
#include "shell/PronunciationResultView.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <optional>

using namespace vezi;

namespace {

// A microphone that hears what is played into it: a null sink, its monitor
// remapped as a source, and a stream of silence into the sink so that the
// source delivers all the time, as a microphone does.  Sounds are played
// from the server's sample cache, which no busy client can interrupt.
class LoopbackMicrophone
{
public:
    ~LoopbackMicrophone()
    {
        for (QProcess *process : {&m_listener, &m_feeder}) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(2000);
            }
        }
        if (m_uploaded)
            pactl({QStringLiteral("remove-sample"), m_sample});
        for (auto it = m_modules.rbegin(); it != m_modules.rend(); ++it)
            pactl({QStringLiteral("unload-module"), *it});
    }

    // False with the reason when there is no server to do it on.
    bool open(QString *why)
    {
        for (const char *tool : {"pactl", "pacat", "parec"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
                *why = QStringLiteral("%1 is not installed (Debian package pulseaudio-utils)").arg(tool);
                return false;
            }
        }
        bool ok = false;
        pactl({QStringLiteral("info")}, &ok);
        if (!ok) {
            *why = QStringLiteral("no PulseAudio server answers `pactl info`");
            return false;
        }
        const QString id = QString::number(QCoreApplication::applicationPid());
        m_sink = QStringLiteral("vezi_loop_") + id;
        const QString source = QStringLiteral("vezi_mic_") + id;
        m_sample = QStringLiteral("vezi_take_") + id;
        description = QStringLiteral("vezi-loopback-") + id;
        if (!load({QStringLiteral("module-null-sink"), QStringLiteral("sink_name=") + m_sink})
            || !load({QStringLiteral("module-remap-source"), QStringLiteral("master=%1.monitor").arg(m_sink),
                      QStringLiteral("source_name=") + source,
                      QStringLiteral("source_properties=device.description=") + description})) {
            *why = QStringLiteral("the server refused the null sink or the remapped source");
            return false;
        }
        m_feeder.setStandardInputFile(QStringLiteral("/dev/zero"));
        m_feeder.start(QStringLiteral("pacat"),
                       {QStringLiteral("-d"), m_sink, QStringLiteral("--latency-msec=20"), QStringLiteral("--raw"),
                        QStringLiteral("--format=s16le"), QStringLiteral("--rate=44100"),
                        QStringLiteral("--channels=2")});
        if (!m_feeder.waitForStarted(3000)) {
            *why = QStringLiteral("pacat did not start");
            return false;
        }
        // A new source takes a moment (two seconds here) before it delivers
        // anything: listen to it until it does (waitUntilLive()).
        m_listener.start(QStringLiteral("parec"), {QStringLiteral("-d"), source, QStringLiteral("--raw"),
                                                   QStringLiteral("--latency-msec=20")});
        m_waited.start();
        return true;
    }

    // False when the source delivered nothing for five seconds.
    bool waitUntilLive()
    {
        qint64 heard = 0;
        while (heard < 4096 && m_waited.elapsed() < 5000 && m_listener.state() != QProcess::NotRunning) {
            m_listener.waitForReadyRead(50);
            heard += m_listener.readAllStandardOutput().size();
        }
        m_listener.kill();
        m_listener.waitForFinished(1000);
        return heard >= 4096;
    }

    // Plays a sound (mix format) into the microphone; returns at once.
    bool play(const PcmData &pcm, const QString &folder)
    {
        const QString file = folder + QStringLiteral("/take.wav");
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly))
            return false;
        out.write(encodeWav16(pcm, MixFormat::SampleRate, MixFormat::Channels));
        out.close();
        bool ok = false;
        pactl({QStringLiteral("upload-sample"), file, m_sample}, &ok);
        m_uploaded = m_uploaded || ok;
        if (ok)
            pactl({QStringLiteral("play-sample"), m_sample, m_sink}, &ok);
        return ok;
    }

    QString description;

private:
    static QByteArray pactl(const QStringList &args, bool *ok = nullptr)
    {
        QProcess p;
        p.start(QStringLiteral("pactl"), args);
        const bool done = p.waitForFinished(5000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished(1000);
        }
        if (ok)
            *ok = done;
        return p.readAllStandardOutput();
    }
    bool load(QStringList args)
    {
        bool ok = false;
        args.prepend(QStringLiteral("load-module"));
        const QString module = QString::fromLatin1(pactl(args, &ok)).trimmed();
        if (ok)
            m_modules << module;
        return ok && !module.isEmpty();
    }

    QString m_sink;
    QString m_sample;
    QStringList m_modules;
    QProcess m_feeder;
    QProcess m_listener;
    QElapsedTimer m_waited;
    bool m_uploaded = false;
};

// The chart's button for a letter or syllable code; 0 when there is none.
int chartButton(int module, const QString &code)
{
    const QVector<PronunciationChart::Cell> cells =
        module == ModuleCode::VoiceFrame2 ? PronunciationChart::letterChart() : PronunciationChart::syllableChart();
    for (const PronunciationChart::Cell &cell : cells)
        if (cell.code == code)
            return cell.button;
    return 0;
}

} // namespace

class TestChartRecording : public QObject
{
    Q_OBJECT

private:
    // The female model recording of a code, in mix format.
    SharedPcm modelSound(const QString &code) const;
    // Records `sound` played into the microphone with the chart's record
    // and stop buttons and waits for the score of the take; none when the
    // recording did not start or no score came.
    std::optional<scoring::PronunciationScore> recordTake(ModuleFrame *frame, const SharedPcm &sound);

    std::unique_ptr<test::TestHome> m_home;
    test::FakeDialogs m_dialogs;
    std::unique_ptr<LoopbackMicrophone> m_microphone;
    std::unique_ptr<ProgramServices> m_services;
    std::unique_ptr<MainWindow> m_form;
    QTemporaryDir m_folder;
    QString m_skip;

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void shortSoundsScoreLikeWords_data();
    void shortSoundsScoreLikeWords();
};

void TestChartRecording::initTestCase()
{
    m_home = std::make_unique<test::TestHome>();
    QString error;
    QVERIFY2(UserFolder::prepare(test::settings(), &error), qPrintable(error));
    IniFile &ini = test::settings();
    ini.writeBool(QStringLiteral("SystemSet"), QStringLiteral("FirstRun"), false);
    ini.writeInteger(QStringLiteral("SystemSet"), QStringLiteral("Hint_TS"), 0);
    // Nothing is heard: the models the charts play go to the silent sink.
    m_services = std::make_unique<ProgramServices>(
        ini, std::make_shared<QtAudioBackend>(QtAudioBackend::Output::Silent), &m_dialogs);
    m_form = std::make_unique<MainWindow>(*m_services);
    m_form->host().setFadeDuration(0);
    m_form->resize(1024, 768);
    m_form->show();
    QVERIFY(m_form->host().openModule(ModuleCode::VoiceFrame2));

    m_microphone = std::make_unique<LoopbackMicrophone>();
    if (!m_microphone->open(&m_skip))
        return;
    QVERIFY2(m_microphone->waitUntilLive(), "the remapped source delivers nothing");
}

void TestChartRecording::init()
{
    if (!m_skip.isEmpty())
        QSKIP(qPrintable(m_skip));
}

void TestChartRecording::cleanupTestCase()
{
    if (m_services)
        m_services->hint().hideHint();
    m_form.reset();
    m_services.reset();
    m_microphone.reset();
    m_home.reset();
}

SharedPcm TestChartRecording::modelSound(const QString &code) const
{
    Query query(m_services->databases().voiceDatabase);
    PronunciationChart::openLetter(query, code);
    return MixDecoder::decodeMemory(query.blob(QStringLiteral("SoundData_W")));
}

std::optional<scoring::PronunciationScore> TestChartRecording::recordTake(ModuleFrame *frame,
                                                                         const SharedPcm &sound)
{
    auto *panel = frame->findChild<ComparePanel *>();
    PronunciationResultView *view = panel->resultView();
    auto *record = frame->findChild<QPushButton *>(QStringLiteral("sBitBtn2"));
    record->click();
    if (!panel->isRecording())
        return std::nullopt;
    // The learner takes a moment before speaking and stops a moment after.
    QTest::qWait(150);
    if (!m_microphone->play(*sound, m_folder.path()))
        return std::nullopt;
    QTest::qWait(int(MixFormat::framesToMs(sound->size() / MixFormat::Channels)) + 200);
    record->click();
    if (!QTest::qWaitFor([view] { return view->hasResult(); }, 10000))
        return std::nullopt;
    return view->result();
}

void TestChartRecording::shortSoundsScoreLikeWords_data()
{
    QTest::addColumn<int>("module");
    QTest::addColumn<QString>("right");
    QTest::addColumn<QString>("wrong");
    QTest::newRow("letter 아, not 오")
        << ModuleCode::VoiceFrame2 << QStringLiteral("YY_01") << QStringLiteral("YY_05");
    QTest::newRow("syllable 처, not 후")
        << ModuleCode::VoiceFrame3 << QStringLiteral("Tab_093") << QStringLiteral("Tab_137");
}

void TestChartRecording::shortSoundsScoreLikeWords()
{
    QFETCH(int, module);
    QFETCH(QString, right);
    QFETCH(QString, wrong);
    ModuleHost &host = m_form->host();
    ModuleFrame *frame = host.activeModuleCode() == module ? host.activeFrame() : host.openModule(module);
    QVERIFY(frame);
    auto *devices = frame->findChild<QComboBox *>(QStringLiteral("ComboInputDevices"));
    QVERIFY(devices);
    QTRY_VERIFY2_WITH_TIMEOUT(devices->findText(m_microphone->description) >= 0,
                              qPrintable(m_microphone->description + QStringLiteral(" is not listed")),
                              3 * QtAudioBackend::InputCheckMs);
    devices->setCurrentIndex(devices->findText(m_microphone->description));

    const int button = chartButton(module, right);
    QVERIFY(button > 0);
    frame->findChild<QAbstractButton *>(QStringLiteral("sSpeedButton%1").arg(button))->click();
    const SharedPcm rightSound = modelSound(right);
    const SharedPcm wrongSound = modelSound(wrong);
    QVERIFY(rightSound && wrongSound);

    const std::optional<scoring::PronunciationScore> good = recordTake(frame, rightSound);
    QVERIFY2(good, "the right take was not recorded and scored");
    const std::optional<scoring::PronunciationScore> bad = recordTake(frame, wrongSound);
    QVERIFY2(bad, "the wrong take was not recorded and scored");
    qInfo("%s: right %d, wrong %d", QTest::currentDataTag(), good->score, bad->score);
    QVERIFY2(good->scored() && bad->scored(), qPrintable(good->problemText() + bad->problemText()));
    QVERIFY2(good->score >= scoring::PronunciationScorer::GoodScore, qPrintable(QString::number(good->score)));
    QVERIFY2(bad->score < scoring::PronunciationScorer::FairScore, qPrintable(QString::number(bad->score)));
}

QTEST_MAIN(TestChartRecording)
#include "tst_ChartRecording.moc"

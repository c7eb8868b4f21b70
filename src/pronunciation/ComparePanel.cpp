#include "ComparePanel.h"

#include "PronunciationChart.h"
#include "media/MixDecoder.h"
#include "media/PlaybackHub.h"
#include "media/SoundPlay.h"
#include "media/SoundRecorder.h"
#include "media/Waveform.h"
#include "shell/PronunciationResultView.h"
#include "shell/RecordingPanel.h"
#include "shell/Services.h"
#include "shell/Skin.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vezi {

namespace {
const QString kScratchSound = QStringLiteral("Temp/Sound.wav");
} // namespace

// ---- WaveStrip ------------------------------------------------------------

WaveStrip::WaveStrip(const QSize &minimum, QWidget *parent)
    : QWidget(parent)
    , m_minimum(minimum)
{
    setMinimumSize(minimum);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QSize WaveStrip::sizeHint() const
{
    return m_minimum;
}

void WaveStrip::setWave(const QVector<float> &peaks, int mode)
{
    m_peaks = peaks;
    m_mode = mode;
    update();
}

void WaveStrip::clear()
{
    m_peaks.clear();
    update();
}

void WaveStrip::setSpan(int peaks)
{
    m_span = std::max(1, peaks);
    update();
}

void WaveStrip::setColors(const QColor &back, const QColor &line)
{
    m_back = back;
    m_line = line;
    update();
}

int WaveStrip::drawnWidth() const
{
    if (m_peaks.isEmpty())
        return 0;
    const qint64 columns = (qint64(m_peaks.size()) * width() + m_span / 2) / m_span;
    return int(std::clamp<qint64>(columns, 1, std::max(1, width())));
}

int WaveStrip::pictureLeft() const
{
    return m_peaks.isEmpty() ? 0 : PronunciationChart::pictureLeft(width(), drawnWidth());
}

QVector<float> WaveStrip::resample(const QVector<float> &peaks, int columns)
{
    QVector<float> out;
    if (peaks.isEmpty() || columns <= 0)
        return out;
    out.resize(columns);
    const qsizetype n = peaks.size();
    const double step = double(n) / columns;
    for (int x = 0; x < columns; ++x) {
        const double from = x * step;
        const double to = (x + 1) * step;
        if (step >= 1) {
            // Each column covers one peak or more: keep the loudest.
            const qsizetype first = std::min(n - 1, qsizetype(std::ceil(from - 1e-9)));
            const qsizetype last = std::clamp(qsizetype(std::ceil(to - 1e-9)), first + 1, n); // exclusive
            out[x] = *std::max_element(peaks.begin() + first, peaks.begin() + last);
        } else {
            // Narrower than one peak: blend the two peaks around the middle.
            const double at = std::clamp((from + to) / 2 - 0.5, 0.0, double(n - 1));
            const qsizetype lo = qsizetype(std::floor(at));
            const qsizetype hi = std::min(n - 1, lo + 1);
            const float t = float(at - double(lo));
            out[x] = peaks[lo] * (1 - t) + peaks[hi] * t;
        }
    }
    return out;
}

QImage WaveStrip::picture() const
{
    const int columns = drawnWidth();
    if (columns <= 0 || height() <= 0)
        return {};
    return Waveform::render(resample(m_peaks, columns), m_mode, columns, height(), m_back, m_line);
}

void WaveStrip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), m_back);
    if (!m_peaks.isEmpty())
        p.drawImage(pictureLeft(), 0, picture());
}

// ---- ComparePanel ---------------------------------------------------------

ComparePanel::ComparePanel(Services &services, QWidget *parent)
    : QFrame(parent)
    , m_services(services)
    , m_player(services.player())
    , m_recorder(services.recorder())
{
    setObjectName(QStringLiteral("ComparePanel"));
    setFrameShape(QFrame::StyledPanel);
    // As high as the controls and the score row need; the strips fill the
    // width left of the controls.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    // The strips are at least as large as the classic 320 x 40 and take the
    // room the panel has left of the controls.
    m_modelStrip = new WaveStrip(QSize(320, 40), this);
    m_modelStrip->setObjectName(QStringLiteral("DrawPanel1"));
    m_learnerStrip = new WaveStrip(QSize(320, 39), this);
    m_learnerStrip->setObjectName(QStringLiteral("DrawPanel2"));
    m_recordingGauge = new QProgressBar(this);
    m_recordingGauge->setObjectName(QStringLiteral("sGauge1"));
    m_recordingGauge->setRange(0, MaxRecordingMs);
    m_recordingGauge->setValue(0);
    m_recordingGauge->setTextVisible(false);
    m_recordingGauge->setFixedHeight(4);
    m_recordingGauge->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_recordingGauge->setStyleSheet(QStringLiteral("QProgressBar { border: none; background: transparent; }"
                                          "QProgressBar::chunk { background: black; }"));
    m_replayButton = new QPushButton(QStringLiteral("朗 读"), this);
    m_replayButton->setObjectName(QStringLiteral("sBitBtn1"));

    m_recording = new RecordingPanel(&m_recorder, services.dialogs(), QStringLiteral("sBitBtn2"),
                                     QStringLiteral("sBitBtn3"), this);
    m_recording->setSpectrumShown(false);
    m_recording->setFrameShape(QFrame::NoFrame);
    m_recording->layout()->setContentsMargins(0, 0, 0, 0);
    // The volume runs down beside the lists and buttons, as high as they are.
    m_recording->volume()->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Ignored);
    m_recording->volume()->setMinimumHeight(44);
    // "朗 读" leads the row of "录 音" and "试 听".
    m_recording->insertButton(0, m_replayButton);

    auto *strips = new QGridLayout;
    strips->setHorizontalSpacing(4);
    strips->setVerticalSpacing(2);
    auto *modelLabel = new QLabel(QStringLiteral("源\n音"), this);
    auto *learnerLabel = new QLabel(QStringLiteral("录\n音"), this);
    for (QLabel *l : {modelLabel, learnerLabel})
        l->setAlignment(Qt::AlignCenter);
    strips->addWidget(modelLabel, 0, 0);
    strips->addWidget(m_modelStrip, 0, 1);
    strips->addWidget(m_recordingGauge, 1, 1);
    strips->addWidget(learnerLabel, 2, 0);
    strips->addWidget(m_learnerStrip, 2, 1);
    strips->setColumnStretch(1, 1);

    // The strips and the controls in one row, the score in a row of its own
    // under them.
    auto *rows = new QVBoxLayout(this);
    rows->setContentsMargins(4, 4, 4, 4);
    rows->setSpacing(2);
    m_layout = new QHBoxLayout;
    m_layout->addLayout(strips, 1);
    m_layout->addWidget(m_recording, 0);
    rows->addLayout(m_layout, 1);
    m_resultView = new PronunciationResultView(this, Qt::Horizontal);
    m_resultView->setPlayback(&m_player, ModelChannel, EffectsChannel);
    rows->addWidget(m_resultView);

    connect(m_replayButton, &QPushButton::clicked, this, &ComparePanel::replayClicked);
    // The record/stop button of the recording controls does the panel's part first.
    connect(m_recording, &RecordingPanel::aboutToToggleRecording, this, [this] {
        m_learnerStrip->clear();
        updateSpan();
        m_resultView->clear();
        m_modelPicture = false;
        colourChannel(EffectsChannel);
    });
    connect(m_recording, &RecordingPanel::recordingStopped, this, [this] { m_recordingGauge->setValue(0); });
}

ComparePanel::~ComparePanel() = default;

void ComparePanel::addLeading(QWidget *widget)
{
    widget->setParent(this);
    m_layout->insertWidget(0, widget, 0, Qt::AlignVCenter);
}

void ComparePanel::start(const QString &frameName)
{
    // Devices, channels, volume and the recorder's preparation.
    m_recording->prepare();
    applyColors();

    m_frameName = frameName;
    // The hub outlives frames that forget to leave it; a dead panel does nothing.
    QPointer<ComparePanel> self(this);
    FrameAudioHandlers handlers;
    handlers.recordingDuration = [self](int ms) {
        if (self)
            self->recordingDuration(ms);
    };
    handlers.recordingFinalized = [self](int result) {
        if (self)
            self->recordingFinalized(result);
    };
    handlers.waveAnalysisStopped = [self](int channel, int peaks, double) {
        if (self)
            self->waveAnalysisStopped(channel, peaks);
    };
    m_services.hub().registerFrame(frameName, std::move(handlers));
}

void ComparePanel::stop()
{
    if (!m_frameName.isEmpty())
        m_services.hub().unregisterFrame(m_frameName);
    m_frameName.clear();
    if (isRecording())
        m_recorder.stopRecorder();
    for (Channel channel : {ModelChannel, EffectsChannel}) {
        m_player.stopSound(channel);
        m_player.closeSound(channel);
    }
}

QColor ComparePanel::backColor() const
{
    // The main window's colour while one runs, else the skin's.
    if (QWidget *area = m_services.workArea())
        return area->window()->palette().color(QPalette::Window).toRgb();
    return m_services.skin().colors().window.toRgb();
}

QColor ComparePanel::lineColor() const
{
    return m_services.skin().colors().shadow.toRgb();
}

void ComparePanel::colourChannel(Channel channel)
{
    m_player.setWaveformBackColor(channel, backColor());
    m_player.setWaveformLineColor(channel, lineColor());
}

void ComparePanel::applyColors()
{
    colourChannel(ModelChannel);
    colourChannel(EffectsChannel);
    // The strips keep their peaks, so what they show takes the new colours too.
    for (WaveStrip *strip : {m_modelStrip, m_learnerStrip})
        strip->setColors(backColor(), lineColor());
}

void ComparePanel::clearStrips()
{
    m_modelStrip->clear();
    m_learnerStrip->clear();
    updateSpan();
}

void ComparePanel::beginModel()
{
    m_modelPicture = true;
    m_modelSound.clear();
    m_resultView->clear();
    m_player.stopSound(ModelChannel);
    m_player.closeSound(ModelChannel);
    clearStrips();
}

bool ComparePanel::playModel(const QByteArray &sound)
{
    if (loadStoredSound(m_player, ModelChannel, sound, kScratchSound) == StoredSound::Nothing)
        return false;
    m_modelSound = sound;
    // Letters and syllables always play at their recorded speed.
    m_player.setTempo(ModelChannel, 0);
    m_player.playSound(ModelChannel);
    m_player.setWaveformMode(ModelChannel, Waveform::Normalised);
    m_player.analyzeWaveform(ModelChannel, 1000, 1000);
    return true;
}

void ComparePanel::drawModelPicture()
{
    drawPicture(m_modelStrip, m_modelWave, Waveform::Normalised);
}

void ComparePanel::drawPicture(WaveStrip *strip, const QVector<float> &peaks, int mode)
{
    if (peaks.isEmpty())
        return;
    strip->setWave(peaks, mode);
    updateSpan();
}

void ComparePanel::updateSpan()
{
    int span = ShortestSpanPeaks;
    for (const WaveStrip *strip : {m_modelStrip, m_learnerStrip})
        span = std::max(span, int(strip->peaks().size()));
    m_modelStrip->setSpan(span);
    m_learnerStrip->setSpan(span);
}

bool ComparePanel::isRecording() const
{
    return m_recording->isRecording();
}

void ComparePanel::toggleRecording()
{
    m_recording->toggleRecording();
}

void ComparePanel::listen()
{
    m_recording->listen();
}

void ComparePanel::recordingDuration(int ms)
{
    // Reports belong to a running recording; one that arrives after the stop
    // must not start a new recording.
    if (!isRecording())
        return;
    m_recordingGauge->setValue(std::clamp(ms, 0, MaxRecordingMs));
    if (ms > MaxRecordingMs)
        toggleRecording();
}

void ComparePanel::recordingFinalized(int result)
{
    if (result != SoundRecorder::Finalised)
        return;
    m_player.loadRecordedSound(EffectsChannel, m_recorder);
    m_player.setWaveformMode(EffectsChannel, Waveform::Absolute);
    m_player.analyzeWaveform(EffectsChannel, 1000, 1000);
    if (!m_modelSound.isEmpty())
        m_resultView->scoreRecording(m_modelSound, m_recorder.recordedPcm());
}

void ComparePanel::waveAnalysisStopped(int channel, int peaks)
{
    if (channel != ModelChannel && channel != EffectsChannel)
        return;
    m_peaks = peaks;
    // The strip follows the flag, not the channel that reported.  When the
    // other channel's analysis arrives late (a recording finalised after a
    // new letter was chosen), the picture is the flagged channel's own.
    const bool model = m_modelPicture;
    const Channel source = model ? ModelChannel : EffectsChannel;
    if (channel != source)
        m_peaks = m_player.waveformPeakCount(source);
    SharedPcm sound;
    if (model) {
        if (!m_modelSound.isEmpty())
            sound = MixDecoder::decodeMemory(m_modelSound);
    } else {
        sound = m_recorder.recordedPcm();
    }
    const QVector<float> wave = sound ? Waveform::peaks(*sound) : QVector<float>();
    if (model)
        m_modelWave = wave;
    if (m_peaks <= 0)
        return;
    drawPicture(model ? m_modelStrip : m_learnerStrip, wave, model ? Waveform::Normalised : Waveform::Absolute);
}

} // namespace vezi

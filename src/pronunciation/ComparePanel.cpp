#include "ComparePanel.h"

#include "PronunciationChart.h"
#include "app/TAboutForm.h"
#include "app/TMainForm.h"
#include "audio/PlaybackHub.h"
#include "audio/SoundPlay.h"
#include "audio/SoundRecorder.h"
#include "audio/Waveform.h"
#include "ui/PronunciationResultView.h"
#include "ui/RecordingPanel.h"
#include "ui/Skin.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace vezi {

namespace {
const QString kScratchSound = QStringLiteral("Temp/Sound.wav");
} // namespace

// ---- WaveStrip ------------------------------------------------------------

WaveStrip::WaveStrip(const QSize &size, QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(size);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void WaveStrip::drawPicture(const QImage &picture, int left)
{
    m_picture = picture;
    m_left = left;
    update();
}

void WaveStrip::clear()
{
    m_picture = QImage();
    m_left = 0;
    update();
}

void WaveStrip::setBlankColor(const QColor &color)
{
    m_blank = color;
    update();
}

void WaveStrip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), m_blank);
    if (!m_picture.isNull())
        p.drawImage(m_left, 0, m_picture);
}

// ---- ComparePanel ---------------------------------------------------------

ComparePanel::ComparePanel(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("ComparePanel"));
    setFrameShape(QFrame::StyledPanel);
    TAboutForm *about = TAboutForm::instance();
    m_player = about ? about->soundPlay() : nullptr;
    m_recorder = about ? about->soundRecorder() : nullptr;

    DrawPanel1 = new WaveStrip(QSize(320, 40), this);
    DrawPanel1->setObjectName(QStringLiteral("DrawPanel1"));
    DrawPanel2 = new WaveStrip(QSize(320, 39), this);
    DrawPanel2->setObjectName(QStringLiteral("DrawPanel2"));
    sGauge1 = new QProgressBar(this);
    sGauge1->setObjectName(QStringLiteral("sGauge1"));
    sGauge1->setRange(0, MaxRecordingMs);
    sGauge1->setValue(0);
    sGauge1->setTextVisible(false);
    sGauge1->setFixedSize(347, 4);
    sGauge1->setStyleSheet(QStringLiteral("QProgressBar { border: none; background: transparent; }"
                                          "QProgressBar::chunk { background: black; }"));
    sBitBtn1 = new QPushButton(QStringLiteral("朗 读"), this);
    sBitBtn1->setObjectName(QStringLiteral("sBitBtn1"));

    m_recording = new RecordingPanel(m_recorder, QStringLiteral("sBitBtn2"), QStringLiteral("sBitBtn3"), this);
    m_recording->setSpectrumShown(false);
    m_recording->setFrameShape(QFrame::NoFrame);
    m_recording->layout()->setContentsMargins(0, 0, 0, 0);
    m_recording->volume()->setMinimumHeight(44);

    auto *strips = new QGridLayout;
    strips->setHorizontalSpacing(4);
    strips->setVerticalSpacing(2);
    auto *modelLabel = new QLabel(QStringLiteral("源\n音"), this);
    auto *learnerLabel = new QLabel(QStringLiteral("录\n音"), this);
    for (QLabel *l : {modelLabel, learnerLabel})
        l->setAlignment(Qt::AlignCenter);
    strips->addWidget(modelLabel, 0, 0);
    strips->addWidget(DrawPanel1, 0, 1);
    strips->addWidget(sGauge1, 1, 0, 1, 2, Qt::AlignRight);
    strips->addWidget(learnerLabel, 2, 0);
    strips->addWidget(DrawPanel2, 2, 1);

    // The strips and the controls in one row, the score in a row of its own
    // under them, so the strips keep their width.
    auto *rows = new QVBoxLayout(this);
    rows->setContentsMargins(4, 4, 4, 4);
    rows->setSpacing(2);
    m_layout = new QHBoxLayout;
    m_layout->addLayout(strips);
    m_layout->addWidget(sBitBtn1, 0, Qt::AlignBottom);
    m_layout->addWidget(m_recording, 1);
    rows->addLayout(m_layout);
    m_resultView = new PronunciationResultView(this, Qt::Horizontal);
    m_resultView->setPlayback(m_player, ModelChannel, LearnerChannel);
    rows->addWidget(m_resultView);

    connect(sBitBtn1, &QPushButton::clicked, this, &ComparePanel::replayClicked);
    // The record/stop button of the recording controls does the panel's part first.
    connect(m_recording, &RecordingPanel::aboutToToggleRecording, this, [this] {
        DrawPanel2->clear();
        m_resultView->clear();
        m_modelPicture = false;
        colourChannel(LearnerChannel);
    });
    connect(m_recording, &RecordingPanel::recordingStopped, this, [this] { sGauge1->setValue(0); });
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
    TAboutForm *about = TAboutForm::instance();
    if (!about || !about->playbackHub())
        return;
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
    about->playbackHub()->registerFrame(frameName, std::move(handlers));
}

void ComparePanel::stop()
{
    TAboutForm *about = TAboutForm::instance();
    if (about && about->playbackHub() && !m_frameName.isEmpty())
        about->playbackHub()->unregisterFrame(m_frameName);
    m_frameName.clear();
    if (m_recorder && isRecording())
        m_recorder->stopRecorder();
    if (m_player) {
        for (int channel : {ModelChannel, LearnerChannel}) {
            m_player->stopSound(channel);
            m_player->closeSound(channel);
        }
    }
}

QColor ComparePanel::backColor() const
{
    if (TMainForm *main = TMainForm::instance())
        return main->palette().color(QPalette::Window).toRgb();
    if (SkinManager *skin = SkinManager::instance())
        return skin->colors().window.toRgb();
    return palette().color(QPalette::Window).toRgb();
}

QColor ComparePanel::lineColor() const
{
    if (SkinManager *skin = SkinManager::instance())
        return skin->colors().shadow.toRgb();
    return palette().color(QPalette::Shadow).toRgb();
}

void ComparePanel::colourChannel(int channel)
{
    if (!m_player)
        return;
    m_player->setWaveformBackColor(channel, backColor());
    m_player->setWaveformLineColor(channel, lineColor());
}

void ComparePanel::applyColors()
{
    colourChannel(ModelChannel);
    colourChannel(LearnerChannel);
    DrawPanel1->setBlankColor(backColor());
    DrawPanel2->setBlankColor(backColor());
}

void ComparePanel::clearStrips()
{
    DrawPanel1->clear();
    DrawPanel2->clear();
}

void ComparePanel::beginModel()
{
    m_modelPicture = true;
    m_modelSound.clear();
    m_resultView->clear();
    if (m_player) {
        m_player->stopSound(ModelChannel);
        m_player->closeSound(ModelChannel);
    }
    clearStrips();
}

bool ComparePanel::playModel(const QByteArray &sound)
{
    if (!m_player)
        return false;
    if (loadStoredSound(*m_player, ModelChannel, sound, kScratchSound) == StoredSound::Nothing)
        return false;
    m_modelSound = sound;
    // Letters and syllables always play at their recorded speed.
    m_player->setTempo(ModelChannel, 0);
    m_player->playSound(ModelChannel);
    m_player->setWaveformMode(ModelChannel, Waveform::Normalised);
    m_player->analyzeWaveform(ModelChannel, 1000, 1000);
    return true;
}

void ComparePanel::drawModelPicture()
{
    drawPicture(DrawPanel1, m_modelImage, m_modelPeaks);
}

void ComparePanel::drawPicture(WaveStrip *strip, const QImage &picture, int peaks)
{
    if (peaks <= 0 || picture.isNull())
        return;
    strip->drawPicture(picture, PronunciationChart::pictureLeft(strip->width(), peaks));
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
    sGauge1->setValue(std::clamp(ms, 0, MaxRecordingMs));
    if (ms > MaxRecordingMs)
        toggleRecording();
}

void ComparePanel::recordingFinalized(int result)
{
    if (result != SoundRecorder::Finalised || !m_player || !m_recorder)
        return;
    m_player->loadRecordedSound(LearnerChannel, *m_recorder);
    m_player->setWaveformMode(LearnerChannel, Waveform::Absolute);
    m_player->analyzeWaveform(LearnerChannel, 1000, 1000);
    if (!m_modelSound.isEmpty())
        m_resultView->scoreRecording(m_modelSound, m_recorder->recordedPcm());
}

void ComparePanel::waveAnalysisStopped(int channel, int peaks)
{
    if (channel != ModelChannel && channel != LearnerChannel)
        return;
    m_peaks = peaks;
    m_picture = QImage();
    if (!m_player)
        return;
    // The strip follows the flag, not the channel that reported.  When the
    // other channel's analysis arrives late (a recording finalised after a
    // new letter was chosen), the picture is centred by its own width.
    WaveStrip *strip = m_modelPicture ? DrawPanel1 : DrawPanel2;
    const int source = m_modelPicture ? ModelChannel : LearnerChannel;
    if (channel != source)
        m_peaks = m_player->waveformPeakCount(source);
    m_picture = m_player->renderWaveformImage(source, strip->width(), strip->height());
    if (m_modelPicture) {
        m_modelImage = m_picture;
        m_modelPeaks = m_peaks;
    }
    drawPicture(strip, m_picture, m_peaks);
}

} // namespace vezi

/*
 * A frame for recording the learner's voice through a SoundRecorder, with a device list, a channel
 * list, a volume slider, a spectrum display and record and listen buttons. prepare fills the
 * device list and then the channels of the first device. Choosing a device refills the channels,
 * and choosing a channel moves the slider to that channel's volume. The m_filling flag marks
 * changes made by the code itself, so the handlers and the slider do not write them back to the
 * recorder. Whether a recording runs is read from the record button's caption, which
 * toggleRecording and listen switch.
 */
#include "RecordingPanel.h"

#include "SpectrumView.h"
#include "audio/SoundRecorder.h"
#include "core/Dialogs.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

namespace vezi {

RecordingPanel::RecordingPanel(SoundRecorder *recorder, const QString &recordButtonName,
                               const QString &listenButtonName, QWidget *parent)
    : QFrame(parent)
    , m_recorder(recorder)
{
    setObjectName(QStringLiteral("RecordingPanel"));
    ComboInputDevices = new QComboBox(this);
    ComboInputDevices->setObjectName(QStringLiteral("ComboInputDevices"));
    ComboInputChannels = new QComboBox(this);
    ComboInputChannels->setObjectName(QStringLiteral("ComboInputChannels"));
    SliderVolume1 = new QSlider(Qt::Vertical, this);
    SliderVolume1->setObjectName(QStringLiteral("SliderVolume1"));
    SliderVolume1->setRange(0, 100);
    // Position 0 (the loudest, volume = 100 - position) sits at the top; Qt
    // puts a vertical slider's minimum at the bottom unless inverted.
    SliderVolume1->setInvertedAppearance(true);
    SliderVolume1->setInvertedControls(true);
    SliderVolume1->setTickPosition(QSlider::TicksBothSides);
    SliderVolume1->setTickInterval(10);
    SliderVolume1->setPageStep(10);
    m_record = new QPushButton(recordCaption(), this);
    m_record->setObjectName(recordButtonName);
    m_listen = new QPushButton(QStringLiteral("试 听"), this);
    m_listen->setObjectName(listenButtonName);
    sPanel_SpectrumDisp = new QFrame(this);
    sPanel_SpectrumDisp->setObjectName(QStringLiteral("sPanel_SpectrumDisp"));
    sPanel_SpectrumDisp->setMinimumHeight(60);
    m_spectrum = new SpectrumView(recorder, sPanel_SpectrumDisp);
    auto *spectrumLayout = new QVBoxLayout(sPanel_SpectrumDisp);
    spectrumLayout->setContentsMargins(0, 0, 0, 0);
    spectrumLayout->addWidget(m_spectrum);

    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("录音设备:"), this), 0, 0);
    grid->addWidget(ComboInputDevices, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("音源选择:"), this), 1, 0);
    grid->addWidget(ComboInputChannels, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("音 量"), this), 0, 2);
    grid->addWidget(SliderVolume1, 1, 2, 2, 1);
    grid->addWidget(sPanel_SpectrumDisp, 2, 0, 1, 2);
    grid->addWidget(m_record, 3, 0);
    grid->addWidget(m_listen, 3, 1);

    connect(ComboInputDevices, &QComboBox::currentIndexChanged, this, &RecordingPanel::deviceChosen);
    connect(ComboInputChannels, &QComboBox::currentIndexChanged, this, &RecordingPanel::channelChosen);
    // The slider position is the inverse of the volume: position 30 sets volume 70. Moves made
    // while m_filling is set, when the code itself places the slider, are not sent back to the
    // recorder.
    connect(SliderVolume1, &QSlider::valueChanged, this, [this](int position) {
        if (!m_filling && m_recorder)
            m_recorder->setInputChannelVolume(m_deviceIndex, ComboInputChannels->currentIndex(),
                                              100 - position);
    });
    connect(m_record, &QPushButton::clicked, this, &RecordingPanel::toggleRecording);
    connect(m_listen, &QPushButton::clicked, this, &RecordingPanel::listen);
}

void RecordingPanel::prepare()
{
    if (!m_recorder)
        return;
    m_filling = true;
    {
        const QSignalBlocker block(ComboInputDevices);
        ComboInputDevices->clear();
        for (int i = 0; i < m_recorder->inputDeviceCount(); ++i)
            ComboInputDevices->addItem(m_recorder->inputDeviceName(i));
        ComboInputDevices->setCurrentIndex(ComboInputDevices->count() ? 0 : -1);
    }
    m_deviceIndex = 0;
    m_filling = false;
    // fillChannels runs after m_filling is cleared so its own channelChosen call takes effect.
    fillChannels();
    showSpectrum();
    m_recorder->prepareRecorder();
}

void RecordingPanel::fillChannels()
{
    m_filling = true;
    {
        const QSignalBlocker block(ComboInputChannels);
        ComboInputChannels->clear();
        // m_recorder is used here without a null check; both callers check it before calling.
        for (int i = 0; i < m_recorder->inputChannelCount(m_deviceIndex); ++i)
            ComboInputChannels->addItem(m_recorder->inputChannelName(m_deviceIndex, i));
        // The recorder's own selected channel is shown. Signals are blocked, so the explicit
        // channelChosen call below is what moves the slider to that channel's volume.
        ComboInputChannels->setCurrentIndex(m_recorder->selectedInputChannel(m_deviceIndex));
    }
    m_filling = false;
    channelChosen(ComboInputChannels->currentIndex());
}

void RecordingPanel::deviceChosen(int index)
{
    if (m_filling || index < 0 || !m_recorder)
        return;
    // A nonzero result means the device could not be selected. The list goes back to the previous
    // device with signals blocked, so this handler is not re-entered and the channel list stays as
    // it was.
    if (m_recorder->selectInputDevice(index) != 0) {
        Dialogs::instance().message(QStringLiteral("提示"),
                                    QStringLiteral("The selected device is not accessible"),
                                    Dialogs::Icon::Error);
        const QSignalBlocker block(ComboInputDevices);
        ComboInputDevices->setCurrentIndex(m_deviceIndex);
        return;
    }
    m_deviceIndex = index;
    fillChannels();
}

void RecordingPanel::channelChosen(int index)
{
    if (m_filling || index < 0 || !m_recorder)
        return;
    // A channel the recorder rejects leaves the slider where it was.
    if (m_recorder->checkInputChannel(m_deviceIndex, index) != 0)
        return;
    // m_filling keeps the slider's handler from writing the same volume back; a volume of 80 shows
    // as position 20.
    m_filling = true;
    SliderVolume1->setValue(100 - m_recorder->inputChannelVolume(m_deviceIndex, index));
    m_filling = false;
}

bool RecordingPanel::isRecording() const
{
    // The caption is the only recording state: a start that fails keeps the record caption, so the
    // panel counts as not recording.
    return m_record->text() == stopCaption();
}

void RecordingPanel::toggleRecording()
{
    if (!m_recorder)
        return;
    // Listeners hear of the toggle before the recorder is touched, both when starting and when
    // stopping.
    emit aboutToToggleRecording();
    m_recorder->prepareRecorder();
    showSpectrum();
    if (!isRecording()) {
        // Before a new take, the previous recording is discarded and the recorder stopped, then
        // set to option 0 and the default format. A channel index of -1 (empty list) is sent as 0.
        m_recorder->discardRecordedSound();
        m_recorder->stopRecorder();
        m_recorder->setRecordingOption(0);
        m_recorder->setRecordingFormat();
        const int rc = m_recorder->startRecording(m_deviceIndex, std::max(0, ComboInputChannels->currentIndex()));
        if (rc != 0) {
            showHint(QStringLiteral("无法开始录音，请检查录音设备。"), Dialogs::Icon::Error);
            return;
        }
        m_record->setText(stopCaption());
    } else {
        m_recorder->stopRecorder();
        m_record->setText(recordCaption());
        emit recordingStopped();
    }
}

void RecordingPanel::listen()
{
    if (!m_recorder)
        return;
    showSpectrum();
    // Listening during a recording ends it first, stopping playback or the recorder according to
    // the recorder's status. It resets the caption and emits recordingStopped as the record button
    // does, then plays what was recorded.
    if (isRecording()) {
        if (m_recorder->status() == SoundRecorder::PlayingRecording)
            m_recorder->stopPlayback();
        else
            m_recorder->stopRecorder();
        m_record->setText(recordCaption());
        emit recordingStopped();
    }
    showSpectrum();
    m_recorder->playRecordedSound();
}

void RecordingPanel::setSpectrumShown(bool shown)
{
    m_spectrumShown = shown;
    sPanel_SpectrumDisp->setVisible(shown);
    // Hiding also switches the spectrum view off, and showSpectrum does nothing while hidden.
    if (!shown)
        m_spectrum->showSpectrum(false);
}

void RecordingPanel::showSpectrum()
{
    if (!m_spectrumShown)
        return;
    m_spectrum->showSpectrum(true);
    m_spectrum->refreshSpectrum();
}

void RecordingPanel::discard()
{
    if (m_recorder)
        m_recorder->discardRecordedSound();
}

} // namespace vezi

/*
 * Builds the recording corner's widgets and keeps the device list, the channel list and the volume
 * slider in step with the recorder. fillDevices lists the devices and ends in fillChannels, which
 * ends in channelChosen, so every refill leaves the slider showing the selected channel's volume.
 * While a list or the slider is being filled by code, m_filling is set and the list's signals are
 * blocked, so the handlers that pass a choice on to the recorder do not fire. Whether a recording
 * runs is read from the record button's caption, which toggleRecording and listen switch. prepare,
 * toggleRecording, listen and discard return at once when no recorder was given.
 */
#include "RecordingPanel.h"

#include "SpectrumView.h"
#include "media/SoundRecorder.h"
#include "core/Dialogs.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QVBoxLayout>

#include <algorithm>

namespace vezi {

namespace {
// A list of device or channel names: as wide as its longest name, and when
// the layout cannot give it that much, the shown name ends in "…" rather
// than being cut off; the whole name is the tooltip.
class NameComboBox : public QComboBox
{
public:
    // With AdjustToContents the box asks for the width of its longest item, and never less than
    // eight characters.
    explicit NameComboBox(QWidget *parent)
        : QComboBox(parent)
    {
        setSizeAdjustPolicy(QComboBox::AdjustToContents);
        setMinimumContentsLength(8);
        // Keeps the tooltip on the shown name whenever the selection moves, unless a
        // QSignalBlocker is holding the box's signals.
        connect(this, &QComboBox::currentIndexChanged, this, [this] { setToolTip(currentText()); });
    }

    // After the items changed: tooltips, and an opened list wide enough
    // for every name.
    void namesChanged()
    {
        int widest = 0;
        for (int i = 0; i < count(); ++i) {
            // Each item's full name becomes its tooltip in the opened list.
            setItemData(i, itemText(i), Qt::ToolTipRole);
            widest = std::max(widest, view()->fontMetrics().horizontalAdvance(itemText(i)));
        }
        // The opened list is padded by two scroll-bar widths; e.g. a widest name of 200 px with a
        // 16 px extent gives a 232 px minimum.
        view()->setMinimumWidth(widest + 2 * style()->pixelMetric(QStyle::PM_ScrollBarExtent));
        setToolTip(currentText());
        // Makes the layout ask again for sizeHint, which AdjustToContents now bases on the new
        // items.
        updateGeometry();
    }

    QSize minimumSizeHint() const override
    {
        // Room for a few characters; the rest of the width is asked for by
        // sizeHint() and given when the layout has it.
        QSize hint = QComboBox::minimumSizeHint();
        // E.g. an average character width of 7 px caps the minimum at 110 px, so a layout short of
        // room can squeeze the box that far while sizeHint still asks for the whole name.
        hint.setWidth(std::min(hint.width(), fontMetrics().averageCharWidth() * 10 + 40));
        return hint;
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter painter(this);
        QStyleOptionComboBox opt;
        initStyleOption(&opt);
        painter.drawComplexControl(QStyle::CC_ComboBox, opt);
        const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
        // The style draws the frame and arrow first; the label is then drawn with its text elided
        // to the edit field's width less 2 px, so a long name ends in an ellipsis instead of being
        // clipped.
        opt.currentText = fontMetrics().elidedText(opt.currentText, Qt::ElideRight, field.width() - 2);
        painter.drawControl(QStyle::CE_ComboBoxLabel, opt);
    }
};
} // namespace

// Only builds and wires the widgets; the lists stay empty until prepare() fills them.
RecordingPanel::RecordingPanel(SoundRecorder *recorder, Dialogs &dialogs, const QString &recordButtonName,
                               const QString &listenButtonName, QWidget *parent)
    : QFrame(parent)
    , m_recorder(recorder)
    , m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("RecordingPanel"));
    m_devices = new NameComboBox(this);
    m_devices->setObjectName(QStringLiteral("ComboInputDevices"));
    m_channels = new NameComboBox(this);
    m_channels->setObjectName(QStringLiteral("ComboInputChannels"));
    m_volume = new QSlider(Qt::Vertical, this);
    m_volume->setObjectName(QStringLiteral("SliderVolume1"));
    m_volume->setRange(0, 100);
    // Position 0 (the loudest, volume = 100 - position) sits at the top; Qt
    // puts a vertical slider's minimum at the bottom unless inverted.
    m_volume->setInvertedAppearance(true);
    m_volume->setInvertedControls(true);
    m_volume->setTickPosition(QSlider::TicksBothSides);
    m_volume->setTickInterval(10);
    m_volume->setPageStep(10);
    // The caption doubles as the recording state that isRecording() reads, so it must start as
    // recordCaption().
    m_record = new QPushButton(recordCaption(), this);
    m_record->setObjectName(recordButtonName);
    m_listen = new QPushButton(QStringLiteral("试 听"), this);
    m_listen->setObjectName(listenButtonName);
    m_spectrumFrame = new QFrame(this);
    m_spectrumFrame->setObjectName(QStringLiteral("sPanel_SpectrumDisp"));
    m_spectrumFrame->setMinimumHeight(60);
    m_spectrum = new SpectrumView(recorder, m_spectrumFrame);
    auto *spectrumLayout = new QVBoxLayout(m_spectrumFrame);
    spectrumLayout->setContentsMargins(0, 0, 0, 0);
    spectrumLayout->addWidget(m_spectrum);

    // Devices and channels over the spectrum and the buttons; the volume,
    // labelled above, runs down the right edge beside all of them.
    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("录音设备:"), this), 0, 0);
    grid->addWidget(m_devices, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("音源选择:"), this), 1, 0);
    grid->addWidget(m_channels, 1, 1);
    auto *volumeLabel = new QLabel(QStringLiteral("音 量"), this);
    volumeLabel->setAlignment(Qt::AlignCenter);
    grid->addWidget(volumeLabel, 0, 2);
    // The slider spans rows 1 to 3, beside the channel list, the spectrum and the button row.
    grid->addWidget(m_volume, 1, 2, 3, 1, Qt::AlignHCenter);
    grid->addWidget(m_spectrumFrame, 2, 0, 1, 2);
    m_buttons = new QHBoxLayout;
    m_buttons->addWidget(m_record);
    m_buttons->addWidget(m_listen);
    grid->addLayout(m_buttons, 3, 0, 1, 2);
    // Only the list column stretches, so the labels and the slider keep their natural widths.
    grid->setColumnStretch(1, 1);

    connect(m_devices, &QComboBox::currentIndexChanged, this, &RecordingPanel::deviceChosen);
    // Device changes are followed only when there is a recorder; without one nothing fills the
    // lists.
    if (m_recorder)
        connect(m_recorder, &SoundRecorder::inputDevicesChanged, this, &RecordingPanel::devicesChanged);
    connect(m_channels, &QComboBox::currentIndexChanged, this, &RecordingPanel::channelChosen);
    connect(m_volume, &QSlider::valueChanged, this, [this](int position) {
        // A slider move is written to the recorder as 100 - position, except while m_filling is
        // set, when the panel is itself putting the recorder's value on the slider.
        if (!m_filling && m_recorder)
            m_recorder->setInputChannelVolume(m_deviceIndex, m_channels->currentIndex(),
                                              100 - position);
    });
    connect(m_record, &QPushButton::clicked, this, &RecordingPanel::toggleRecording);
    connect(m_listen, &QPushButton::clicked, this, &RecordingPanel::listen);
}

// Selects device 0 whatever was chosen before, then switches the spectrum on and readies the
// recorder.
void RecordingPanel::prepare()
{
    if (!m_recorder)
        return;
    fillDevices(0);
    showSpectrum();
    m_recorder->prepareRecorder();
}

void RecordingPanel::fillDevices(int selected)
{
    m_filling = true;
    {
        // The blocker and m_filling together keep clear() and addItem() from reaching
        // deviceChosen, so the recorder's device is not switched while the list is rebuilt.
        const QSignalBlocker block(m_devices);
        m_devices->clear();
        for (int i = 0; i < m_recorder->inputDeviceCount(); ++i)
            m_devices->addItem(m_recorder->inputDeviceName(i));
        // With no devices the list shows nothing (index -1).
        m_devices->setCurrentIndex(m_devices->count() ? selected : -1);
        static_cast<NameComboBox *>(m_devices)->namesChanged();
    }
    m_deviceIndex = selected;
    m_filling = false;
    fillChannels();
}

void RecordingPanel::devicesChanged()
{
    // The chosen device under its new number, the first one when it is gone.
    const QString chosen = m_devices->itemText(m_deviceIndex);
    // Falls back to 0 when the name is no longer listed; with duplicate names the first match
    // wins.
    int index = 0;
    for (int i = 0; i < m_recorder->inputDeviceCount(); ++i) {
        if (m_recorder->inputDeviceName(i) == chosen) {
            index = i;
            break;
        }
    }
    fillDevices(index);
}

void RecordingPanel::fillChannels()
{
    m_filling = true;
    {
        const QSignalBlocker block(m_channels);
        m_channels->clear();
        for (int i = 0; i < m_recorder->inputChannelCount(m_deviceIndex); ++i)
            m_channels->addItem(m_recorder->inputChannelName(m_deviceIndex, i));
        // The shown channel is the one the recorder has selected for this device, not the list's
        // previous position.
        m_channels->setCurrentIndex(m_recorder->selectedInputChannel(m_deviceIndex));
        static_cast<NameComboBox *>(m_channels)->namesChanged();
    }
    m_filling = false;
    // Called by hand because the blocker suppressed currentIndexChanged; this loads the slider
    // with the selected channel's volume.
    channelChosen(m_channels->currentIndex());
}

// A failed device switch is reported and the list put back on m_deviceIndex; on success the
// channel list is rebuilt for the new device.
void RecordingPanel::deviceChosen(int index)
{
    if (m_filling || index < 0 || !m_recorder)
        return;
    if (m_recorder->selectInputDevice(index) != 0) {
        m_dialogs.message(QStringLiteral("提示"), QStringLiteral("The selected device is not accessible"),
                          Dialogs::Icon::Error);
        // Blocked so that restoring the old index does not re-enter deviceChosen; the tooltip is
        // then set by hand because NameComboBox's own tooltip handler was blocked too.
        const QSignalBlocker block(m_devices);
        m_devices->setCurrentIndex(m_deviceIndex);
        m_devices->setToolTip(m_devices->currentText());
        return;
    }
    m_deviceIndex = index;
    fillChannels();
}

void RecordingPanel::channelChosen(int index)
{
    if (m_filling || index < 0 || !m_recorder)
        return;
    // A nonzero check result leaves the slider as it was.
    if (m_recorder->checkInputChannel(m_deviceIndex, index) != 0)
        return;
    m_filling = true;
    // E.g. a channel volume of 70 puts the slider at position 30; m_filling keeps the valueChanged
    // handler from writing that back to the recorder.
    m_volume->setValue(100 - m_recorder->inputChannelVolume(m_deviceIndex, index));
    m_filling = false;
}

bool RecordingPanel::isRecording() const
{
    // Right only while toggleRecording and listen are the ones switching the caption.
    return m_record->text() == stopCaption();
}

void RecordingPanel::toggleRecording()
{
    if (!m_recorder)
        return;
    emit aboutToToggleRecording();
    m_recorder->prepareRecorder();
    showSpectrum();
    if (!isRecording()) {
        // Before a start the previous recording is dropped and the recorder stopped, then option 0
        // and the format are set.
        m_recorder->discardRecordedSound();
        m_recorder->stopRecorder();
        m_recorder->setRecordingOption(0);
        m_recorder->setRecordingFormat();
        // A channel index of -1 (an empty list) is passed as 0.
        const int rc = m_recorder->startRecording(m_deviceIndex, std::max(0, m_channels->currentIndex()));
        if (rc != 0) {
            // A failed start leaves the caption at recordCaption, so the panel still counts as not
            // recording.
            showHint(m_dialogs, QStringLiteral("无法开始录音，请检查录音设备。"), Dialogs::Icon::Error);
            return;
        }
        m_record->setText(stopCaption());
    } else {
        m_recorder->stopRecorder();
        m_record->setText(recordCaption());
        // recordingStopped is emitted only here and in listen, each time after the caption is
        // switched back.
        emit recordingStopped();
    }
}

void RecordingPanel::listen()
{
    if (!m_recorder)
        return;
    showSpectrum();
    if (isRecording()) {
        // If the recorder is playing back while the caption says stop, playback is stopped instead
        // of the recorder.
        if (m_recorder->status() == SoundRecorder::PlayingRecording)
            m_recorder->stopPlayback();
        else
            m_recorder->stopRecorder();
        m_record->setText(recordCaption());
        emit recordingStopped();
    }
    showSpectrum();
    // Playback of the recorded sound starts whether or not a recording was running.
    m_recorder->playRecordedSound();
}

// Hiding also switches the spectrum view off, and showSpectrum then does nothing, so later record
// or listen presses do not switch it on again.
void RecordingPanel::setSpectrumShown(bool shown)
{
    m_spectrumShown = shown;
    m_spectrumFrame->setVisible(shown);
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

void RecordingPanel::insertButton(int index, QPushButton *button)
{
    // The panel becomes the button's parent and so owns it; index counts within the button row,
    // where record and listen start at 0 and 1.
    button->setParent(this);
    m_buttons->insertWidget(index, button);
}

void RecordingPanel::discard()
{
    if (m_recorder)
        m_recorder->discardRecordedSound();
}

} // namespace vezi

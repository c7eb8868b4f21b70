#pragma once

#include <QFrame>
#include <QString>

class QComboBox;
class QHBoxLayout;
class QPushButton;
class QSlider;

namespace vezi {

class Dialogs;
class SoundRecorder;
class SpectrumView;

// The learner's recording corner shared by the follow-read, voice-repeat and
// pronunciation pages: device ("ComboInputDevices") and input line
// ("ComboInputChannels") choice, input volume ("SliderVolume1", position =
// 100 − volume), the record/stop button, the listen button and the spectrum
// display in "sPanel_SpectrumDisp".  The module names the two buttons.
// The device and channel lists are as wide as their longest name; only when
// the panel has no room for that is the name shortened with "…" (the whole
// name is in the tooltip and in the opened list).  The device list follows
// the system's devices as they come and go, keeping the chosen one while it
// is there.
class RecordingPanel : public QFrame
{
    Q_OBJECT
public:
    // dialogs: where a device that cannot record is reported.
    RecordingPanel(SoundRecorder *recorder, Dialogs &dialogs, const QString &recordButtonName,
                   const QString &listenButtonName, QWidget *parent = nullptr);

    static QString recordCaption() { return QStringLiteral("录 音"); }
    static QString stopCaption() { return QStringLiteral("停 止"); }

    // Fills the devices (selects the first) and its channels; switches the
    // spectrum on.
    void prepare();
    // "录 音" / "停 止".
    void toggleRecording();
    // "试 听": ends a recording still running, then plays it back.
    void listen();
    // Drops the last recording (a new word).
    void discard();
    bool isRecording() const;
    // Panels without a spectrum display (the record-and-compare strip) hide
    // it; it then stays switched off.
    void setSpectrumShown(bool shown);
    // Puts a button of the module into the row of the record and listen
    // buttons, at position index (0: first).
    void insertButton(int index, QPushButton *button);

    QComboBox *devices() const { return m_devices; }
    QComboBox *channels() const { return m_channels; }
    QSlider *volume() const { return m_volume; }
    QPushButton *recordButton() const { return m_record; }
    QPushButton *listenButton() const { return m_listen; }
    SpectrumView *spectrum() const { return m_spectrum; }
    int deviceIndex() const { return m_deviceIndex; }

signals:
    // Emitted first thing when the record/stop button acts, before the
    // recorder is touched.
    void aboutToToggleRecording();
    // A running recording was ended by the record/stop or the listen button.
    void recordingStopped();

private:
    void showSpectrum();

    // Lists the recorder's devices and shows the one numbered `selected`.
    void fillDevices(int selected);
    void devicesChanged();
    void deviceChosen(int index);
    void fillChannels();
    void channelChosen(int index);

    SoundRecorder *m_recorder;
    Dialogs &m_dialogs;
    QComboBox *m_devices;
    QComboBox *m_channels;
    QSlider *m_volume;
    QPushButton *m_record;
    QPushButton *m_listen;
    QFrame *m_spectrumFrame;
    SpectrumView *m_spectrum;
    QHBoxLayout *m_buttons;
    int m_deviceIndex = 0;
    bool m_filling = false;
    bool m_spectrumShown = true;
};

} // namespace vezi

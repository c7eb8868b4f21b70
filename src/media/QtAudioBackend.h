#pragma once

#include "media/AudioBackend.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QElapsedTimer>
#include <QTimer>

#include <memory>

class QAudioSink;
class QAudioSource;
class QMediaDevices;

namespace vezi {

class Resampler;

// The audio backend on Qt Multimedia (PulseAudio or PipeWire underneath).
// One QAudioSink in pull mode stays open for the whole run and pulls the
// mixer; opening a stream costs up to two seconds, so it is done once, at
// construction.  When there is no output device, or the stream fails, a
// silent sink driven by a timer renders the mixer at the real-time pace, so
// sounds still end and every playback cycle advances.  Capture uses a
// QAudioSource opened per recording; its data may arrive late and in bursts.
// The input list is watched for devices that come and go: Qt's change signal
// where it has one, and a look at the list every InputCheckMs (Qt 6.4 on
// PulseAudio updates the list but never signals).
class QtAudioBackend : public AudioBackend
{
    Q_OBJECT
public:
    enum class Output {
        Device, // the system's default output, the silent sink when there is none
        Silent, // the silent sink only
    };

    static constexpr int InputCheckMs = 1000;

    explicit QtAudioBackend(Output output = Output::Device, QObject *parent = nullptr);
    ~QtAudioBackend() override;

    // False while the silent sink keeps time instead of a device.
    bool hasOutputDevice() const { return m_sink != nullptr; }
    QString outputDeviceName() const;

    qint64 clockMs() const override;
    qint64 outputLatencyFrames() const override;
    QStringList inputDeviceNames() const override;
    bool isInputAccessible(int device) const override;
    bool startCapture(int device, qreal volume, CaptureReceiver *receiver) override;
    void setCaptureVolume(qreal volume) override;
    void stopCapture() override;
    bool isCapturing() const override { return m_source != nullptr; }

    class MixDevice;
    class CaptureDevice;

protected:
    void ticksNeeded(bool on) override;

private:
    QList<QAudioDevice> inputDevices() const;
    // Each input's id and name, in list order.
    QStringList inputSignature() const;
    // Emits inputDevicesChanged() when the inputs differ from the last look.
    void checkInputs();
    void openOutput();
    void useSilentOutput();
    void renderSilent();
    void onCaptureFailed();

    QElapsedTimer m_clock;
    QTimer m_tickTimer;
    // Tells when the system's inputs change.
    QMediaDevices *m_devices = nullptr;
    QTimer m_inputCheck;
    QStringList m_knownInputs;
    QAudioSink *m_sink = nullptr;
    MixDevice *m_mixDevice = nullptr;
    QAudioDevice m_outputDevice;
    QTimer m_silentTimer;
    QElapsedTimer m_silentClock;
    qint64 m_silentFrames = 0;

    QAudioSource *m_source = nullptr;
    CaptureDevice *m_captureDevice = nullptr;
    CaptureReceiver *m_receiver = nullptr;
};

} // namespace vezi

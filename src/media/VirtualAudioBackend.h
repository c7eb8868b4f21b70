#pragma once

#include "media/AudioBackend.h"

namespace vezi {

// An audio backend without devices, driven by the caller: advance() renders
// the mixer for that much time at once (in 10 ms steps, each followed by a
// tick()), so sounds end after their decoded length without waiting in real
// time.  The input devices are a configurable list; capturing produces a sine
// tone, delivered with every step or in bursts.
class VirtualAudioBackend : public AudioBackend
{
    Q_OBJECT
public:
    static constexpr qint64 StepFrames = MixFormat::SampleRate / 100;

    explicit VirtualAudioBackend(QObject *parent = nullptr);

    void advanceMs(qint64 ms);
    void advanceFrames(qint64 frames);
    qint64 framesRendered() const { return m_rendered; }

    // Keeps everything rendered from now on (for inspection by tests).
    void setKeepOutput(bool keep);
    const PcmData &output() const { return m_output; }
    void clearOutput() { m_output.clear(); }

    // Changing the list tells listeners, as a device plugged in or removed.
    void setInputDevices(const QStringList &names);
    void setInputAccessible(int device, bool accessible);
    void setCaptureTone(double frequencyHz, float amplitude);
    // Captured audio is handed over every `ms` milliseconds (0: every step).
    void setCaptureBurstMs(int ms) { m_burstMs = ms; }
    // The input delivers nothing for its first `ms` milliseconds, as a
    // device that takes long to open.
    void setCaptureOpenDelayMs(int ms) { m_openDelayMs = ms; }
    qreal captureVolume() const { return m_captureVolume; }
    // Makes the running capture fail as a lost device would.
    void failCapture();

    qint64 clockMs() const override;
    qint64 outputLatencyFrames() const override { return 0; }
    QStringList inputDeviceNames() const override { return m_inputs; }
    bool isInputAccessible(int device) const override;
    bool startCapture(int device, qreal volume, CaptureReceiver *receiver) override;
    void setCaptureVolume(qreal volume) override { m_captureVolume = volume; }
    void stopCapture() override;
    bool isCapturing() const override { return m_receiver != nullptr; }

private:
    void captureStep(qint64 frames);

    qint64 m_rendered = 0;
    bool m_keepOutput = false;
    PcmData m_output;
    QStringList m_inputs{QStringLiteral("Virtual input")};
    QSet<int> m_inaccessible;
    double m_toneHz = 440.0;
    float m_toneAmplitude = 0.5f;
    int m_burstMs = 0;
    int m_openDelayMs = 0;
    qint64 m_captureStartClock = 0;
    qreal m_captureVolume = 1.0;
    CaptureReceiver *m_receiver = nullptr;
    qint64 m_captureFrames = 0;
    PcmData m_pending;
    qint64 m_lastBurstClock = 0;
};

} // namespace vezi

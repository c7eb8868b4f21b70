#pragma once

#include "media/Mixer.h"

#include <QObject>
#include <QSet>
#include <QStringList>

namespace vezi {

// Receives captured audio in mix format (float stereo 44.1 kHz), on the
// thread the backend lives in.
class CaptureReceiver
{
public:
    virtual ~CaptureReceiver() = default;
    virtual void captured(const float *interleaved, qint64 frames) = 0;
    // The input stopped by itself (device lost, server gone).
    virtual void captureFailed() = 0;
};

// Where the player's mixer is heard and the recorder's samples come from.
// The output is one stream that stays open for the whole run and renders the
// mixer continuously (silence when nothing plays), so starting a sound costs
// no stream set-up.  Implementations: QtAudioBackend (Qt Multimedia, real
// devices) and VirtualAudioBackend (a clock the tests advance).
class AudioBackend : public QObject
{
    Q_OBJECT
public:
    explicit AudioBackend(QObject *parent = nullptr);
    ~AudioBackend() override;

    Mixer &mixer() { return m_mixer; }
    const Mixer &mixer() const { return m_mixer; }

    // Milliseconds since the backend started, on the backend's own clock.
    virtual qint64 clockMs() const = 0;
    // Frames between the mixer's clock and what is actually heard.
    virtual qint64 outputLatencyFrames() const = 0;

    // Input devices, the system default first.  The list follows the
    // system: inputDevicesChanged() tells when a device came or went.
    virtual QStringList inputDeviceNames() const = 0;
    virtual bool isInputAccessible(int device) const = 0;
    // volume: 0..1.  Only one capture runs at a time.
    virtual bool startCapture(int device, qreal volume, CaptureReceiver *receiver) = 0;
    virtual void setCaptureVolume(qreal volume) = 0;
    virtual void stopCapture() = 0;
    virtual bool isCapturing() const = 0;

    // Clients ask for tick() while they have something in progress.
    void requestTicks(const void *client, bool on);
    bool ticksRequested() const { return !m_tickClients.isEmpty(); }

signals:
    // Regular progress notice (tens of milliseconds apart) while ticks are
    // requested; players look for ended sounds, the recorder reports time.
    void tick();
    // The system's input devices changed (a microphone plugged in or
    // removed); inputDeviceNames() already gives the new list.
    void inputDevicesChanged();

protected:
    virtual void ticksNeeded(bool on) { Q_UNUSED(on); }

private:
    Mixer m_mixer;
    QSet<const void *> m_tickClients;
};

} // namespace vezi

#pragma once

#include "media/AudioBackend.h"
#include "media/AudioFormat.h"
#include "media/SampleRing.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QVector>

#include <memory>

namespace vezi {

class SoundPlay;

// The program's recorder: records one input into memory as float stereo
// 44.1 kHz, reports the time while it records, finalises the recording, plays
// it back through the player's mixer and offers spectrum data of what it
// captures or plays.
//
// Devices are the system's audio inputs, the default one first.  The system
// exposes no mixer lines, so every device has exactly one input channel,
// named after the device; its volume (0..100) is the input stream's volume.
// The list follows the system: inputDevicesChanged() tells that devices came
// or went, and the numbers may now stand for other devices.  A device keeps
// its volume, and stays selected, for as long as it is there.
//
// Status values:
//   0 Idle
//   1 Recording            stopRecording() ends it
//   2 Finalising           the input is still delivering the recorded time;
//                          ends by itself with recordingFinalizationDone
//   4 PlayingRecording     stopRecording() or stopPlayback() ends it
// stopRecorder() brings any state to rest: it calls stopRecording() for
// states 1 and 4; state 2 needs no stop.
//
// Timing: the input may deliver its first data a second or two late and then
// in bursts.  recordingDuration() reports the wall-clock time since the start,
// only while recording.  The stop time fixes the length; finalising waits
// (at most FinalizeTimeoutMs) until the input has delivered the audio up to
// the stop, then cuts the recording there.
//
// recordingFinalizationDone(result) follows every recording exactly once:
//   0 success, 1 nothing was captured, 2 discarded before it was finished,
//   3 the input device failed.
class SoundRecorder : public QObject, private CaptureReceiver
{
    Q_OBJECT
public:
    enum Status { Idle = 0, Recording = 1, Finalising = 2, PlayingRecording = 4 };
    enum FinalizationResult { Finalised = 0, NothingCaptured = 1, Discarded = 2, DeviceFailed = 3 };
    static constexpr int FinalizeTimeoutMs = 4000;
    static constexpr int SpectrumBlock = 2048;

    // Shares the player's backend: records from its inputs, plays through its mixer.
    explicit SoundRecorder(SoundPlay &player, QObject *parent = nullptr);
    ~SoundRecorder() override;

    // Devices and their (single) channel.
    int inputDeviceCount() const;
    QString inputDeviceName(int device) const;
    // 0 when the device can be used (it becomes the selected one), else 1.
    int selectInputDevice(int device);
    int selectedInputDevice() const { return m_device; }
    int inputChannelCount(int device) const;
    QString inputChannelName(int device, int line) const;
    int selectedInputChannel(int device) const;
    // 0 when the device has that channel (its volume may be set), else 1.
    int checkInputChannel(int device, int line) const;
    int inputChannelVolume(int device, int line) const;
    void setInputChannelVolume(int device, int line, int volume);

    // Recording.
    void discardRecordedSound();
    // The recorder is always ready; kept for the callers' sequence.
    void prepareRecorder() {}
    void setRecordingOption(int option) { Q_UNUSED(option); }
    // Recordings are always 44100 Hz, 2 channels.
    void setRecordingFormat() {}
    // Starts recording into memory; 0 on success, 1 for an unknown device or
    // channel, 2 when the input cannot be opened.
    int startRecording(int device, int line);
    int status() const { return m_status; }
    void stopRecording();
    void stopPlayback();
    void stopRecorder();

    // Plays the last recording through the mixer; soundPlaybackDone follows
    // its end or its stop.  Asked while recording or finalising, it plays as
    // soon as the recording is finalised.  False when there is none.
    bool playRecordedSound();

    // The last finalised recording (nullptr when there is none).
    SharedPcm recordedPcm() const { return m_recorded; }
    qint64 recordedFrames() const;
    qint64 recordedDurationMs() const;
    // The recording as a 16-bit PCM WAV image; empty when there is none.
    QByteArray recordedWav() const;

    // Band magnitudes (0..1, see Spectrum.h) of the latest SpectrumBlock
    // samples captured or played back.
    QVector<float> spectrum(int bands) const;

signals:
    // The system's input devices changed; selectedInputDevice() is the
    // selected device's new number (0 when it went away).
    void inputDevicesChanged();
    void recordingDuration(int milliseconds);
    void recordingFinalizationDone(int result);
    void soundPlaybackDone();

private:
    void captured(const float *interleaved, qint64 frames) override;
    void captureFailed() override;
    void onTick();
    void onInputDevicesChanged();
    qint64 capturedFrames() const;
    bool finalisationComplete();
    void finishRecording(int result, bool deferred);
    void startPlayback();
    void updateTicks();

    std::shared_ptr<AudioBackend> m_backend;
    int m_device = 0;
    // The selected device and the one recording, by name: numbers change
    // with the device list.
    QString m_deviceName;
    QString m_captureDevice;
    // Input volumes by device name.
    QHash<QString, int> m_volumes;
    int m_status = Idle;
    PcmData m_capture;
    SharedPcm m_recorded;
    qint64 m_startClock = 0;
    qint64 m_stopClock = 0;
    // Latest possible start of the capture on the backend clock (-1: no data yet).
    qint64 m_captureStart = -1;
    qint64 m_completeSince = -1;
    qint64 m_lastReport = -1;
    bool m_playWhenFinalised = false;
    SampleRing m_ring;
};

} // namespace vezi

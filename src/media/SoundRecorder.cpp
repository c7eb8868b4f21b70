/*
 * Records from an input device into a growing interleaved buffer, keeps the latest mixed-down
 * samples for spectrum display, and plays the result through the mixer's recorder slot. A small
 * state machine runs it: startRecording opens capture (Recording), stopRecording notes the stop
 * time (Finalising), and onTick checks until the input has delivered audio up to the stop or a
 * timeout passes; finishRecording then trims and keeps the sound. The backend calls captured()
 * with each delivery, which also narrows the estimate of when capture really began. Ticks are
 * requested only while the state is not Idle.
 */
#include "media/SoundRecorder.h"

#include "media/SoundPlay.h"
#include "media/Spectrum.h"
#include "media/WavImage.h"

#include <QMetaObject>

#include <algorithm>

namespace vezi {

namespace {
// recordingDuration is emitted at most once per this many milliseconds.
constexpr int ReportEveryMs = 50;
// The input may stop this close to the stop time and still count as complete.
constexpr qint64 CompletionSlackFrames = MixFormat::SampleRate / 100;
// How long the estimate must keep saying "complete" when it rests on the
// estimated start of the capture rather than on the press.
constexpr qint64 SettleMs = 200;
} // namespace

SoundRecorder::SoundRecorder(SoundPlay &player, QObject *parent)
    : QObject(parent), m_backend(player.sharedBackend())
{
    connect(m_backend.get(), &AudioBackend::tick, this, &SoundRecorder::onTick);
    connect(m_backend.get(), &AudioBackend::inputDevicesChanged, this, &SoundRecorder::onInputDevicesChanged);
    // The name is remembered so the same device can be found again after the input list changes.
    m_deviceName = inputDeviceName(0);
    // The ring is handed to the mixer as the recorder slot's tap, so spectrum() can show playback
    // as well as capture.
    m_backend->mixer().setTap(Mixer::RecorderSlot, &m_ring);
}

SoundRecorder::~SoundRecorder()
{
    if (m_status == Recording || m_status == Finalising)
        m_backend->stopCapture();
    Mixer &mixer = m_backend->mixer();
    mixer.setTap(Mixer::RecorderSlot, nullptr);
    mixer.unload(Mixer::RecorderSlot);
    m_backend->requestTicks(this, false);
}

int SoundRecorder::inputDeviceCount() const
{
    return int(m_backend->inputDeviceNames().size());
}

QString SoundRecorder::inputDeviceName(int device) const
{
    return m_backend->inputDeviceNames().value(device);
}

int SoundRecorder::selectInputDevice(int device)
{
    // Returns 1 when the device cannot be used, 0 on success.
    if (!m_backend->isInputAccessible(device))
        return 1;
    m_device = device;
    m_deviceName = inputDeviceName(device);
    return 0;
}

void SoundRecorder::onInputDevicesChanged()
{
    // Example: if the remembered name moved from index 2 to 1, m_device becomes 1; if it vanished,
    // device 0 and its name are taken.
    const int kept = int(m_backend->inputDeviceNames().indexOf(m_deviceName));
    m_device = std::max(0, kept);
    if (kept < 0)
        m_deviceName = inputDeviceName(0);
    emit inputDevicesChanged();
}

int SoundRecorder::inputChannelCount(int device) const
{
    return device >= 0 && device < inputDeviceCount() ? 1 : 0;
}

QString SoundRecorder::inputChannelName(int device, int line) const
{
    return line == 0 ? inputDeviceName(device) : QString();
}

int SoundRecorder::selectedInputChannel(int device) const
{
    Q_UNUSED(device);
    return 0;
}

int SoundRecorder::checkInputChannel(int device, int line) const
{
    return line == 0 && device >= 0 && device < inputDeviceCount() ? 0 : 1;
}

int SoundRecorder::inputChannelVolume(int device, int line) const
{
    if (checkInputChannel(device, line) != 0)
        return 0;
    // Volumes are kept per device name, defaulting to 100.
    return m_volumes.value(inputDeviceName(device), 100);
}

void SoundRecorder::setInputChannelVolume(int device, int line, int volume)
{
    if (checkInputChannel(device, line) != 0)
        return;
    volume = std::clamp(volume, 0, 100);
    const QString name = inputDeviceName(device);
    m_volumes.insert(name, volume);
    // A change is applied live only when the capture running now is on that device.
    if ((m_status == Recording || m_status == Finalising) && name == m_captureDevice)
        m_backend->setCaptureVolume(volume / 100.0);
}

void SoundRecorder::discardRecordedSound()
{
    if (m_status == Recording || m_status == Finalising) {
        m_playWhenFinalised = false;
        // Deferred, so recordingFinalizationDone(Discarded) arrives after this call returns.
        finishRecording(Discarded, true);
    } else if (m_status == PlayingRecording) {
        stopPlayback();
    }
    m_recorded.reset();
    m_backend->mixer().unload(Mixer::RecorderSlot);
}

int SoundRecorder::startRecording(int device, int line)
{
    // Returns 1 for a bad device or line, 2 when capture fails to open, 0 on success.
    if (checkInputChannel(device, line) != 0 || !m_backend->isInputAccessible(device))
        return 1;
    if (m_status == Recording || m_status == Finalising)
        finishRecording(Discarded, true);
    else if (m_status == PlayingRecording)
        stopPlayback();
    m_capture.clear();
    m_ring.clear();
    // -1 marks the capture-start estimate and the settle time as not yet known.
    m_captureStart = -1;
    m_completeSince = -1;
    m_playWhenFinalised = false;
    m_startClock = m_backend->clockMs();
    m_lastReport = -1;
    m_device = device;
    m_deviceName = inputDeviceName(device);
    // Remembers which device this capture uses, so volume changes can be matched to it.
    m_captureDevice = m_deviceName;
    if (!m_backend->startCapture(device, m_volumes.value(m_deviceName, 100) / 100.0, this))
        return 2;
    m_status = Recording;
    updateTicks();
    return 0;
}

void SoundRecorder::stopRecording()
{
    if (m_status == Recording) {
        m_stopClock = m_backend->clockMs();
        // Capture stays open while finalising, to collect audio that arrives late.
        m_status = Finalising;
    } else if (m_status == PlayingRecording) {
        stopPlayback();
    }
}

void SoundRecorder::stopPlayback()
{
    if (m_status != PlayingRecording)
        return;
    m_backend->mixer().stop(Mixer::RecorderSlot);
    m_status = Idle;
    updateTicks();
    // Queued, so soundPlaybackDone arrives after the call that stopped playback has returned.
    QMetaObject::invokeMethod(this, [this] { emit soundPlaybackDone(); }, Qt::QueuedConnection);
}

void SoundRecorder::stopRecorder()
{
    switch (m_status) {
    case Recording:
    case PlayingRecording:
        stopRecording();
        break;
    default:
        break;
    }
}

bool SoundRecorder::playRecordedSound()
{
    if (m_status == Recording)
        stopRecording();
    if (m_status == Finalising) {
        // The request is remembered and carried out by finishRecording once the sound is kept.
        m_playWhenFinalised = true;
        return true;
    }
    if (!m_recorded)
        return false;
    if (m_status == PlayingRecording)
        stopPlayback();
    startPlayback();
    return true;
}

void SoundRecorder::startPlayback()
{
    Mixer &mixer = m_backend->mixer();
    mixer.load(Mixer::RecorderSlot, m_recorded);
    mixer.setGain(Mixer::RecorderSlot, 1.0f);
    mixer.setTempo(Mixer::RecorderSlot, 1.0);
    // The ring is cleared so the spectrum shows only the playback.
    m_ring.clear();
    if (mixer.start(Mixer::RecorderSlot)) {
        m_status = PlayingRecording;
        updateTicks();
    }
}

qint64 SoundRecorder::recordedFrames() const
{
    return m_recorded ? m_recorded->size() / MixFormat::Channels : 0;
}

qint64 SoundRecorder::recordedDurationMs() const
{
    return MixFormat::framesToMs(recordedFrames());
}

QByteArray SoundRecorder::recordedWav() const
{
    if (!m_recorded)
        return {};
    return encodeWav16(*m_recorded, MixFormat::SampleRate, MixFormat::Channels);
}

QVector<float> SoundRecorder::spectrum(int bands) const
{
    return spectrumBands(m_ring.latest(SpectrumBlock), bands);
}

void SoundRecorder::captured(const float *interleaved, qint64 frames)
{
    if (m_status != Recording && m_status != Finalising)
        return;
    const qsizetype old = m_capture.size();
    m_capture.resize(old + frames * MixFormat::Channels);
    std::copy(interleaved, interleaved + frames * MixFormat::Channels, m_capture.begin() + old);
    // Audio cannot arrive before it was captured: each delivery bounds the
    // moment the capture began from above.
    const qint64 bound = std::max(m_startClock, m_backend->clockMs()
                                                    - MixFormat::framesToMs(capturedFrames()));
    m_captureStart = m_captureStart < 0 ? bound : std::min(m_captureStart, bound);
    m_ring.pushStereo(interleaved, frames);
}

void SoundRecorder::captureFailed()
{
    if (m_status != Recording && m_status != Finalising)
        return;
    m_playWhenFinalised = false;
    finishRecording(DeviceFailed, true);
}

void SoundRecorder::onTick()
{
    switch (m_status) {
    case Recording: {
        const qint64 elapsed = m_backend->clockMs() - m_startClock;
        if (m_lastReport < 0 || elapsed - m_lastReport >= ReportEveryMs) {
            m_lastReport = elapsed;
            emit recordingDuration(int(elapsed));
        }
        break;
    }
    case Finalising:
        // Ends when the input has caught up or when FinalizeTimeoutMs has passed since the stop,
        // whichever comes first.
        if (finalisationComplete() || m_backend->clockMs() - m_stopClock >= FinalizeTimeoutMs)
            finishRecording(m_capture.isEmpty() ? NothingCaptured : Finalised, false);
        break;
    case PlayingRecording:
        // Playback counts as done only after the output latency has also played out.
        if (m_backend->mixer().takeFinished(Mixer::RecorderSlot, m_backend->outputLatencyFrames())) {
            m_status = Idle;
            updateTicks();
            emit soundPlaybackDone();
        }
        break;
    default:
        // Nothing is running, so this drops the tick request.
        updateTicks();
        break;
    }
}

qint64 SoundRecorder::capturedFrames() const
{
    return m_capture.size() / MixFormat::Channels;
}

// Has the input delivered the audio up to the stop time?  Surely so when it
// holds the whole time since the press.  An input that opened late holds
// less; then the time since the estimated start of the capture counts, once
// that estimate has stood for a moment (a burst may be arriving in pieces,
// and only its last piece makes the estimate exact).
bool SoundRecorder::finalisationComplete()
{
    // Example: for a 3000 ms press, 2990 ms of audio plus the 10 ms slack counts as complete.
    const qint64 captured = capturedFrames() + CompletionSlackFrames;
    if (captured >= MixFormat::msToFrames(m_stopClock - m_startClock))
        return true;
    const qint64 now = m_backend->clockMs();
    // With no estimate, an estimate at or after the stop, or too little audio since the estimate,
    // the settle time starts over.
    if (m_captureStart < 0 || m_captureStart >= m_stopClock
        || captured < MixFormat::msToFrames(m_stopClock - m_captureStart)) {
        m_completeSince = -1;
        return false;
    }
    if (m_completeSince < 0)
        m_completeSince = now;
    // The estimate must hold for SettleMs before the recording is taken as complete.
    return now - m_completeSince >= SettleMs;
}

void SoundRecorder::finishRecording(int result, bool deferred)
{
    // On DeviceFailed the capture is not stopped from here.
    if (result != DeviceFailed)
        m_backend->stopCapture();
    if (result == Finalised) {
        // Cut what was captured after the stop.
        const qint64 captureStart = m_captureStart < 0 ? m_startClock : m_captureStart;
        // Example: stop at 5000 ms and capture start at 1200 ms keeps 3800 ms of frames; anything
        // after is cut.
        const qint64 keep = MixFormat::msToFrames(std::max<qint64>(0, m_stopClock - captureStart));
        if (m_capture.size() > keep * MixFormat::Channels)
            m_capture.resize(keep * MixFormat::Channels);
        if (m_capture.isEmpty())
            result = NothingCaptured;
    }
    if (result == Finalised)
        m_recorded = std::make_shared<const PcmData>(std::exchange(m_capture, {}));
    else
        m_capture.clear();
    // Status becomes Idle before the notice, so a slot sees Idle and may start again.
    m_status = Idle;
    const bool play = m_playWhenFinalised && result == Finalised;
    m_playWhenFinalised = false;
    // Calls from user actions defer the notice until after they return; the tick path emits it at
    // once.
    if (deferred) {
        QMetaObject::invokeMethod(
            this, [this, result] { emit recordingFinalizationDone(result); }, Qt::QueuedConnection);
    } else {
        emit recordingFinalizationDone(result);
    }
    // A slot run by an immediate notice may already have changed the state, so playback starts
    // only if still Idle.
    if (play && m_status == Idle && m_recorded)
        startPlayback();
    updateTicks();
}

void SoundRecorder::updateTicks()
{
    m_backend->requestTicks(this, m_status != Idle);
}

} // namespace vezi

/*
 * Drives the mixer by hand instead of by a device. advanceFrames renders in slices of at most
 * StepFrames, optionally keeps what was rendered, moves the frame counter on, then runs the
 * capture side for the same slice and emits tick(). clockMs is derived from the frames rendered,
 * so the open delay and burst timing follow advance calls, not wall time. After a successful
 * startCapture, each slice synthesizes a sine tone at the set frequency, scaled by the capture
 * volume and written to both channels. The samples are held in m_pending until a burst is due.
 */
#include "media/VirtualAudioBackend.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vezi {

VirtualAudioBackend::VirtualAudioBackend(QObject *parent) : AudioBackend(parent) {}

void VirtualAudioBackend::advanceMs(qint64 ms)
{
    advanceFrames(MixFormat::msToFrames(ms));
}

void VirtualAudioBackend::advanceFrames(qint64 frames)
{
    // One buffer is reused for every slice. A shorter last slice renders into its front, so only n
    // frames' worth of samples is copied out.
    PcmData block(StepFrames * MixFormat::Channels);
    while (frames > 0) {
        const qint64 n = std::min(frames, StepFrames);
        mixer().render(block.data(), n);
        if (m_keepOutput)
            m_output.append(block.mid(0, n * MixFormat::Channels));
        m_rendered += n;
        frames -= n;
        // Capture runs after m_rendered has moved, so clockMs already includes this slice when the
        // delay and burst checks compare against it.
        captureStep(n);
        emit tick();
    }
}

void VirtualAudioBackend::setKeepOutput(bool keep)
{
    m_keepOutput = keep;
}

void VirtualAudioBackend::setInputDevices(const QStringList &names)
{
    if (names == m_inputs)
        return;
    m_inputs = names;
    emit inputDevicesChanged();
}

void VirtualAudioBackend::setInputAccessible(int device, bool accessible)
{
    if (accessible)
        m_inaccessible.remove(device);
    else
        m_inaccessible.insert(device);
}

void VirtualAudioBackend::setCaptureTone(double frequencyHz, float amplitude)
{
    m_toneHz = frequencyHz;
    m_toneAmplitude = amplitude;
}

void VirtualAudioBackend::failCapture()
{
    // The receiver is cleared before the callback, so isCapturing is false inside captureFailed,
    // and a startCapture made from there is not wiped afterwards.
    if (CaptureReceiver *receiver = m_receiver) {
        m_receiver = nullptr;
        receiver->captureFailed();
    }
}

qint64 VirtualAudioBackend::clockMs() const
{
    return MixFormat::framesToMs(m_rendered);
}

bool VirtualAudioBackend::isInputAccessible(int device) const
{
    // The index is checked against the current list, so an index past a shortened list is
    // inaccessible even if it was never marked.
    return device >= 0 && device < m_inputs.size() && !m_inaccessible.contains(device);
}

bool VirtualAudioBackend::startCapture(int device, qreal volume, CaptureReceiver *receiver)
{
    if (!receiver || !isInputAccessible(device))
        return false;
    m_receiver = receiver;
    m_captureVolume = volume;
    m_captureFrames = 0;
    m_pending.clear();
    m_lastBurstClock = clockMs();
    m_captureStartClock = clockMs();
    return true;
}

void VirtualAudioBackend::stopCapture()
{
    m_receiver = nullptr;
    m_pending.clear();
}

void VirtualAudioBackend::captureStep(qint64 frames)
{
    // Nothing is synthesized or buffered until more than m_openDelayMs of clock has passed since
    // startCapture.
    if (!m_receiver || clockMs() - m_captureStartClock <= m_openDelayMs)
        return;
    const double step = 2.0 * std::numbers::pi * m_toneHz / MixFormat::SampleRate;
    const float amplitude = m_toneAmplitude * float(m_captureVolume);
    for (qint64 f = 0; f < frames; ++f) {
        // The phase counts from m_captureFrames, so the sine continues without a jump across steps
        // and bursts.
        const float v = amplitude * float(std::sin(step * double(m_captureFrames + f)));
        m_pending.append(v);
        m_pending.append(v);
    }
    m_captureFrames += frames;
    // With m_burstMs 0, every step delivers. Otherwise, with 50 ms bursts and 10 ms steps, the
    // fifth step after the last delivery hands over all five steps at once.
    if (m_burstMs > 0 && clockMs() - m_lastBurstClock < m_burstMs)
        return;
    m_lastBurstClock = clockMs();
    // m_pending is emptied before the call, so a receiver that calls back into the backend starts
    // from a fresh buffer.
    const PcmData burst = std::exchange(m_pending, {});
    m_receiver->captured(burst.constData(), burst.size() / MixFormat::Channels);
}

} // namespace vezi

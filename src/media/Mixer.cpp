/*
 * Mixes the slots' sounds into one float stereo stream, guarded by a single mutex. The interface
 * loads, starts, stops and tunes slots, while the output thread calls render(). render() pulls
 * each playing slot's frames through renderSlot, applies the gain, feeds the tap and sums the
 * result. A slot whose tempo is not 1.0 runs through a SoundTouch stretcher that is fed in small
 * blocks. When a source runs dry, render records the clock at its last frame, and takeFinished
 * later compares that value with the clock.
 */
#include "media/Mixer.h"

#include "media/SampleRing.h"

#include <SoundTouch.h>

#include <algorithm>
#include <cstring>

namespace vezi {

namespace {
// Frames handed to the stretcher on each refill when it has too few ready: 1024 frames, about 23
// ms at 44.1 kHz.
constexpr qint64 StretchFeedFrames = 1024;
}

Mixer::Mixer() = default;
Mixer::~Mixer() = default;

// Gain, tempo and tap stay as set; only the sound and its play state are replaced.
void Mixer::load(int slot, SharedPcm pcm)
{
    if (!valid(slot))
        return;
    QMutexLocker lock(&m_mutex);
    Slot &s = m_slots[slot];
    s.pcm = std::move(pcm);
    s.playing = false;
    s.ended = false;
    s.position = 0;
    s.produced = 0;
    s.stretch.reset();
}

void Mixer::unload(int slot)
{
    load(slot, nullptr);
}

SharedPcm Mixer::sound(int slot) const
{
    if (!valid(slot))
        return nullptr;
    QMutexLocker lock(&m_mutex);
    return m_slots[slot].pcm;
}

bool Mixer::start(int slot)
{
    if (!valid(slot))
        return false;
    QMutexLocker lock(&m_mutex);
    Slot &s = m_slots[slot];
    if (!s.pcm || s.pcm->isEmpty())
        return false;
    s.position = 0;
    s.produced = 0;
    s.ended = false;
    s.playing = true;
    s.stretch.reset();
    if (s.tempo != 1.0)
        makeStretch(s);
    return true;
}

bool Mixer::stop(int slot)
{
    if (!valid(slot))
        return false;
    QMutexLocker lock(&m_mutex);
    Slot &s = m_slots[slot];
    const bool wasPlaying = s.playing;
    s.playing = false;
    // Clearing ended keeps takeFinished from reporting the end of a play that was stopped.
    s.ended = false;
    s.stretch.reset();
    return wasPlaying;
}

bool Mixer::isPlaying(int slot) const
{
    if (!valid(slot))
        return false;
    QMutexLocker lock(&m_mutex);
    return m_slots[slot].playing;
}

bool Mixer::takeFinished(int slot, qint64 latencyFrames)
{
    if (!valid(slot))
        return false;
    QMutexLocker lock(&m_mutex);
    Slot &s = m_slots[slot];
    // Example: the last frame ends at clock 44200 and the latency is 6615 frames, so the end is
    // reported once the clock reaches 50815.
    if (!s.playing || !s.ended || m_clock < s.endClock + latencyFrames)
        return false;
    s.playing = false;
    s.ended = false;
    s.stretch.reset();
    return true;
}

void Mixer::setGain(int slot, float gain)
{
    if (!valid(slot))
        return;
    QMutexLocker lock(&m_mutex);
    m_slots[slot].gain = std::max(gain, 0.0f);
}

void Mixer::setTempo(int slot, double ratio)
{
    if (!valid(slot) || ratio <= 0)
        return;
    QMutexLocker lock(&m_mutex);
    Slot &s = m_slots[slot];
    s.tempo = ratio;
    if (s.stretch)
        s.stretch->setTempo(ratio);
    else if (s.playing && !s.ended && ratio != 1.0)
        makeStretch(s);
}

qint64 Mixer::sourcePosition(int slot) const
{
    if (!valid(slot))
        return 0;
    QMutexLocker lock(&m_mutex);
    return m_slots[slot].position;
}

qint64 Mixer::outputFrames(int slot) const
{
    if (!valid(slot))
        return 0;
    QMutexLocker lock(&m_mutex);
    return m_slots[slot].produced;
}

void Mixer::setTap(int slot, SampleRing *ring)
{
    if (!valid(slot))
        return;
    QMutexLocker lock(&m_mutex);
    m_slots[slot].tap = ring;
}

qint64 Mixer::clockFrames() const
{
    QMutexLocker lock(&m_mutex);
    return m_clock;
}

void Mixer::makeStretch(Slot &slot)
{
    slot.stretch = std::make_unique<soundtouch::SoundTouch>();
    slot.stretch->setSampleRate(MixFormat::SampleRate);
    slot.stretch->setChannels(MixFormat::Channels);
    slot.stretch->setTempo(slot.tempo);
    slot.stretchFlushed = false;
}

qint64 Mixer::renderSlot(Slot &s, float *dst, qint64 frames)
{
    const qint64 total = s.pcm->size() / MixFormat::Channels;
    const float *src = s.pcm->constData();
    if (!s.stretch) {
        // Example: a 1000-frame sound at position 900 with 256 frames asked copies 100 frames and
        // the slot ends; render ignores the rest of the block.
        const qint64 n = std::clamp<qint64>(total - s.position, 0, frames);
        std::memcpy(dst, src + s.position * MixFormat::Channels,
                    size_t(n * MixFormat::Channels) * sizeof(float));
        s.position += n;
        if (s.position >= total)
            s.ended = true;
        return n;
    }
    qint64 got = 0;
    while (got < frames) {
        got += s.stretch->receiveSamples(dst + got * MixFormat::Channels, uint(frames - got));
        // After the flush the loop stops at the first receive, so the stretcher's tail comes out
        // over later render calls.
        if (got >= frames || s.stretchFlushed)
            break;
        if (s.position < total) {
            const qint64 feed = std::min(StretchFeedFrames, total - s.position);
            s.stretch->putSamples(src + s.position * MixFormat::Channels, uint(feed));
            s.position += feed;
        } else {
            s.stretch->flush();
            s.stretchFlushed = true;
        }
    }
    if (s.stretchFlushed && s.stretch->numSamples() == 0)
        s.ended = true;
    return got;
}

void Mixer::render(float *out, qint64 frames)
{
    QMutexLocker lock(&m_mutex);
    const size_t samples = size_t(frames * MixFormat::Channels);
    // The block starts silent, so a slot that falls short, or no slot at all, leaves zeros.
    std::fill(out, out + samples, 0.0f);
    if (m_scratch.size() < samples)
        m_scratch.resize(samples);
    for (Slot &s : m_slots) {
        if (!s.playing || s.ended || !s.pcm)
            continue;
        const qint64 n = renderSlot(s, m_scratch.data(), frames);
        const size_t count = size_t(n * MixFormat::Channels);
        for (size_t i = 0; i < count; ++i) {
            m_scratch[i] *= s.gain;
            out[i] += m_scratch[i];
        }
        if (s.tap && n > 0)
            s.tap->pushStereo(m_scratch.data(), n);
        s.produced += n;
        if (s.ended)
            s.endClock = m_clock + n;
    }
    for (size_t i = 0; i < samples; ++i)
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
    m_clock += frames;
}

} // namespace vezi

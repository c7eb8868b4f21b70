#pragma once

#include "media/AudioFormat.h"

#include <QMutex>

#include <array>
#include <memory>
#include <vector>

namespace soundtouch {
class SoundTouch;
}

namespace vezi {

class SampleRing;

// Mixes up to SlotCount sounds into one output stream in mix format.  Slots
// 0..3 are the player's channels, slot 4 plays the recorder's recording.
// The output side calls render() (from whatever thread the output runs on);
// the rest is called from the user interface.  The mixer's clock is the
// number of frames rendered so far.
//
// A sound that runs out keeps its slot "playing" until takeFinished() sees
// that the output has rendered its last frame plus the output's latency;
// that call reports the end exactly once.  stop() ends a play at once.
class Mixer
{
public:
    static constexpr int SlotCount = 5;
    static constexpr int RecorderSlot = 4;

    Mixer();
    ~Mixer();
    Mixer(const Mixer &) = delete;
    Mixer &operator=(const Mixer &) = delete;

    // Loading stops the slot without reporting an end.
    void load(int slot, SharedPcm pcm);
    void unload(int slot);
    SharedPcm sound(int slot) const;

    // Starts the loaded sound from its beginning.  False when none is loaded.
    bool start(int slot);
    // Ends a play; true when the slot was playing.
    bool stop(int slot);
    bool isPlaying(int slot) const;
    // True once per play, when the output has played the sound's last frame.
    bool takeFinished(int slot, qint64 latencyFrames);

    void setGain(int slot, float gain);
    // 1.0 is normal speed, 0.5 takes twice as long; the pitch stays.
    void setTempo(int slot, double ratio);
    // Frames of the loaded sound consumed by the current play.
    qint64 sourcePosition(int slot) const;
    // Frames the current (or last) play has put into the output.
    qint64 outputFrames(int slot) const;
    // Receives what the slot plays (after gain), for displays.
    void setTap(int slot, SampleRing *ring);

    // Writes `frames` interleaved stereo frames to out and advances the clock.
    void render(float *out, qint64 frames);
    qint64 clockFrames() const;

private:
    struct Slot
    {
        SharedPcm pcm;
        qint64 position = 0;
        qint64 produced = 0;
        bool playing = false;
        bool ended = false;
        qint64 endClock = 0;
        float gain = 1.0f;
        double tempo = 1.0;
        std::unique_ptr<soundtouch::SoundTouch> stretch;
        bool stretchFlushed = false;
        SampleRing *tap = nullptr;
    };

    static bool valid(int slot) { return slot >= 0 && slot < SlotCount; }
    void makeStretch(Slot &slot);
    qint64 renderSlot(Slot &slot, float *dst, qint64 frames);

    mutable QMutex m_mutex;
    std::array<Slot, SlotCount> m_slots;
    std::vector<float> m_scratch;
    qint64 m_clock = 0;
};

} // namespace vezi

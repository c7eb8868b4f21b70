#pragma once

#include <QVector>

#include <memory>

namespace vezi {

// Every sound the player mixes, and every recording, is held as interleaved
// 32-bit float stereo at 44.1 kHz ("mix format"); samples are in -1..1.
namespace MixFormat {
inline constexpr int SampleRate = 44100;
inline constexpr int Channels = 2;

inline constexpr qint64 framesToMs(qint64 frames) { return frames * 1000 / SampleRate; }
inline constexpr qint64 msToFrames(qint64 ms) { return ms * SampleRate / 1000; }
} // namespace MixFormat

// A decoded sound in mix format, shared read-only between the player, the
// mixer and the recorder.
using PcmData = QVector<float>;
using SharedPcm = std::shared_ptr<const PcmData>;

// Errors of the audio file reader and writer (lastError()); 0 means none.
enum AudioError : int {
    AudioNoError = 0,
    AudioOpenFailed = 1,        // missing or unreadable file
    AudioUnsupportedFormat = 2, // empty, unknown or undecodable content
    AudioDecodeFailed = 3,      // the content broke off while decoding
    AudioBadFormat = 4,         // an output or input format the encoder refuses
    AudioWriteFailed = 5,       // the output file could not be written
    AudioNotOpen = 6,           // the call needs an open file
};

} // namespace vezi

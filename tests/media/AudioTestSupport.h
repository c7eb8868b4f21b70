/*
 * Helpers that build reference audio and measure decoded audio, so a test can compare what it
 * wrote with what it read back. tone() fills an interleaved float buffer, writeSndfile() encodes
 * it, readBytes and writeBytes move raw file bytes, and dominantFrequency, peakOf and rmsOf
 * measure samples.
 */
#pragma once

// Fixture helpers shared by the audio tests: tones generated in memory and
// written with libsndfile (an encoder independent of the code under test).

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QVector>

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vezi::test {

inline QVector<float> tone(int rate, int channels, double seconds, double hz = 440.0,
                           float amplitude = 0.5f)
{
    // The frame count is rounded to the nearest frame, e.g. 8000 Hz for 0.25 s gives 2000 frames;
    // every channel of a frame gets the same value.
    const qint64 frames = qint64(std::llround(rate * seconds));
    QVector<float> out(frames * channels);
    for (qint64 f = 0; f < frames; ++f) {
        const float v = amplitude * float(std::sin(2.0 * std::numbers::pi * hz * double(f) / rate));
        for (int c = 0; c < channels; ++c)
            out[f * channels + c] = v;
    }
    return out;
}

// format: e.g. SF_FORMAT_WAV | SF_FORMAT_PCM_16.
inline bool writeSndfile(const QString &path, int format, const QVector<float> &samples, int rate,
                         int channels)
{
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE *file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (!file)
        return false;
    // samples holds frames × channels interleaved values. Success needs every frame written, and
    // the file is closed either way.
    const sf_count_t frames = samples.size() / channels;
    const bool ok = sf_writef_float(file, samples.constData(), frames) == frames;
    sf_close(file);
    return ok;
}

inline bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // Returns false if the file cannot be opened or the write is short.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline QByteArray readBytes(const QString &path)
{
    QFile file(path);
    // An unreadable file gives an empty array, the same as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Frequency of channel 0 counted by upward zero crossings.
inline double dominantFrequency(const QVector<float> &samples, int channels, int rate)
{
    const qint64 frames = samples.size() / channels;
    if (frames < 2)
        return 0;
    qint64 crossings = 0;
    // Counts whole periods between the first and last upward crossings: 11 crossings spanning 1000
    // frames at 44100 Hz give 10 × 44100 / 1000 = 441 Hz. Fewer than two crossings give 0.
    qint64 first = -1;
    qint64 last = -1;
    for (qint64 f = 1; f < frames; ++f) {
        if (samples[(f - 1) * channels] < 0 && samples[f * channels] >= 0) {
            if (first < 0)
                first = f;
            last = f;
            ++crossings;
        }
    }
    if (crossings < 2)
        return 0;
    return double(crossings - 1) * rate / double(last - first);
}

inline float peakOf(const QVector<float> &samples)
{
    float peak = 0;
    for (float s : samples)
        peak = std::max(peak, std::abs(s));
    return peak;
}

inline double rmsOf(const QVector<float> &samples)
{
    if (samples.isEmpty())
        return 0;
    double sum = 0;
    for (float s : samples)
        sum += double(s) * s;
    return std::sqrt(sum / samples.size());
}

} // namespace vezi::test

#pragma once

#include <QMutex>
#include <QVector>

namespace vezi {

// The latest samples of a stream, mixed down to mono, for level and spectrum
// displays.  Written from the audio side, read from the user interface; safe
// across threads.
class SampleRing
{
public:
    explicit SampleRing(int capacity = 4096);

    void pushStereo(const float *interleaved, qint64 frames);
    // The newest `count` samples, oldest first; zeros where nothing was written.
    QVector<float> latest(int count) const;
    void clear();

private:
    mutable QMutex m_mutex;
    QVector<float> m_data;
    qint64 m_written = 0;
};

} // namespace vezi

/*
 * Keeps a fixed-size ring of mono samples, each the average of one stereo pair, behind a mutex so
 * the audio side and the interface can use it from different threads. m_written counts stored
 * samples and, modulo the ring size, gives the next slot.
 */
#include "media/SampleRing.h"

#include <algorithm>

namespace vezi {

SampleRing::SampleRing(int capacity) : m_data(std::max(capacity, 1), 0.0f) {}

void SampleRing::pushStereo(const float *interleaved, qint64 frames)
{
    QMutexLocker lock(&m_mutex);
    const qint64 size = m_data.size();
    // Only the last `size` frames can survive.
    const qint64 skip = std::max<qint64>(0, frames - size);
    for (qint64 f = skip; f < frames; ++f) {
        m_data[(m_written + f - skip) % size] = 0.5f * (interleaved[f * 2] + interleaved[f * 2 + 1]);
    }
    m_written += frames - skip;
}

QVector<float> SampleRing::latest(int count) const
{
    QMutexLocker lock(&m_mutex);
    const qint64 size = m_data.size();
    count = int(std::clamp<qint64>(count, 0, size));
    QVector<float> out(count, 0.0f);
    // Before the ring has filled, only m_written samples are real; they go at the end of the
    // output and the front stays zero.
    const qint64 available = std::min<qint64>(m_written, count);
    for (qint64 i = 0; i < available; ++i)
        out[count - available + i] = m_data[(m_written - available + i) % size];
    return out;
}

void SampleRing::clear()
{
    QMutexLocker lock(&m_mutex);
    std::fill(m_data.begin(), m_data.end(), 0.0f);
    m_written = 0;
}

} // namespace vezi

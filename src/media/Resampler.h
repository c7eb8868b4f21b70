#pragma once

#include <QVector>

struct soxr;

namespace vezi {

// Streaming sample-rate conversion of interleaved float audio (libsoxr, high
// quality).  Feed blocks with process(); flush() returns the tail held back
// by the filter at the end of a stream.
class Resampler
{
public:
    Resampler(int inputRate, int outputRate, int channels);
    ~Resampler();
    Resampler(const Resampler &) = delete;
    Resampler &operator=(const Resampler &) = delete;

    bool isValid() const { return m_soxr != nullptr; }
    int inputRate() const { return m_inputRate; }
    int outputRate() const { return m_outputRate; }
    int channels() const { return m_channels; }

    // frames: number of interleaved frames at data.
    QVector<float> process(const float *data, qint64 frames);
    QVector<float> flush();

    // Converts a whole buffer in one go.
    static QVector<float> convert(const QVector<float> &interleaved, int channels,
                                  int inputRate, int outputRate);

private:
    QVector<float> run(const float *data, qint64 frames);

    soxr *m_soxr = nullptr;
    int m_inputRate;
    int m_outputRate;
    int m_channels;
};

} // namespace vezi

/*
 * Wraps a libsoxr stream that converts interleaved 32-bit float audio at high quality. process()
 * feeds a block and flush() drains the tail the filter holds back; both go through run(), which
 * keeps calling soxr_process until all input is taken and a pass no longer fills its output.
 * convert() builds a one-off resampler for a whole buffer.
 */
#include "media/Resampler.h"

#include <soxr.h>

#include <algorithm>
#include <cmath>

namespace vezi {

Resampler::Resampler(int inputRate, int outputRate, int channels)
    : m_inputRate(inputRate), m_outputRate(outputRate), m_channels(channels)
{
    // Bad rates or channel counts leave m_soxr null, so isValid() is false and process() and
    // flush() return empty vectors.
    if (inputRate <= 0 || outputRate <= 0 || channels <= 0)
        return;
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    soxr_error_t error = nullptr;
    m_soxr = soxr_create(inputRate, outputRate, unsigned(channels), &error, &io, &quality,
                         nullptr);
    // On a creation error the handle is released and nulled, so the object stays inert rather than
    // half-made.
    if (error) {
        soxr_delete(m_soxr);
        m_soxr = nullptr;
    }
}

Resampler::~Resampler()
{
    soxr_delete(m_soxr);
}

QVector<float> Resampler::process(const float *data, qint64 frames)
{
    if (frames <= 0)
        return {};
    return run(data, frames);
}

QVector<float> Resampler::flush()
{
    return run(nullptr, 0);
}

QVector<float> Resampler::run(const float *data, qint64 frames)
{
    QVector<float> out;
    if (!m_soxr)
        return out;
    const double ratio = double(m_outputRate) / double(m_inputRate);
    // Room for this block plus what the filter may still hold back.
    const qint64 room = qint64(std::ceil(double(frames) * ratio)) + 1024;
    qint64 produced = 0;
    const bool flushing = (data == nullptr);
    qint64 consumedTotal = 0;
    for (;;) {
        // The buffer grows by room frames each pass, keeping earlier output and letting this pass
        // write after it.
        out.resize((produced + room) * m_channels);
        size_t inDone = 0;
        size_t outDone = 0;
        // While flushing, null input of length 0 asks soxr to drain what it holds.
        const float *in = flushing ? nullptr : data + consumedTotal * m_channels;
        const size_t inLen = flushing ? 0 : size_t(frames - consumedTotal);
        soxr_error_t error = soxr_process(m_soxr, in, inLen, &inDone,
                                          out.data() + produced * m_channels,
                                          size_t(room), &outDone);
        // On error the frames produced so far are still returned.
        if (error)
            break;
        consumedTotal += qint64(inDone);
        produced += qint64(outDone);
        // Done when all input was taken and the output was not full.
        const bool allIn = flushing || consumedTotal >= frames;
        // A full output buffer may mean soxr has more to give, so the loop runs again even after
        // all input is in.
        if (allIn && qint64(outDone) < room)
            break;
    }
    out.resize(produced * m_channels);
    return out;
}

QVector<float> Resampler::convert(const QVector<float> &interleaved, int channels,
                                  int inputRate, int outputRate)
{
    // Equal rates return the input as is, without building a resampler.
    if (inputRate == outputRate)
        return interleaved;
    Resampler resampler(inputRate, outputRate, channels);
    if (!resampler.isValid() || channels <= 0)
        return {};
    // Integer division drops a trailing partial frame.
    QVector<float> out = resampler.process(interleaved.constData(), interleaved.size() / channels);
    out += resampler.flush();
    return out;
}

} // namespace vezi

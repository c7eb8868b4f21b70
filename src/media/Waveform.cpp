/*
 * Reduces a stereo mix-format buffer to one peak per window, then draws those peaks as vertical
 * bars centred on the middle row. peaks takes the largest absolute sample of either channel in
 * each window, capped at 1. render can scale all bars so the loudest fills the height.
 */
#include "media/Waveform.h"

#include <algorithm>
#include <cmath>

namespace vezi::Waveform {

QVector<float> peaks(const PcmData &stereo)
{
    const qint64 frames = stereo.size() / MixFormat::Channels;
    // The window is a fractional frame count, and each boundary is rounded from its own index, so
    // rounding does not drift. A 1000 ms sound gives ceil(83.33) = 84 windows, the last one partly
    // filled and cut at frames.
    const double window = PeakDurationMs * MixFormat::SampleRate / 1000.0;
    const qint64 count = qint64(std::ceil(double(frames) / window));
    QVector<float> result(count, 0.0f);
    for (qint64 i = 0; i < count; ++i) {
        const qint64 from = qint64(std::llround(i * window));
        const qint64 to = std::min(frames, qint64(std::llround((i + 1) * window)));
        float peak = 0;
        // s walks the interleaved samples, so both channels of every frame in the window count
        // toward the peak.
        for (qint64 s = from * 2; s < to * 2; ++s)
            peak = std::max(peak, std::abs(stereo[s]));
        result[i] = std::min(peak, 1.0f);
    }
    return result;
}

QImage render(const QVector<float> &peaks, int mode, int width, int height, const QColor &back,
              const QColor &line)
{
    if (width <= 0 || height <= 0)
        return {};
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(back.rgb());
    float scale = 1.0f;
    if (mode == Normalised) {
        // An empty or silent peak list leaves scale at 1 rather than dividing by zero.
        const float loudest = peaks.isEmpty() ? 0.0f : *std::max_element(peaks.begin(), peaks.end());
        if (loudest > 0)
            scale = 1.0f / loudest;
    }
    const QRgb ink = line.rgb();
    // With height 5, middle is row 2 and a peak of 0.5 paints rows 1..3. A zero peak still paints
    // the middle row, or rows 1 and 2 when the height is 4.
    const double middle = (height - 1) / 2.0;
    const int columns = int(std::min<qsizetype>(peaks.size(), width));
    for (int x = 0; x < columns; ++x) {
        const double half = std::clamp(peaks[x] * scale, 0.0f, 1.0f) * middle;
        const int top = int(std::floor(middle - half));
        const int bottom = int(std::ceil(middle + half));
        for (int y = std::max(top, 0); y <= std::min(bottom, height - 1); ++y)
            image.setPixel(x, y, ink);
    }
    return image;
}

} // namespace vezi::Waveform

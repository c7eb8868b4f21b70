/*
 * Turns a block of mono samples into band levels: the block is Hann-windowed, transformed with an
 * FFTW real-to-complex plan, and each log-spaced band takes its strongest bin, whose decibels are
 * mapped onto 0..1. Only planning and plan destruction hold the shared mutex; the buffers and the
 * plan belong to one call.
 */
#include "media/Spectrum.h"

#include "media/AudioFormat.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <numbers>

namespace vezi {

namespace {

constexpr double LowHz = 60.0;
constexpr double HighHz = 16000.0;
constexpr double FloorDb = -70.0;

// FFTW's planner is not thread-safe.
std::mutex &plannerMutex()
{
    static std::mutex mutex;
    return mutex;
}

} // namespace

QVector<float> spectrumBands(const QVector<float> &mono, int bands)
{
    QVector<float> result(std::max(bands, 0), 0.0f);
    const int n = int(mono.size());
    // Fewer than 16 samples, or no bands, give all zeros; bands <= 0 gives an empty vector.
    if (bands <= 0 || n < 16)
        return result;

    double *in = fftw_alloc_real(size_t(n));
    fftw_complex *out = fftw_alloc_complex(size_t(n / 2 + 1));
    fftw_plan plan;
    {
        std::lock_guard lock(plannerMutex());
        plan = fftw_plan_dft_r2c_1d(n, in, out, FFTW_ESTIMATE);
    }
    double windowSum = 0;
    for (int i = 0; i < n; ++i) {
        const double w = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * i / (n - 1));
        in[i] = mono[i] * w;
        windowSum += w;
    }
    fftw_execute(plan);

    const double binHz = double(MixFormat::SampleRate) / n;
    // Each band is ratio times as wide as the one before. With 10 bands the ratio is about 1.748,
    // so band 0 spans 60..105 Hz. At 2048 samples the bins are about 21.5 Hz apart, so band 0
    // takes bins 3 and 4.
    const double ratio = std::pow(HighHz / LowHz, 1.0 / bands);
    for (int b = 0; b < bands; ++b) {
        const double from = LowHz * std::pow(ratio, b);
        const double to = from * ratio;
        // The bins whose centre lies in the band; a band narrower than a bin
        // takes the bin nearest to its middle.
        int first = std::max(1, int(std::ceil(from / binHz)));
        int last = std::min(n / 2, int(std::ceil(to / binHz)) - 1);
        if (last < first) {
            first = std::clamp(int(std::lround(std::sqrt(from * to) / binHz)), 1, n / 2);
            last = first;
        }
        double peak = 0;
        for (int k = first; k <= last; ++k) {
            // Amplitude of a full-scale sine comes out as 1.0.
            const double mag = 2.0 * std::hypot(out[k][0], out[k][1]) / windowSum;
            peak = std::max(peak, mag);
        }
        const double db = peak > 0 ? 20.0 * std::log10(peak) : FloorDb;
        // A level of -70 dB or lower maps to 0, full scale maps to 1, and -35 dB maps to 0.5.
        result[b] = float(std::clamp((db - FloorDb) / -FloorDb, 0.0, 1.0));
    }

    {
        std::lock_guard lock(plannerMutex());
        fftw_destroy_plan(plan);
    }
    fftw_free(in);
    fftw_free(out);
    return result;
}

} // namespace vezi

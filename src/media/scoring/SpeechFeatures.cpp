#include "SpeechFeatures.h"

#include "media/Resampler.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <numbers>
#include <optional>

namespace vezi::scoring {

double warpFactor(int index)
{
    return std::pow(WarpStep, index - WarpCount / 2);
}

namespace {

constexpr int FftSize = 512;          // MFCC transform (25 ms frames zero-padded)
constexpr int MelBands = 26;
constexpr int KeptCepstra = 9;        // c0 … c8; the rest stay 0
constexpr double EnergyWeight = 0.5;
constexpr double MelLowHz = 60.0;
constexpr double MelHighHz = 7000.0;
constexpr double TargetRms = 0.1;     // loudness after normalisation (-20 dBFS)
constexpr double SilentRms = 0.003;   // loudest frame below this (-50 dBFS): nothing heard
constexpr int MinSpeechFrames = 12;   // about 100 ms of sound
// Voice activity: speech is what lies within SpeechRangeDb of the loudest
// frame, and NoiseMarginDb above the noise where there is noise to measure.
constexpr double SpeechRangeDb = 25.0;
constexpr double NoiseMarginDb = 10.0;
// The loudest part of the speech, which no noise estimate may cut into.
constexpr double CoreRangeDb = 15.0;
// Noise is measured on frames this far from the loudest part (farther than
// the breath of an aspirated consonant reaches), and only when there are
// enough of them: a model file trimmed to its sound has none.
constexpr int NoiseDistanceFrames = 20;
constexpr int MinNoiseFrames = 10;
// The edges of the speech are placed to the sample with 5 ms windows.
constexpr int EdgeWindow = AnalysisRate / 200;
constexpr double MinVoicedFraction = 0.15;

// Pitch runs at half the analysis rate; 60…450 Hz covers children to low men.
constexpr int PitchRate = AnalysisRate / 2;
constexpr int PitchStep = FrameStep / 2;
constexpr int PitchWindow = FrameLength / 2;
constexpr int PitchMinLag = PitchRate / 450;
constexpr int PitchMaxLag = PitchRate / 60;
constexpr int PitchFftSize = 512;     // >= window + max lag, so no lag wraps
constexpr double YinThreshold = 0.15;
constexpr double YinVoicedLimit = 0.3;

double hzToMel(double hz) { return 2595.0 * std::log10(1.0 + hz / 700.0); }
double melToHz(double mel) { return 700.0 * (std::pow(10.0, mel / 2595.0) - 1.0); }

// FFT plans and the constant tables, made once.  The plans are executed with
// fresh arrays from fftw_alloc (same alignment), which FFTW allows from any
// thread; only making a plan needs the lock.
struct Tables
{
    fftw_plan mfccForward = nullptr;
    fftw_plan pitchForward = nullptr;
    fftw_plan pitchBackward = nullptr;
    std::vector<double> hamming;
    // Triangular mel filters per frequency warp: first bin and weights per band.
    struct Filterbank
    {
        std::vector<int> first;
        std::vector<std::vector<double>> weights;
    };
    std::vector<Filterbank> filterbanks;
    std::vector<std::array<double, MelBands>> dct; // CepstralCount rows
    std::vector<double> decimator;                 // low-pass for 2:1

    Tables()
    {
        double *real = fftw_alloc_real(FftSize);
        fftw_complex *spectrum = fftw_alloc_complex(FftSize / 2 + 1);
        mfccForward = fftw_plan_dft_r2c_1d(FftSize, real, spectrum, FFTW_ESTIMATE);
        fftw_free(real);
        fftw_free(spectrum);
        real = fftw_alloc_real(PitchFftSize);
        spectrum = fftw_alloc_complex(PitchFftSize / 2 + 1);
        pitchForward = fftw_plan_dft_r2c_1d(PitchFftSize, real, spectrum, FFTW_ESTIMATE);
        pitchBackward = fftw_plan_dft_c2r_1d(PitchFftSize, spectrum, real, FFTW_ESTIMATE);
        fftw_free(real);
        fftw_free(spectrum);

        hamming.resize(FrameLength);
        for (int i = 0; i < FrameLength; ++i)
            hamming[i] = 0.54 - 0.46 * std::cos(2.0 * std::numbers::pi * i / (FrameLength - 1));

        const double low = hzToMel(MelLowHz), high = hzToMel(MelHighHz);
        for (int w = 0; w < WarpCount; ++w) {
            const double alpha = warpFactor(w);
            std::vector<double> edges(MelBands + 2);
            for (int i = 0; i < MelBands + 2; ++i)
                edges[i] = alpha * melToHz(low + (high - low) * i / (MelBands + 1)) * FftSize / AnalysisRate;
            Filterbank bank;
            bank.first.resize(MelBands);
            bank.weights.resize(MelBands);
            for (int b = 0; b < MelBands; ++b) {
                const double left = edges[b], centre = edges[b + 1], right = edges[b + 2];
                const int first = int(std::ceil(left));
                bank.first[b] = first;
                for (int k = first; k <= int(std::floor(right)) && k <= FftSize / 2; ++k) {
                    const double v = k <= centre ? (k - left) / (centre - left) : (right - k) / (right - centre);
                    bank.weights[b].push_back(std::max(0.0, v));
                }
            }
            filterbanks.push_back(std::move(bank));
        }
        dct.resize(CepstralCount);
        for (int c = 0; c < CepstralCount; ++c)
            for (int b = 0; b < MelBands; ++b)
                dct[c][b] = std::sqrt((c == 0 ? 1.0 : 2.0) / MelBands)
                            * std::cos(std::numbers::pi * c * (b + 0.5) / MelBands);

        // 31-tap windowed sinc, cut-off 3.6 kHz at 16 kHz.
        const int taps = 31;
        const double cutoff = 3600.0 / AnalysisRate;
        double sum = 0;
        for (int i = 0; i < taps; ++i) {
            const double t = i - (taps - 1) / 2.0;
            const double sinc = t == 0 ? 2 * cutoff : std::sin(2 * std::numbers::pi * cutoff * t) / (std::numbers::pi * t);
            const double window = 0.54 - 0.46 * std::cos(2 * std::numbers::pi * i / (taps - 1));
            decimator.push_back(sinc * window);
            sum += sinc * window;
        }
        for (double &d : decimator)
            d /= sum;
    }
};

std::mutex &tablesMutex()
{
    static std::mutex m;
    return m;
}

const Tables &tables()
{
    std::lock_guard lock(tablesMutex());
    static const Tables t;
    return t;
}

template <typename T>
struct FftwBuffer
{
    T *data;
    explicit FftwBuffer(size_t n) : data(static_cast<T *>(fftw_malloc(sizeof(T) * n))) {}
    ~FftwBuffer() { fftw_free(data); }
    FftwBuffer(const FftwBuffer &) = delete;
    FftwBuffer &operator=(const FftwBuffer &) = delete;
};

int frameCount(qsizetype samples)
{
    return samples < FrameLength ? (samples > 0 ? 1 : 0) : int(1 + (samples - FrameLength) / FrameStep);
}

// Mean square of each 25 ms frame.
std::vector<double> frameEnergies(const QVector<float> &mono)
{
    const int frames = frameCount(mono.size());
    std::vector<double> energy(frames);
    for (int k = 0; k < frames; ++k) {
        const qsizetype begin = qsizetype(k) * FrameStep;
        const qsizetype end = std::min<qsizetype>(mono.size(), begin + FrameLength);
        double sum = 0;
        for (qsizetype i = begin; i < end; ++i)
            sum += double(mono[i]) * mono[i];
        energy[k] = sum / FrameLength;
    }
    return energy;
}

// Cepstra of every frame for each frequency warp, normalised per
// utterance: mean removed (the channel, the voice colour) and variance
// scaled to one (how strongly a speaker moves each coefficient).  Only the
// lower cepstra are kept; the energy coefficient counts half.
std::vector<std::vector<Cepstrum>> mfcc(const QVector<float> &mono)
{
    const Tables &t = tables();
    const int frames = frameCount(mono.size());
    std::vector<std::vector<Cepstrum>> result(WarpCount, std::vector<Cepstrum>(frames));
    FftwBuffer<double> in(FftSize);
    FftwBuffer<fftw_complex> out(FftSize / 2 + 1);
    std::array<double, FftSize / 2 + 1> power{};
    std::array<double, MelBands> logMel{};
    for (int k = 0; k < frames; ++k) {
        const qsizetype begin = qsizetype(k) * FrameStep;
        for (int i = 0; i < FftSize; ++i) {
            if (i >= FrameLength || begin + i >= mono.size()) {
                in.data[i] = 0;
                continue;
            }
            // Pre-emphasis, then the window.
            const double previous = begin + i > 0 ? mono[begin + i - 1] : 0.0;
            in.data[i] = (mono[begin + i] - 0.97 * previous) * t.hamming[i];
        }
        fftw_execute_dft_r2c(t.mfccForward, in.data, out.data);
        for (int i = 0; i <= FftSize / 2; ++i)
            power[i] = out.data[i][0] * out.data[i][0] + out.data[i][1] * out.data[i][1];
        for (int w = 0; w < WarpCount; ++w) {
            const Tables::Filterbank &bank = t.filterbanks[w];
            for (int b = 0; b < MelBands; ++b) {
                double sum = 0;
                const auto &weights = bank.weights[b];
                for (size_t j = 0; j < weights.size(); ++j)
                    sum += weights[j] * power[bank.first[b] + j];
                logMel[b] = std::log(sum + 1e-6);
            }
            for (int c = 0; c < KeptCepstra; ++c) {
                double sum = 0;
                for (int b = 0; b < MelBands; ++b)
                    sum += t.dct[c][b] * logMel[b];
                result[w][k][c] = float(sum);
            }
        }
    }
    if (frames == 0)
        return result;
    for (std::vector<Cepstrum> &cepstra : result) {
        std::array<double, CepstralCount> mean{}, square{};
        for (const Cepstrum &c : cepstra)
            for (int i = 0; i < KeptCepstra; ++i)
                mean[i] += c[i];
        for (Cepstrum &c : cepstra)
            for (int i = 0; i < KeptCepstra; ++i) {
                c[i] -= float(mean[i] / frames);
                square[i] += double(c[i]) * c[i];
            }
        for (int i = 0; i < KeptCepstra; ++i) {
            const float scale = float((i == 0 ? EnergyWeight : 1.0) / (std::sqrt(square[i] / frames) + 1e-3));
            for (Cepstrum &c : cepstra)
                c[i] *= scale;
        }
    }
    return result;
}

QVector<float> decimate(const QVector<float> &mono)
{
    const auto &h = tables().decimator;
    const int half = int(h.size() / 2);
    QVector<float> out((mono.size() + 1) / 2);
    for (qsizetype n = 0; n < out.size(); ++n) {
        const qsizetype centre = 2 * n;
        double sum = 0;
        for (int j = 0; j < int(h.size()); ++j) {
            const qsizetype i = centre + j - half;
            if (i >= 0 && i < mono.size())
                sum += h[j] * mono[i];
        }
        out[n] = float(sum);
    }
    return out;
}

// The median level of the frames at least NoiseDistanceFrames away from
// every frame above coreDb; none when fewer than MinNoiseFrames are.
std::optional<double> noiseLevel(const std::vector<double> &level, double coreDb)
{
    const int n = int(level.size());
    std::vector<int> nearestCore(n, std::numeric_limits<int>::max());
    int lastCore = -1;
    for (int k = 0; k < n; ++k) {
        if (level[k] > coreDb)
            lastCore = k;
        if (lastCore >= 0)
            nearestCore[k] = k - lastCore;
    }
    lastCore = -1;
    for (int k = n - 1; k >= 0; --k) {
        if (level[k] > coreDb)
            lastCore = k;
        if (lastCore >= 0)
            nearestCore[k] = std::min(nearestCore[k], lastCore - k);
    }
    std::vector<double> quiet;
    for (int k = 0; k < n; ++k)
        if (nearestCore[k] >= NoiseDistanceFrames)
            quiet.push_back(level[k]);
    if (int(quiet.size()) < MinNoiseFrames)
        return std::nullopt;
    std::nth_element(quiet.begin(), quiet.begin() + quiet.size() / 2, quiet.end());
    return quiet[quiet.size() / 2];
}

// Where the sound starts: the first sample in [from, to) that ends a short
// window above thresholdDb, the signal taken as silent before its start.
// Nothing but the sound itself decides it, so a file cut right at the
// sound and a recording with room before it give the same place.
qsizetype soundStart(const QVector<float> &mono, qsizetype from, qsizetype to, double thresholdDb)
{
    to = std::min(to, mono.size());
    const double limit = EdgeWindow * std::pow(10.0, thresholdDb / 10);
    double sum = 0;
    for (qsizetype i = std::max<qsizetype>(0, from - EdgeWindow + 1); i < to; ++i) {
        sum += double(mono[i]) * mono[i];
        if (i - EdgeWindow >= 0)
            sum -= double(mono[i - EdgeWindow]) * mono[i - EdgeWindow];
        if (i >= from && sum > limit)
            return i;
    }
    return std::min(from, mono.size());
}

// Where the sound ends: one past the last sample in [from, to) that starts
// a short window above thresholdDb, the signal taken as silent after its end.
qsizetype soundEnd(const QVector<float> &mono, qsizetype from, qsizetype to, double thresholdDb)
{
    to = std::min(to, mono.size());
    const double limit = EdgeWindow * std::pow(10.0, thresholdDb / 10);
    double sum = 0;
    for (qsizetype i = std::min(mono.size(), to + EdgeWindow - 1) - 1; i >= from; --i) {
        sum += double(mono[i]) * mono[i];
        if (i + EdgeWindow < mono.size())
            sum -= double(mono[i + EdgeWindow]) * mono[i + EdgeWindow];
        if (i < to && sum > limit)
            return i + 1;
    }
    return to;
}

} // namespace

void prepareTransforms()
{
    tables();
}

QVector<float> toAnalysisRate(const QVector<float> &interleaved, int channels, int sampleRate)
{
    if (channels <= 0 || sampleRate <= 0)
        return {};
    QVector<float> mono(interleaved.size() / channels);
    for (qsizetype i = 0; i < mono.size(); ++i) {
        double sum = 0;
        for (int c = 0; c < channels; ++c)
            sum += interleaved[i * channels + c];
        mono[i] = float(sum / channels);
    }
    if (sampleRate == AnalysisRate)
        return mono;
    return Resampler::convert(mono, 1, sampleRate, AnalysisRate);
}

bool isClipped(const QVector<float> &interleaved)
{
    // A run of equal samples at full scale: the converter hit its limit.
    qsizetype flat = 0;
    for (qsizetype i = 1; i < interleaved.size(); ++i) {
        const float a = interleaved[i - 1], b = interleaved[i];
        if (std::fabs(b) >= 0.98f && std::fabs(a - b) < 1e-4f)
            ++flat;
    }
    return flat >= std::max<qsizetype>(8, interleaved.size() / 1000);
}

QVector<float> yinPitch(const QVector<float> &mono)
{
    const Tables &t = tables();
    const QVector<float> x = decimate(mono);
    const int frames = frameCount(mono.size());
    QVector<float> pitch(frames, 0.0f);
    FftwBuffer<double> whole(PitchFftSize), head(PitchFftSize);
    FftwBuffer<fftw_complex> wholeSpectrum(PitchFftSize / 2 + 1), headSpectrum(PitchFftSize / 2 + 1);
    std::array<double, PitchWindow + PitchMaxLag + 1> prefix{};
    std::array<double, PitchMaxLag + 1> diff{};
    const int span = PitchWindow + PitchMaxLag;
    for (int k = 0; k < frames; ++k) {
        const qsizetype begin = qsizetype(k) * PitchStep;
        double energy = 0;
        for (int i = 0; i < PitchFftSize; ++i) {
            const double v = (i < span && begin + i < x.size()) ? x[begin + i] : 0.0;
            whole.data[i] = v;
            head.data[i] = i < PitchWindow ? v : 0.0;
            if (i < PitchWindow)
                energy += v * v;
        }
        if (energy < 1e-9)
            continue;
        prefix[0] = 0;
        for (int i = 0; i < span; ++i)
            prefix[i + 1] = prefix[i] + whole.data[i] * whole.data[i];
        // r(tau) = sum_j head[j] * whole[j + tau], by one product of spectra.
        fftw_execute_dft_r2c(t.pitchForward, whole.data, wholeSpectrum.data);
        fftw_execute_dft_r2c(t.pitchForward, head.data, headSpectrum.data);
        for (int i = 0; i <= PitchFftSize / 2; ++i) {
            const double ar = headSpectrum.data[i][0], ai = -headSpectrum.data[i][1];
            const double br = wholeSpectrum.data[i][0], bi = wholeSpectrum.data[i][1];
            wholeSpectrum.data[i][0] = ar * br - ai * bi;
            wholeSpectrum.data[i][1] = ar * bi + ai * br;
        }
        fftw_execute_dft_c2r(t.pitchBackward, wholeSpectrum.data, whole.data);
        // Difference function d(tau) and its cumulative mean normalisation.
        double running = 0;
        diff[0] = 1.0;
        for (int tau = 1; tau <= PitchMaxLag; ++tau) {
            const double r = whole.data[tau] / PitchFftSize;
            const double d = std::max(0.0, prefix[PitchWindow] + (prefix[tau + PitchWindow] - prefix[tau]) - 2 * r);
            running += d;
            diff[tau] = running > 0 ? d * tau / running : 1.0;
        }
        int best = -1;
        for (int tau = PitchMinLag; tau <= PitchMaxLag; ++tau) {
            if (diff[tau] < YinThreshold) {
                while (tau + 1 <= PitchMaxLag && diff[tau + 1] < diff[tau])
                    ++tau;
                best = tau;
                break;
            }
        }
        if (best < 0) {
            best = PitchMinLag;
            for (int tau = PitchMinLag; tau <= PitchMaxLag; ++tau)
                if (diff[tau] < diff[best])
                    best = tau;
            if (diff[best] >= YinVoicedLimit)
                continue;
        }
        double lag = best;
        if (best > PitchMinLag && best < PitchMaxLag) {
            const double a = diff[best - 1], b = diff[best], c = diff[best + 1];
            const double den = a - 2 * b + c;
            if (den > 0)
                lag += 0.5 * (a - c) / den;
        }
        pitch[k] = float(PitchRate / lag);
    }
    return pitch;
}

SpeechFeatures analyseSpeech(const QVector<float> &mono)
{
    SpeechFeatures f;
    f.durationMs = 1000.0 * mono.size() / AnalysisRate;
    const std::vector<double> energy = frameEnergies(mono);
    if (energy.empty()) {
        f.problem = SignalProblem::Silent;
        return f;
    }
    const double peak = *std::max_element(energy.begin(), energy.end());
    if (peak < SilentRms * SilentRms) {
        f.problem = SignalProblem::Silent;
        return f;
    }

    // Voice activity, the same for a model file cut to its sound and for a
    // recording with silence around it, or a short sound would be compared
    // with a different stretch of itself: the threshold follows the loudest
    // frame, and the noise only where frames away from the speech show it.
    // Frames are judged on a 3-frame median against clicks; the speech runs
    // from the first active frame to the last, without margins, since the
    // edge of a trimmed file leaves no room for them.
    std::vector<double> level(energy.size());
    for (size_t k = 0; k < energy.size(); ++k)
        level[k] = 10 * std::log10(energy[k] + 1e-12);
    const double peakDb = *std::max_element(level.begin(), level.end());
    double threshold = peakDb - SpeechRangeDb;
    const std::optional<double> noiseDb = noiseLevel(level, peakDb - CoreRangeDb);
    if (noiseDb)
        threshold = std::max(threshold, std::min(*noiseDb + NoiseMarginDb, peakDb - CoreRangeDb));
    auto active = [&](size_t k) {
        std::array<double, 3> w{level[k > 0 ? k - 1 : k], level[k], level[k + 1 < level.size() ? k + 1 : k]};
        std::sort(w.begin(), w.end());
        return w[1] > threshold;
    };
    int first = -1, last = -1;
    for (size_t k = 0; k < level.size(); ++k) {
        if (active(k)) {
            if (first < 0)
                first = int(k);
            last = int(k);
        }
    }
    if (first < 0) {
        f.problem = SignalProblem::Silent;
        return f;
    }
    if (last - first + 1 < MinSpeechFrames) {
        f.speechStartMs = FrameMs * first;
        f.speechEndMs = FrameMs * last + 1000.0 * FrameLength / AnalysisRate;
        f.problem = SignalProblem::TooShort;
        return f;
    }
    // The edges to the millisecond, so that the frames of the speech start
    // where the sound starts, wherever it lies in the signal.
    const qsizetype begin = soundStart(mono, qsizetype(std::max(0, first - 1)) * FrameStep,
                                       qsizetype(first + 1) * FrameStep + FrameLength, threshold);
    const qsizetype end = soundEnd(mono, qsizetype(std::max(0, last - 1)) * FrameStep,
                                   qsizetype(last + 1) * FrameStep + FrameLength, threshold);
    if (end - begin < qsizetype(MinSpeechFrames) * FrameStep) {
        f.speechStartMs = 1000.0 * begin / AnalysisRate;
        f.speechEndMs = 1000.0 * end / AnalysisRate;
        f.problem = SignalProblem::TooShort;
        return f;
    }
    f.speechStartMs = 1000.0 * begin / AnalysisRate;
    f.speechEndMs = 1000.0 * end / AnalysisRate;

    // Loudness: the speech to a fixed RMS.
    QVector<float> speech = mono.mid(begin, end - begin);
    const std::vector<double> speechEnergy = frameEnergies(speech);
    double sum = 0;
    for (float s : speech)
        sum += double(s) * s;
    const double rms = std::sqrt(sum / std::max<qsizetype>(1, speech.size()));
    const float gain = float(TargetRms / std::max(rms, 1e-9));
    for (float &s : speech)
        s *= gain;

    f.warpedCepstra = mfcc(speech);
    f.cepstra = f.warpedCepstra[WarpCount / 2];
    f.pitchHz = yinPitch(speech);
    f.pitchHz.resize(qsizetype(f.cepstra.size()));
    int voiced = 0;
    for (qsizetype k = 0; k < f.pitchHz.size(); ++k) {
        if (10 * std::log10(speechEnergy[size_t(k)] + 1e-12) <= threshold)
            f.pitchHz[k] = 0;
        if (f.pitchHz[k] > 0)
            ++voiced;
    }
    f.voicedFraction = f.pitchHz.isEmpty() ? 0.0 : double(voiced) / f.pitchHz.size();
    if (f.voicedFraction < MinVoicedFraction)
        f.problem = SignalProblem::NoVoice;
    return f;
}

} // namespace vezi::scoring

#pragma once

#include <QVector>

#include <array>
#include <vector>

namespace vezi::scoring {

// Analysis rate of every signal: recordings are mixed to mono and resampled
// to it before anything else, so the model and the learner's recording
// always meet in the same frames.
constexpr int AnalysisRate = 16000;
// 25 ms frames every 10 ms.
constexpr int FrameLength = 400;
constexpr int FrameStep = 160;
constexpr double FrameMs = 10.0;
constexpr int CepstralCount = 13;

using Cepstrum = std::array<float, CepstralCount>;

// Voices differ in the length of the vocal tract, which stretches the
// spectrum as a whole.  Every signal is analysed with its mel filters
// stretched by WarpStep^k, k = -WarpCount/2 … WarpCount/2, and two signals
// are compared at opposite warps (k against -k), so the search is the same
// whichever signal comes first.
constexpr int WarpCount = 7;
constexpr double WarpStep = 1.04;
double warpFactor(int index);

// Why a signal cannot be scored.
enum class SignalProblem {
    None,
    Silent,   // nothing above the noise floor
    Clipped,  // flat tops at full scale: the input was too loud
    TooShort, // less speech than a syllable needs
    NoVoice,  // sound, but nothing voiced in it (noise, a cough)
};

// What the scorer needs of one signal.
struct SpeechFeatures
{
    SignalProblem problem = SignalProblem::None;
    double durationMs = 0;  // the whole signal
    // The speech found by the voice-activity trim, in ms of the signal.
    double speechStartMs = 0;
    double speechEndMs = 0;
    // Cepstra of the speech frames, normalised per utterance; frame k
    // starts at speechStartMs + k * FrameMs.  cepstra is the unwarped set.
    std::vector<Cepstrum> cepstra;
    std::vector<std::vector<Cepstrum>> warpedCepstra;
    // Pitch in Hz per speech frame, 0 where unvoiced.
    QVector<float> pitchHz;
    double voicedFraction = 0;

    double speechMs() const { return speechEndMs - speechStartMs; }
};

// Mixes interleaved audio to mono and resamples it to AnalysisRate.
QVector<float> toAnalysisRate(const QVector<float> &interleaved, int channels, int sampleRate);

// Flat tops at full scale (checked before resampling, which rounds them off).
bool isClipped(const QVector<float> &interleaved);

// Trim, loudness normalisation, MFCC with cepstral mean normalisation, pitch.
// mono is at AnalysisRate.
SpeechFeatures analyseSpeech(const QVector<float> &mono);

// YIN pitch of a mono AnalysisRate signal, one value per FrameStep (frame k
// centred at k * FrameStep + FrameLength / 2); 0 where unvoiced.
QVector<float> yinPitch(const QVector<float> &mono);

// Builds the FFT plans.  They are made on first use otherwise; call this
// from the thread that plans other transforms before scoring on a worker.
void prepareTransforms();

} // namespace vezi::scoring

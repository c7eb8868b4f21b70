/*
 * Turns the speech features of a model and a recording into a score for the learner and the data
 * to show where they differ. analyse and analyseFile make the features from audio; compare reports
 * a problem of the model, else one of the recording, else aligns the two by DTW, maps the path
 * cost to 0…100 on a logistic curve, and gathers per-model-frame aligned times and pitches and the
 * worst stretch. The PronunciationScore methods read only what compare stored.
 */
#include "PronunciationScorer.h"

#include "media/AudioFileReader.h"

#include <algorithm>
#include <cmath>

namespace vezi::scoring {

namespace {
// The worst stretch is the 150 ms of the model with the highest mean
// distance to what was aligned to it.
constexpr int WorstFrames = 15;
}

QString PronunciationScore::verdict() const
{
    return scored() ? PronunciationScorer::verdictFor(score) : QString();
}

QString PronunciationScore::problemText() const
{
    return PronunciationScorer::problemText(problem, problemInModel);
}

// A model time becomes a fractional frame from modelStartMs and is interpolated between
// neighbouring entries, e.g. frame 2.25 gives 0.75·[2] + 0.25·[3]; outside the table it
// extrapolates one ms per ms.
double PronunciationScore::recordingMsAt(double modelMs) const
{
    if (recordingMsAtModelFrame.isEmpty())
        return recordingStartMs;
    const double frame = (modelMs - modelStartMs) / FrameMs;
    const int last = int(recordingMsAtModelFrame.size()) - 1;
    if (frame <= 0)
        return recordingMsAtModelFrame.first() + frame * FrameMs;
    if (frame >= last)
        return recordingMsAtModelFrame.last() + (frame - last) * FrameMs;
    const int i = int(frame);
    const double t = frame - i;
    return recordingMsAtModelFrame[i] * (1 - t) + recordingMsAtModelFrame[i + 1] * t;
}

// Cost 2.2 gives 50, cost 1.4 gives 100 / 1.135 ≈ 88, cost 3.0 gives 100 / 8.39 ≈ 12: lower cost,
// higher score.
int PronunciationScorer::scoreFromCost(double cost)
{
    const double s = 100.0 / (1.0 + std::exp((cost - CostMidpoint) / CostSpread));
    return std::clamp(int(std::lround(s)), 0, 100);
}

QString PronunciationScorer::verdictFor(int score)
{
    if (score >= GoodScore)
        return QStringLiteral("很好");
    if (score >= FairScore)
        return QStringLiteral("不错");
    return QStringLiteral("再试一次");
}

// Any problem of the model gets the same message, whatever its kind.
QString PronunciationScorer::problemText(SignalProblem problem, bool inModel)
{
    if (problem == SignalProblem::None)
        return {};
    if (inModel)
        return QStringLiteral("这个示范录音无法用来评分");
    switch (problem) {
    case SignalProblem::Silent:
        return QStringLiteral("没有录到声音，请检查麦克风后再录一次");
    case SignalProblem::Clipped:
        return QStringLiteral("录音音量太大，声音失真了，请调低输入音量后再录一次");
    case SignalProblem::TooShort:
        return QStringLiteral("录音太短，请把整个音读完");
    case SignalProblem::NoVoice:
        return QStringLiteral("只录到杂音，没有听到发音，请再录一次");
    case SignalProblem::None:
        break;
    }
    return {};
}

// Clipping is tested on the samples as read, not on the mono analysis copy, and overrides every
// problem but Silent.
SpeechFeatures PronunciationScorer::analyse(const QVector<float> &interleaved, int channels, int sampleRate)
{
    const QVector<float> mono = toAnalysisRate(interleaved, channels, sampleRate);
    SpeechFeatures f = analyseSpeech(mono);
    if (f.problem != SignalProblem::Silent && isClipped(interleaved))
        f.problem = SignalProblem::Clipped;
    return f;
}

// features must be non-null and is written only on success; error may be null.
bool PronunciationScorer::analyseFile(const QString &path, SpeechFeatures *features, QString *error)
{
    AudioFileReader reader;
    if (!reader.open(path)) {
        if (error)
            *error = reader.errorString();
        return false;
    }
    const QVector<float> samples = reader.readAllFloat();
    if (reader.lastError() != AudioNoError) {
        if (error)
            *error = reader.errorString();
        return false;
    }
    *features = analyse(samples, reader.channels(), reader.sampleRate());
    return true;
}

PronunciationScore PronunciationScorer::compare(const SpeechFeatures &model, const SpeechFeatures &recording)
{
    PronunciationScore r;
    r.modelStartMs = model.speechStartMs;
    r.modelEndMs = model.speechEndMs;
    r.recordingStartMs = recording.speechStartMs;
    r.recordingEndMs = recording.speechEndMs;
    // The model is checked first, so when both are bad the model's problem is reported.
    if (model.problem != SignalProblem::None) {
        r.problem = model.problem;
        r.problemInModel = true;
        return r;
    }
    if (recording.problem != SignalProblem::None) {
        r.problem = recording.problem;
        return r;
    }
    // The best of the opposite warps (see WarpCount).
    DtwPath dtw;
    // Model warp k meets recording warp WarpCount−1−k, the mirrored index; with three warps the
    // pairs are (0, 2), (1, 1), (2, 0). Without a full set of warps on both sides nothing is
    // aligned and the result is TooShort.
    for (int k = 0; k < WarpCount; ++k) {
        if (int(model.warpedCepstra.size()) != WarpCount || int(recording.warpedCepstra.size()) != WarpCount)
            break;
        DtwPath candidate = alignDtw(model.warpedCepstra[k], recording.warpedCepstra[WarpCount - 1 - k]);
        if (candidate.valid && (!dtw.valid || candidate.cost < dtw.cost))
            dtw = std::move(candidate);
    }
    if (!dtw.valid) {
        r.problem = SignalProblem::TooShort;
        return r;
    }
    r.cost = dtw.cost;
    r.slopeConstrained = dtw.slopeConstrained;
    r.score = scoreFromCost(dtw.cost);
    r.path = dtw.cells;

    // Per model frame: mean local distance, aligned recording time and pitch.
    const int frames = int(model.cepstra.size());
    // Each path cell adds its local distance and recording frame to its model frame, and the
    // recording pitch only where voiced; a model frame stretched over several cells gets their
    // mean.
    std::vector<double> distance(frames, 0.0), timeSum(frames, 0.0), pitchSum(frames, 0.0);
    std::vector<int> count(frames, 0), voiced(frames, 0);
    for (size_t k = 0; k < dtw.cells.size(); ++k) {
        const auto [i, j] = dtw.cells[k];
        distance[i] += dtw.local[k];
        timeSum[i] += j;
        ++count[i];
        const float hz = j < recording.pitchHz.size() ? recording.pitchHz[j] : 0.0f;
        if (hz > 0) {
            pitchSum[i] += hz;
            ++voiced[i];
        }
    }
    r.recordingMsAtModelFrame.resize(frames);
    r.recordingPitch.resize(frames);
    r.modelPitch = model.pitchHz;
    r.modelPitch.resize(frames);
    for (int i = 0; i < frames; ++i) {
        const int c = std::max(1, count[i]);
        distance[i] /= c;
        // Aligned recording frames 4 and 5 average 4.5, i.e. 4.5 FrameMs after the recording's
        // speech start.
        r.recordingMsAtModelFrame[i] = float(recording.speechStartMs + timeSum[i] / c * FrameMs);
        r.recordingPitch[i] = voiced[i] > 0 ? float(pitchSum[i] / voiced[i]) : 0.0f;
    }
    // The window of min(15, frames) model frames with the highest distance sum wins, the earliest
    // on ties; worst starts at −1 so some window is always picked.
    const int window = std::min(WorstFrames, frames);
    double sum = 0, worst = -1;
    int worstStart = 0;
    for (int i = 0; i < frames; ++i) {
        sum += distance[i];
        if (i >= window)
            sum -= distance[i - window];
        if (i >= window - 1 && sum > worst) {
            worst = sum;
            worstStart = i - window + 1;
        }
    }
    r.worstStartMs = model.speechStartMs + worstStart * FrameMs;
    // Ends one frame length after the window's last frame starts, capped at the model's speech
    // end.
    r.worstEndMs = std::min(model.speechEndMs,
                            model.speechStartMs + (worstStart + window - 1) * FrameMs + 1000.0 * FrameLength / AnalysisRate);
    return r;
}

} // namespace vezi::scoring

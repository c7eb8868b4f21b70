#pragma once

#include "Dtw.h"
#include "SpeechFeatures.h"

#include <QString>
#include <QVector>

#include <utility>
#include <vector>

namespace vezi::scoring {

// How close a learner's recording came to the model, and where they differ.
// Times are in ms of the respective sound as given (before trimming).
struct PronunciationScore
{
    // A problem of the recording (or of the model, problemInModel) means no
    // score: the learner is told what went wrong instead.
    SignalProblem problem = SignalProblem::None;
    bool problemInModel = false;
    int score = 0;          // 0…100
    double cost = 0;        // DTW path cost the score was mapped from
    bool slopeConstrained = false;

    double modelStartMs = 0, modelEndMs = 0;         // the model's speech
    double recordingStartMs = 0, recordingEndMs = 0; // the learner's speech
    // The stretch of the model where the two differ most.
    double worstStartMs = 0, worstEndMs = 0;

    // Alignment cells (model speech frame, recording speech frame).
    std::vector<std::pair<int, int>> path;
    // Per model speech frame (FrameMs apart from modelStartMs): the
    // recording time aligned to it, the model's pitch and the learner's
    // pitch at the aligned frames (Hz, 0 = unvoiced).
    QVector<float> recordingMsAtModelFrame;
    QVector<float> modelPitch;
    QVector<float> recordingPitch;

    bool scored() const { return problem == SignalProblem::None; }
    // "很好", "不错" or "再试一次"; empty without a score.
    QString verdict() const;
    // What went wrong, for the learner; empty with a score.
    QString problemText() const;
    // The recording time aligned to a model time (both in ms of their sounds).
    double recordingMsAt(double modelMs) const;
};

class PronunciationScorer
{
public:
    // Calibration of cost -> score: score = 100 / (1 + exp((cost - midpoint) / spread)).
    static constexpr double CostMidpoint = 2.2;
    static constexpr double CostSpread = 0.4;
    static constexpr int GoodScore = 80;
    static constexpr int FairScore = 60;

    static int scoreFromCost(double cost);
    static QString verdictFor(int score);
    static QString problemText(SignalProblem problem, bool inModel);

    // Interleaved float audio at any rate and channel count.
    static SpeechFeatures analyse(const QVector<float> &interleaved, int channels, int sampleRate);
    // A WAV, MP3, OGG or FLAC file; false with a message when it cannot be read.
    static bool analyseFile(const QString &path, SpeechFeatures *features, QString *error);

    static PronunciationScore compare(const SpeechFeatures &model, const SpeechFeatures &recording);
};

} // namespace vezi::scoring

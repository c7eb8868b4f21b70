#pragma once

#include "media/AudioFormat.h"
#include "media/scoring/PronunciationScorer.h"

#include <QByteArray>
#include <QFrame>
#include <QPointer>

class QLabel;
class QPushButton;

namespace vezi {

class SoundPlay;

// The graph of a scored recording: the model's waveform over the learner's
// recording stretched onto the model's time line, both pitch contours (each
// in semitones around its own median, so a man and a woman can be compared)
// and the stretch where the two differ most shaded.
class PronunciationGraph : public QWidget
{
    Q_OBJECT
public:
    explicit PronunciationGraph(QWidget *parent = nullptr);

    struct Picture
    {
        double startMs = 0, endMs = 0;        // model time shown
        QVector<float> modelEnvelope;         // per column, 0…1
        QVector<float> learnerEnvelope;       // per column, aligned to the model
        QVector<float> modelSemitones;        // per model frame; NaN unvoiced
        QVector<float> learnerSemitones;
        double framesStartMs = 0;             // model time of frame 0
        double worstStartMs = 0, worstEndMs = 0;
    };
    void setPicture(const Picture &picture);
    void clear();
    bool hasPicture() const { return m_has; }
    const Picture &picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Picture m_picture;
    bool m_has = false;
};

// After a recording: the score with its word (or what went wrong), the graph
// and "对比", which plays the model and then the learner.  Scoring runs on a
// worker thread; scored() follows on the UI thread.  Shared by the letter
// and syllable charts, voice repeat and follow-read.
class PronunciationResultView : public QFrame
{
    Q_OBJECT
public:
    // Vertical: score, word and "对比" above the picture.  Horizontal: all in
    // one row, for panels that are short of height.
    explicit PronunciationResultView(QWidget *parent = nullptr, Qt::Orientation orientation = Qt::Vertical);
    ~PronunciationResultView() override;

    // The player channels that hold the model and the learner's recording,
    // for "对比".  With loadLearner the view puts the scored recording on
    // the learner channel itself before playing it.
    void setPlayback(SoundPlay *player, int modelChannel, int learnerChannel, bool loadLearner = false);

    // Scores a recording (mix format) against a model given as the stored
    // sound file (MP3 or WAV bytes) or already decoded.  A newer call makes
    // the result of an older one be dropped.
    void scoreRecording(const QByteArray &modelSound, SharedPcm recording);
    void scoreRecording(SharedPcm model, SharedPcm recording);
    void clear();

    bool isBusy() const { return m_pending > 0; }
    bool hasResult() const { return m_hasResult; }
    const scoring::PronunciationScore &result() const { return m_result; }

    QLabel *m_scoreLabel = nullptr;
    QLabel *m_verdictLabel = nullptr;
    QPushButton *m_compareButton = nullptr;
    PronunciationGraph *m_scoreGraph = nullptr;

    // The graph of a result, from the two sounds (mix format); columns wide.
    static PronunciationGraph::Picture makePicture(const scoring::PronunciationScore &score,
                                                   const PcmData &model, const PcmData &recording,
                                                   int columns);

signals:
    void scored();

private:
    void start(std::function<SharedPcm()> model, SharedPcm recording);
    void showResult(const scoring::PronunciationScore &score, const PronunciationGraph::Picture &picture, bool modelFailed);
    void playComparison();
    void onPlaybackDone(int channel);

    QPointer<SoundPlay> m_player;
    int m_modelChannel = -1;
    int m_learnerChannel = -1;
    bool m_comparing = false;
    bool m_loadLearner = false;
    SharedPcm m_recording;
    int m_generation = 0;
    int m_pending = 0;
    bool m_hasResult = false;
    scoring::PronunciationScore m_result;
};

} // namespace vezi

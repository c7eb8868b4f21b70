/*
 * Scores a learner recording against a model sound on a worker thread and shows the score, the
 * verdict and a comparison graph. start clears the view, bumps a generation number and hands
 * decoding, analysis, comparison and picture building to the global thread pool. The result
 * returns through a queued call on the application object and is shown only if no clear or start
 * has happened in between. makePicture turns the score into per-column peak envelopes and
 * median-relative pitch curves, which PronunciationGraph paints. The compare button plays the
 * model channel and then, when that ends, the learner channel on the player given to setPlayback.
 */
#include "PronunciationResultView.h"

#include "media/MixDecoder.h"
#include "media/SoundPlay.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QThreadPool>

#include <algorithm>
#include <cmath>
#include <limits>

namespace vezi {

using namespace vezi::scoring;

namespace {

// The picture reaches 40 ms before the model's start and 40 ms after its end.
constexpr double MarginMs = 40.0;
// NaN marks an unvoiced frame; the pitch drawing breaks its line there.
constexpr float Unvoiced = std::numeric_limits<float>::quiet_NaN();

// Frames with 0 Hz or below become NaN; the others become semitones from the median voiced pitch.
// With a 200 Hz median, 400 Hz gives +12 and 100 Hz gives -12. For an even count, nth_element at
// size / 2 picks the upper middle value.
QVector<float> semitones(const QVector<float> &hz)
{
    QVector<float> voiced;
    for (float f : hz)
        if (f > 0)
            voiced << f;
    QVector<float> out(hz.size(), Unvoiced);
    if (voiced.isEmpty())
        return out;
    std::nth_element(voiced.begin(), voiced.begin() + voiced.size() / 2, voiced.end());
    const float median = voiced[voiced.size() / 2];
    for (qsizetype i = 0; i < hz.size(); ++i)
        if (hz[i] > 0)
            out[i] = float(12.0 * std::log2(hz[i] / median));
    return out;
}

// Loudest sample (channels averaged) of a mix-format sound between two times.
float peakBetween(const PcmData &pcm, double fromMs, double toMs)
{
    // frames counts interleaved sample groups, and frame i's samples sit at i * 2 and i * 2 + 1.
    const qint64 frames = pcm.size() / MixFormat::Channels;
    qint64 a = qint64(std::floor(std::min(fromMs, toMs) * MixFormat::SampleRate / 1000.0));
    // Start and end are sorted first, the end is rounded up, and + 1 keeps the frame at the end
    // time inside the half-open range [a, b).
    qint64 b = qint64(std::ceil(std::max(fromMs, toMs) * MixFormat::SampleRate / 1000.0)) + 1;
    // Times beyond the sound clamp to the ends, so a range wholly outside it is empty and gives a
    // peak of 0.
    a = std::clamp<qint64>(a, 0, frames);
    b = std::clamp<qint64>(b, 0, frames);
    float peak = 0;
    for (qint64 i = a; i < b; ++i)
        peak = std::max(peak, std::fabs(0.5f * (pcm[i * 2] + pcm[i * 2 + 1])));
    return peak;
}

void normalise(QVector<float> &v)
{
    // Each value is divided by the largest, so the tallest becomes 1; an empty vector, or one
    // whose largest value is 0 or less, is left unchanged.
    const float top = v.isEmpty() ? 0.0f : *std::max_element(v.begin(), v.end());
    if (top > 0)
        for (float &x : v)
            x /= top;
}

} // namespace

// ---- PronunciationGraph ---------------------------------------------------

PronunciationGraph::PronunciationGraph(QWidget *parent)
    : QWidget(parent)
{
    setMinimumSize(120, 40);
}

void PronunciationGraph::setPicture(const Picture &picture)
{
    m_picture = picture;
    // m_has separates a picture that was set from a cleared one, which draws only the background
    // and border.
    m_has = true;
    update();
}

void PronunciationGraph::clear()
{
    m_picture = Picture();
    m_has = false;
    update();
}

void PronunciationGraph::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Base));
    p.setPen(palette().color(QPalette::Mid));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    // A span that is empty or reversed would divide by zero or negative width in xOf, so nothing
    // is drawn.
    if (!m_has || m_picture.endMs <= m_picture.startMs)
        return;
    const Picture &pic = m_picture;
    const double w = width(), h = height(), half = h / 2;
    // Maps a time to an x position, startMs to 0 and endMs to w: with start 100, end 600 and w
    // 200, 350 ms lands at x = 100.
    auto xOf = [&](double ms) { return (ms - pic.startMs) / (pic.endMs - pic.startMs) * w; };

    // The stretch that differs most.
    p.fillRect(QRectF(xOf(pic.worstStartMs), 0, xOf(pic.worstEndMs) - xOf(pic.worstStartMs), h),
               QColor(230, 60, 60, 60));

    // Model above the middle line, the aligned recording below it.
    const int columns = int(pic.modelEnvelope.size());
    for (int c = 0; c < columns; ++c) {
        // Column c starts at c / columns of the width and is at least 1 pixel wide, so narrow
        // columns still show.
        const double x = double(c) / columns * w;
        const double wc = std::max(1.0, w / columns);
        // Envelope values from 0 to 1 become bars of up to half - 2 pixels, the model growing up
        // from the middle line.
        const double m = pic.modelEnvelope[c] * (half - 2);
        p.fillRect(QRectF(x, half - m, wc, m), QColor(70, 110, 170));
        // The learner bar is drawn only where the learner envelope has a matching column.
        if (c < pic.learnerEnvelope.size()) {
            const double l = pic.learnerEnvelope[c] * (half - 2);
            p.fillRect(QRectF(x, half, wc, l), QColor(80, 160, 90));
        }
    }
    p.setPen(palette().color(QPalette::Mid));
    p.drawLine(QPointF(0, half), QPointF(w, half));

    // Pitch: one octave either side of each voice's median, over the whole height.
    auto drawPitch = [&](const QVector<float> &st, const QColor &colour) {
        QPainterPath path;
        bool open = false;
        for (qsizetype i = 0; i < st.size(); ++i) {
            // A NaN ends the current line, so the next voiced frame starts a new one with moveTo.
            if (std::isnan(st[i])) {
                open = false;
                continue;
            }
            const double ms = pic.framesStartMs + i * FrameMs + 12.5;
            // ±12 semitones reach the top and bottom, and anything beyond is clamped to 1 .. h -
            // 1: with h = 46, half is 23 and +6 semitones lands at y = 12.5.
            const QPointF pt(xOf(ms), std::clamp(half - st[i] / 12.0 * (half - 2), 1.0, h - 1));
            if (open)
                path.lineTo(pt);
            else
                path.moveTo(pt);
            open = true;
        }
        p.setPen(QPen(colour, 2));
        p.drawPath(path);
    };
    p.setRenderHint(QPainter::Antialiasing);
    // The learner's pitch is drawn second, so it lies over the model's where they cross.
    drawPitch(pic.modelSemitones, QColor(20, 40, 200));
    drawPitch(pic.learnerSemitones, QColor(240, 130, 0));
}

// ---- PronunciationResultView ---------------------------------------------

PronunciationResultView::PronunciationResultView(QWidget *parent, Qt::Orientation orientation)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("PronunciationResultView"));
    // FFT plans are made here, on the UI thread, before any worker scores.
    prepareTransforms();

    m_scoreLabel = new QLabel(this);
    m_scoreLabel->setObjectName(QStringLiteral("ScoreLabel"));
    QFont big = m_scoreLabel->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    m_scoreLabel->setFont(big);
    m_scoreLabel->setMinimumWidth(40);
    m_scoreLabel->setAlignment(Qt::AlignCenter);
    m_verdictLabel = new QLabel(this);
    m_verdictLabel->setObjectName(QStringLiteral("VerdictLabel"));
    m_verdictLabel->setWordWrap(true);
    m_compareButton = new QPushButton(QStringLiteral("对比"), this);
    m_compareButton->setObjectName(QStringLiteral("CompareButton"));
    m_compareButton->setEnabled(false);
    m_compareButton->setToolTip(QStringLiteral("先放原音，再放录音"));
    m_scoreGraph = new PronunciationGraph(this);
    m_scoreGraph->setObjectName(QStringLiteral("ScoreGraph"));
    // In vertical layout the graph is fixed at 240 × 46; otherwise only its height is fixed and
    // column stretch widens it.
    if (orientation == Qt::Vertical)
        m_scoreGraph->setFixedSize(240, 46);
    else
        m_scoreGraph->setFixedHeight(46);
    m_scoreGraph->setToolTip(QStringLiteral("上：原音；下：录音（已按原音对齐）；蓝线：原音音高；橙线：录音音高；红色：差别最大的一段"));

    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(3);
    if (orientation == Qt::Vertical) {
        layout->addWidget(m_scoreLabel, 0, 0);
        layout->addWidget(m_verdictLabel, 0, 1);
        layout->addWidget(m_compareButton, 0, 2);
        layout->addWidget(m_scoreGraph, 1, 0, 1, 3);
        layout->setColumnStretch(1, 1);
    } else {
        layout->addWidget(m_scoreLabel, 0, 0);
        layout->addWidget(m_verdictLabel, 0, 1);
        layout->addWidget(m_scoreGraph, 0, 2);
        layout->addWidget(m_compareButton, 0, 3);
        layout->setColumnStretch(2, 1);
    }

    connect(m_compareButton, &QPushButton::clicked, this, &PronunciationResultView::playComparison);
    // clear sets the initial "--" score and the disabled compare button.
    clear();
}

PronunciationResultView::~PronunciationResultView() = default;

void PronunciationResultView::setPlayback(SoundPlay *player, int modelChannel, int learnerChannel, bool loadLearner)
{
    m_loadLearner = loadLearner;
    // Only this view's connections to the old player are dropped, so its later playback notices no
    // longer reach onPlaybackDone.
    if (m_player)
        disconnect(m_player, nullptr, this, nullptr);
    m_player = player;
    m_modelChannel = modelChannel;
    m_learnerChannel = learnerChannel;
    if (player)
        connect(player, &SoundPlay::playbackDone, this, &PronunciationResultView::onPlaybackDone);
}

void PronunciationResultView::clear()
{
    // Bumping the generation makes any score still being computed stale, so its result is dropped
    // on arrival.
    ++m_generation;
    m_hasResult = false;
    m_result = PronunciationScore();
    m_recording.reset();
    m_comparing = false;
    m_scoreLabel->setText(QStringLiteral("--"));
    m_verdictLabel->setText(QString());
    m_compareButton->setEnabled(false);
    m_scoreGraph->clear();
}

void PronunciationResultView::scoreRecording(const QByteArray &modelSound, SharedPcm recording)
{
    // Only the encoded bytes are captured; decoding runs on the worker thread inside start.
    start([modelSound] { return MixDecoder::decodeMemory(modelSound); }, std::move(recording));
}

void PronunciationResultView::scoreRecording(SharedPcm model, SharedPcm recording)
{
    start([model] { return model; }, std::move(recording));
}

void PronunciationResultView::start(std::function<SharedPcm()> model, SharedPcm recording)
{
    clear();
    // The recording is kept after clear for playComparison to load into the learner channel.
    m_recording = recording;
    const int generation = m_generation;
    // m_pending counts workers not yet reported back; it goes down on every return, stale or not,
    // as long as the view still exists.
    ++m_pending;
    m_verdictLabel->setText(QStringLiteral("评分中…"));
    // One envelope column per 2 pixels of graph width: a 240-pixel graph gives 120 columns, and
    // makePicture raises 0 to 1.
    const int columns = m_scoreGraph->width() / 2;
    // If the view is deleted before the worker reports, self is null and the result is dropped.
    QPointer<PronunciationResultView> self(this);
    QThreadPool::globalInstance()->start([self, generation, model = std::move(model), recording, columns] {
        PronunciationScore score;
        PronunciationGraph::Picture picture;
        const SharedPcm modelPcm = model();
        // A null or empty decoded model means there is nothing to score; the result then shows the
        // unreadable-model message.
        const bool modelFailed = !modelPcm || modelPcm->isEmpty();
        if (!modelFailed) {
            const PcmData empty;
            // A missing recording is analysed as an empty sound, and the scorer decides how that
            // scores.
            const PcmData &learner = recording ? *recording : empty;
            score = PronunciationScorer::compare(
                PronunciationScorer::analyse(*modelPcm, MixFormat::Channels, MixFormat::SampleRate),
                PronunciationScorer::analyse(learner, MixFormat::Channels, MixFormat::SampleRate));
            // The picture is built only for a scored result; otherwise it stays default and is
            // never shown.
            if (score.scored())
                picture = makePicture(score, *modelPcm, learner, columns);
        }
        // Back on the UI thread; the application object outlives the view
        // (at shutdown there may be none left, and nobody to tell).
        QCoreApplication *app = QCoreApplication::instance();
        if (!app)
            return;
        // The queued call with the application object as context runs the lambda on the
        // application's thread, where the labels may be changed.
        QMetaObject::invokeMethod(app, [self, generation, score, picture, modelFailed] {
            if (!self)
                return;
            --self->m_pending;
            if (generation == self->m_generation)
                self->showResult(score, picture, modelFailed);
        }, Qt::QueuedConnection);
    });
}

PronunciationGraph::Picture PronunciationResultView::makePicture(const PronunciationScore &score,
                                                                 const PcmData &model, const PcmData &recording,
                                                                 int columns)
{
    PronunciationGraph::Picture pic;
    // The start is clamped at 0 ms: a model span of 30..800 ms gives a picture from 0 to 840 ms.
    pic.startMs = std::max(0.0, score.modelStartMs - MarginMs);
    pic.endMs = score.modelEndMs + MarginMs;
    pic.framesStartMs = score.modelStartMs;
    pic.worstStartMs = score.worstStartMs;
    pic.worstEndMs = score.worstEndMs;
    columns = std::max(1, columns);
    pic.modelEnvelope.resize(columns);
    pic.learnerEnvelope.resize(columns);
    const double step = (pic.endMs - pic.startMs) / columns;
    for (int c = 0; c < columns; ++c) {
        const double t0 = pic.startMs + c * step, t1 = t0 + step;
        pic.modelEnvelope[c] = peakBetween(model, t0, t1);
        // Recording times come from score.recordingMsAt for the column's model times, so each
        // learner column lines up with the model column above it.
        pic.learnerEnvelope[c] = peakBetween(recording, score.recordingMsAt(t0), score.recordingMsAt(t1));
    }
    // The two envelopes are normalised separately, so the graph compares their shapes rather than
    // their loudness.
    normalise(pic.modelEnvelope);
    normalise(pic.learnerEnvelope);
    pic.modelSemitones = semitones(score.modelPitch);
    pic.learnerSemitones = semitones(score.recordingPitch);
    return pic;
}

void PronunciationResultView::showResult(const PronunciationScore &score, const PronunciationGraph::Picture &picture,
                                   bool modelFailed)
{
    m_result = score;
    m_hasResult = true;
    // Three outcomes: unreadable model, an unscored comparison showing the scorer's problem text,
    // or a score whose picture is drawn.
    if (modelFailed) {
        m_scoreLabel->setText(QStringLiteral("--"));
        m_verdictLabel->setText(QStringLiteral("示范录音无法读取，不能评分"));
    } else if (!score.scored()) {
        m_scoreLabel->setText(QStringLiteral("--"));
        m_verdictLabel->setText(score.problemText());
    } else {
        m_scoreLabel->setText(QString::number(score.score));
        m_verdictLabel->setText(score.verdict());
        m_scoreGraph->setPicture(picture);
    }
    // Comparison is offered whenever a player is set, even when no score came out.
    m_compareButton->setEnabled(m_player != nullptr);
    emit scored();
}

void PronunciationResultView::playComparison()
{
    if (!m_player)
        return;
    // m_comparing is cleared first so the notices from these stops cannot start the learner
    // playback.
    m_comparing = false;
    m_player->stopSound(m_learnerChannel);
    m_player->stopSound(m_modelChannel);
    if (m_loadLearner && m_recording)
        m_player->loadPcm(m_learnerChannel, m_recording);
    // The stop notices arrive later; only the end of this play counts.
    QMetaObject::invokeMethod(this, [this] {
        if (!m_player)
            return;
        // m_comparing is set only when the model starts playing, after the stop notices queued
        // earlier have been handled.
        m_comparing = true;
        m_player->playSound(m_modelChannel);
    }, Qt::QueuedConnection);
}

void PronunciationResultView::onPlaybackDone(int channel)
{
    // Only the end of the model channel during a comparison starts the learner; clearing the flag
    // makes the learner's own end do nothing.
    if (!m_comparing || channel != m_modelChannel || !m_player)
        return;
    m_comparing = false;
    m_player->playSound(m_learnerChannel);
}

} // namespace vezi

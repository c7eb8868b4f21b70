// The score after a recording in the letter and syllable charts, and the
// result view on its own.
#include "ChartShell.h"
#include "media/MixDecoder.h"
#include "pronunciation/LetterChartFrame.h"
#include "pronunciation/SyllableChartFrame.h"
#include "shell/PronunciationResultView.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

#include <cmath>
#include <numbers>

using namespace vezi;

namespace {

// A vowel-like sound in mix format: harmonics of f0 under a moving formant.
SharedPcm vowel(double ms, double f0, double f1From, double f1To)
{
    // n counts frames. pad adds a fifth of a second of silence on each side, and every frame holds
    // two interleaved channel values, hence the factor 2 in the size and the indices.
    const int n = int(ms * MixFormat::SampleRate / 1000);
    const int pad = MixFormat::SampleRate / 5;
    auto pcm = std::make_shared<PcmData>(qsizetype(n + 2 * pad) * 2, 0.0f);
    for (int i = 0; i < n; ++i) {
        // t runs from 0 to 1 across the sound, so the first formant glides linearly from f1From to
        // f1To.
        const double t = double(i) / n, f1 = f1From + (f1To - f1From) * t;
        double v = 0;
        // Only harmonics below 4000 Hz are summed; with f0 = 130 that is harmonics 1 to 30.
        for (int h = 1; h * f0 < 4000; ++h) {
            // Each harmonic is weighted by how near it lies to the formant, on a scale of 90 Hz,
            // and to a second peak at 2.2 times the formant, on a scale of 120 Hz; it is also
            // divided by its order.
            const double d = (h * f0 - f1) / 90.0, d2 = (h * f0 - 2.2 * f1) / 120.0;
            v += (1 / (1 + d * d) + 0.5 / (1 + d2 * d2)) / h * std::sin(2 * std::numbers::pi * f0 * h * i / MixFormat::SampleRate);
        }
        // The sound fades in and out over 800 frames, which keeps clicks off the edges, and is
        // scaled down to at most 0.3 times the summed value.
        v *= 0.3 * std::min({1.0, i / 800.0, (n - i) / 800.0});
        (*pcm)[qsizetype(pad + i) * 2] = (*pcm)[qsizetype(pad + i) * 2 + 1] = float(v);
    }
    return pcm;
}

template<typename Frame>
void scoresAfterRecording(int module, int cell)
{
    test::ChartShell<Frame> shell(module);
    shell.clickCell(cell);
    shell.settle();
    auto *view = shell.frame->template findChild<PronunciationResultView *>();
    QVERIFY(view);
    // Before any recording there is no score and nothing to compare.
    QCOMPARE(view->m_scoreLabel->text(), QStringLiteral("--"));
    QVERIFY(!view->m_compareButton->isEnabled());

    // The first click starts a recording and the second, 1500 virtual milliseconds later, stops
    // it.
    shell.click(QStringLiteral("sBitBtn2"));
    shell.backend().advanceMs(1500);
    shell.click(QStringLiteral("sBitBtn2"));
    // The virtual input records a steady tone: a result, whatever it says.
    QVERIFY(shell.advanceUntil([&] { return view->isBusy() || view->hasResult(); }));
    QTRY_VERIFY_WITH_TIMEOUT(view->hasResult(), 5000);
    QVERIFY(!view->m_verdictLabel->text().isEmpty());
    // Both branches are accepted, since a steady tone may or may not be scored.
    if (view->result().scored()) {
        QCOMPARE(view->m_scoreLabel->text(), QString::number(view->result().score));
        QVERIFY(view->m_scoreGraph->hasPicture());
    } else {
        QCOMPARE(view->m_scoreLabel->text(), QStringLiteral("--"));
        QCOMPARE(view->m_verdictLabel->text(), view->result().problemText());
    }
    QVERIFY(view->m_compareButton->isEnabled());

    // "对比": the model first, then the learner.
    QSignalSpy done(&shell.player(), &SoundPlay::playbackDone);
    view->m_compareButton->click();
    // The model must play alone on ModelChannel first, and the learner on EffectsChannel only once
    // the model has stopped.
    QVERIFY(shell.advanceUntil([&] { return shell.playing(ModelChannel); }));
    QVERIFY(!shell.playing(EffectsChannel));
    QVERIFY(shell.advanceUntil([&] { return shell.playing(EffectsChannel); }));
    QVERIFY(!shell.playing(ModelChannel));

    // A new recording takes the old score away at once.
    shell.click(QStringLiteral("sBitBtn2"));
    // Starting the recording clears the result before it is stopped.
    QVERIFY(!view->hasResult());
    QCOMPARE(view->m_scoreLabel->text(), QStringLiteral("--"));
    // This stops the recording, so the shell is not left recording.
    shell.click(QStringLiteral("sBitBtn2"));
}

} // namespace

class TestPronunciationResult : public QObject
{
    Q_OBJECT

private slots:
    // Cell 1 of the letter chart is ㅏ, and cell 24 of the syllable chart is 나.
    void letterChartScoresRecording() { scoresAfterRecording<LetterChartFrame>(ModuleCode::VoiceFrame2, 1); }
    void syllableChartScoresRecording() { scoresAfterRecording<SyllableChartFrame>(ModuleCode::VoiceFrame3, 24); }

    void viewShowsScoreWordAndGraph()
    {
        PronunciationResultView view;
        view.show();
        QSignalSpy scored(&view, &PronunciationResultView::scored);
        const SharedPcm model = vowel(500, 130, 300, 800);
        // The learner is higher and longer but follows the same formant glide, so it should score
        // as a match.
        view.scoreRecording(model, vowel(650, 190, 300, 800));
        QVERIFY(view.isBusy());
        QVERIFY(scored.wait(5000));
        QVERIFY(view.result().scored());
        QVERIFY2(view.result().score >= 80, qPrintable(QString::number(view.result().score)));
        QCOMPARE(view.m_verdictLabel->text(), QStringLiteral("很好"));
        QVERIFY(view.m_scoreGraph->hasPicture());
        const auto &pic = view.m_scoreGraph->picture();
        QVERIFY(pic.worstStartMs >= pic.startMs && pic.worstEndMs <= pic.endMs);
        QCOMPARE(pic.learnerEnvelope.size(), pic.modelEnvelope.size());

        // A different sound scores low and says so.
        view.scoreRecording(model, vowel(500, 130, 800, 300));
        QVERIFY(scored.wait(5000));
        QVERIFY2(view.result().score < 60, qPrintable(QString::number(view.result().score)));
        QCOMPARE(view.m_verdictLabel->text(), QStringLiteral("再试一次"));

        // Silence: no score, the reason instead.
        view.scoreRecording(model, std::make_shared<PcmData>(MixFormat::SampleRate * 2, 0.0f));
        QVERIFY(scored.wait(5000));
        QVERIFY(!view.result().scored());
        QCOMPARE(view.m_scoreLabel->text(), QStringLiteral("--"));
        QCOMPARE(view.m_verdictLabel->text(), view.result().problemText());
        QVERIFY(!view.m_scoreGraph->hasPicture());

        // An unreadable model sound is said, not crashed on.
        view.scoreRecording(QByteArray("no sound"), model);
        QVERIFY(scored.wait(5000));
        QVERIFY(!view.m_verdictLabel->text().isEmpty());
        QCOMPARE(view.m_scoreLabel->text(), QStringLiteral("--"));
    }

    void newerRecordingWins()
    {
        PronunciationResultView view;
        QSignalSpy scored(&view, &PronunciationResultView::scored);
        const SharedPcm model = vowel(500, 130, 300, 800);
        // Silence is queued first and then, at once, the model against itself. A single scored
        // signal with score 100 shows that the first request was superseded.
        view.scoreRecording(model, std::make_shared<PcmData>(MixFormat::SampleRate, 0.0f));
        view.scoreRecording(model, model);
        QTRY_VERIFY_WITH_TIMEOUT(!view.isBusy(), 5000);
        QCOMPARE(scored.count(), 1);
        QCOMPARE(view.result().score, 100);
    }
};

QTEST_MAIN(TestPronunciationResult)
#include "tst_PronunciationResult.moc"

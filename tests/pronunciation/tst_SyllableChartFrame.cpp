#include "ChartShell.h"
#include "shell/ModuleRegistry.h"
#include "data/db/Query.h"
#include "pronunciation/SyllableChartFrame.h"

#include <QLabel>
#include <QSignalSpy>
#include <QToolButton>

using namespace vezi;

namespace {
using Shell = test::ChartShell<SyllableChartFrame>;

QByteArray femaleRecording(const Shell &shell, const QString &code)
{
    Query q(shell.databases().voiceDatabase);
    q.addLine(QStringLiteral("select SoundData_W from Korean_Letter where ChaXunBZ=:c"));
    q.setParam(QStringLiteral("c"), code);
    q.open();
    return q.blob(QStringLiteral("SoundData_W"));
}
} // namespace

class TestVoiceFrame3 : public QObject
{
    Q_OBJECT

private slots:
    void registered()
    {
        test::TestHome home;
        ProgramServices services(test::settings(), std::make_shared<VirtualAudioBackend>());
        const auto info = services.modules().find(ModuleCode::VoiceFrame3);
        QVERIFY(info);
        QCOMPARE(info->caption, QStringLiteral("字母拼合"));
        QCOMPARE(info->frameName, QStringLiteral("VoiceFrame3"));
    }

    // Every captioned cell has its recording in the shipped data, and the
    // buttons sit where the chart says.
    void everyCellHasItsRecording()
    {
        Shell shell(ModuleCode::VoiceFrame3);
        QVERIFY(shell.frame);
        int captioned = 0;
        for (const PronunciationChart::Cell &cell : PronunciationChart::syllableChart()) {
            QToolButton *b = shell.frame->chartButton(cell.button);
            QVERIFY(b);
            QCOMPARE(b->objectName(), QStringLiteral("sSpeedButton%1").arg(cell.button));
            QCOMPARE(b->text(), cell.caption);
            // Columns left to right, rows top to bottom, every cell the same
            // size (to the pixel edges are rounded to).
            const QToolButton *first = shell.frame->chartButton(1);
            QVERIFY(qAbs(b->width() - first->width()) <= 1 && qAbs(b->height() - first->height()) <= 1);
            if (cell.column > 0)
                QVERIFY(shell.frame->chartButton(cell.button - 1)->geometry().left() < b->geometry().left());
            if (cell.row > 0)
                QVERIFY(shell.frame->chartButton(cell.button - PronunciationChart::SyllableColumns - 1)->geometry().top()
                        < b->geometry().top());
            if (cell.code.isEmpty())
                continue;
            ++captioned;
            QVERIFY2(!femaleRecording(shell, cell.code).isEmpty(), qPrintable(cell.code));
        }
        QCOMPARE(captioned, 164);
    }

    // In the smallest window the chart shrinks as a whole above the compare
    // panel, and is back at full size in a large one.
    void lowWindowScalesTheChart()
    {
        Shell shell(ModuleCode::VoiceFrame3);
        QVERIFY(shell.frame);
        shell.resizeWindow(Shell::kSmallestClient);
        QWidget *chart = shell.w("ChartPanel");
        const QRect compare = shell.inFrame(&shell.panel());
        QVERIFY2(shell.inFrame(chart).bottom() < compare.top(),
                 qPrintable(QStringLiteral("chart %1, compare panel at %2").arg(shell.inFrame(chart).bottom()).arg(compare.top())));
        const QSize cell = shell.frame->chartButton(1)->size();
        QVERIFY2(cell.height() < 33 && cell.height() >= 20, qPrintable(QString::number(cell.height())));
        for (const PronunciationChart::Cell &c : PronunciationChart::syllableChart()) {
            QToolButton *b = shell.frame->chartButton(c.button);
            QVERIFY(chart->rect().contains(b->geometry()));
            QVERIFY(qAbs(b->width() - cell.width()) <= 1 && qAbs(b->height() - cell.height()) <= 1);
            QVERIFY(b->font().pixelSize() < 24 && b->font().pixelSize() >= 12);
            if (c.column > 0) {
                // Neighbours share at most their borders; rows do not touch.
                QToolButton *left = shell.frame->chartButton(c.button - 1);
                QVERIFY(left->geometry().right() - b->geometry().left() < 2);
            }
            if (c.row > 0)
                QVERIFY(shell.frame->chartButton(c.button - PronunciationChart::SyllableColumns - 1)->geometry().bottom()
                        < b->geometry().top());
        }

        // A common 1024 x 768 window: nearly full size (the score row of the
        // compare panel takes a little of the chart's height).
        shell.resizeWindow(QSize(1024, 768));
        for (const PronunciationChart::Cell &c : PronunciationChart::syllableChart()) {
            QToolButton *b = shell.frame->chartButton(c.button);
            QVERIFY2(b->width() >= 66 && b->width() <= 74 && b->height() >= 29 && b->height() <= 33,
                     qPrintable(QStringLiteral("%1x%2").arg(b->width()).arg(b->height())));
            QVERIFY(b->font().pixelSize() >= 21);
        }
    }

    void clickShowsAndPlays_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("sign");
        QTest::addColumn<QString>("code");
        QTest::newRow("가") << 13 << "가" << "Tab_001";
        QTest::newRow("히") << 165 << "히" << "Tab_140";
        QTest::newRow("ㄱ header") << 12 << "ㄱ" << "FY_01";
        QTest::newRow("ㅣ header") << 11 << "ㅣ" << "YY_10";
    }
    void clickShowsAndPlays()
    {
        QFETCH(int, button);
        QFETCH(QString, sign);
        QFETCH(QString, code);
        Shell shell(ModuleCode::VoiceFrame3);
        shell.clickCell(button);
        QCOMPARE(shell.frame->m_sign->text(), sign);
        QCOMPARE(shell.frame->currentCode(), code);
        // The female recording of the row, the one the letter chart plays for
        // the header letters too.
        const QByteArray female = femaleRecording(shell, code);
        QVERIFY(!female.isEmpty());
        QCOMPARE(shell.scratch(QStringLiteral("Sound.wav")), female);
        QVERIFY(shell.playing(1));
        QCOMPARE(shell.player().tempo(1), 0.0);

        shell.settle();
        const int peaks = shell.player().waveformPeakCount(1);
        QVERIFY(peaks > 0);
        // Alone in the panel, the model takes the strip's width, centred.
        WaveStrip *strip = shell.panel().m_modelStrip;
        const int drawn = test::drawnWidth(peaks, peaks, strip->width());
        const auto [first, last] = test::inkColumns(test::shot(strip), shell.waveInk());
        QCOMPARE(first, PronunciationChart::pictureLeft(strip->width(), drawn));
        QCOMPARE(last - first + 1, drawn);
    }

    void cornerDoesNothing()
    {
        Shell shell(ModuleCode::VoiceFrame3);
        shell.clickCell(1);
        QVERIFY(shell.frame->m_sign->text().isEmpty());
        QVERIFY(shell.frame->currentCode().isEmpty());
        QVERIFY(!shell.player().isLoaded(1));
        // Nor does "朗 读" before a sign.
        shell.click("sBitBtn1");
        QVERIFY(!shell.player().isLoaded(1));
    }

    void replayAndRepeatClearTheLearnerStrip()
    {
        Shell shell(ModuleCode::VoiceFrame3);
        QSignalSpy analysed(&shell.player(), &SoundPlay::waveAnalysisStop);
        shell.clickCell(24); // 나
        shell.settle();
        shell.click("sBitBtn2");
        shell.backend().advanceMs(600);
        shell.click("sBitBtn2");
        QVERIFY(shell.advanceUntil([&] {
            return !analysed.isEmpty() && analysed.last().at(0).toInt() == 2;
        }));
        QVERIFY(shell.panel().m_learnerStrip->hasPicture());

        // The same syllable again: replayed, learner strip blank.
        shell.player().stopSound(1);
        shell.clickCell(24);
        QVERIFY(shell.playing(1));
        QVERIFY(!shell.panel().m_learnerStrip->hasPicture());
        shell.settle();

        // "朗 读" replays the current sign and puts the model picture back at once.
        shell.player().stopSound(1);
        shell.click("sBitBtn1");
        QVERIFY(shell.playing(1));
        QCOMPARE(shell.frame->m_sign->text(), QStringLiteral("나"));
        QVERIFY(shell.panel().m_modelStrip->hasPicture());
        QVERIFY(!shell.panel().m_learnerStrip->hasPicture());
    }
};

QTEST_MAIN(TestVoiceFrame3)
#include "tst_SyllableChartFrame.moc"

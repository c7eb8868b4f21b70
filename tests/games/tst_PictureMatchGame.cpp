/*
 * Drives the picture-matching word game through its shell. Each Shell opens it under Game01 with a
 * lesson of a given number of words. Tests click tiles found by caption and check sounds, tile
 * panels, dialogs, timers and the result line. A deal puts 15 words and their meanings on 30
 * tiles; a lesson with fewer words shows a prompt and deals nothing. Steps the timers would run,
 * such as tickClock and finishLesson, are called directly once the test has checked which timer is
 * pending.
 */
#include "GameFixture.h"
#include "shell/ModuleHost.h"
#include "media/SoundPlay.h"
#include "core/IniFile.h"
#include "games/PictureMatchGame.h"

#include <QCheckBox>
#include <QFrame>
#include <QProgressBar>

using namespace vezi;

namespace {
const QString S = QStringLiteral("Game01");
const QString kLesson = QStringLiteral("L");

// The shell with virtual audio, the word database pointed at a generated
// book with one lesson of `words` words, and the game open on it.
struct Shell : test::GameShell<PictureMatchGame>
{
    explicit Shell(int words, const std::function<void(IniFile &)> &settings = {})
    {
        open(S, ModuleCode::GameFrame1, kLesson, settings);
        Database *db = pointAtTestBook();
        QVERIFY(db);
        test::addWords(*db, kLesson, words);
        begin();
    }
    QFrame *panel(int k) const { return w<QFrame>(QStringLiteral("sPanel%1").arg(k, 2, 10, QLatin1Char('0'))); }
    // The board has 30 tiles, words and meanings mixed.
    int tileOf(const QString &text) const { return GameShell::tileOf(text, 30); }
    // Returns the first argument of the last recorded sound, or an empty string when nothing has
    // played.
    QString lastSound() const { return sounds->isEmpty() ? QString() : sounds->last().at(0).toString(); }
};
} // namespace

class TestGameFrame1 : public QObject
{
    Q_OBJECT

private slots:
    void dealShowsLessonOnTiles()
    {
        // With 15 words, every "단어i" is on a word tile and every "词i" is on some tile; the gauge
        // starts full at 60.
        Shell shell(15);
        QStringList words;
        for (int k = 1; k <= 30; ++k)
            if (shell.frame->board().isWordTile(k))
                words << shell.caption(k)->text();
        QCOMPARE(words.size(), 15);
        for (int i = 1; i <= 15; ++i) {
            QVERIFY2(words.contains(QStringLiteral("단어%1").arg(i)), qPrintable(QString::number(i)));
            QVERIFY(shell.tileOf(QStringLiteral("词%1").arg(i)));
        }
        QVERIFY(shell.dialogs.shown.isEmpty());
        QCOMPARE(shell.w<QProgressBar>("sGauge1")->value(), 60);
    }

    void tooFewWordsDealNothing()
    {
        // Fourteen words, one short of a deal: only the prompt shows, every caption stays empty
        // and Timer2 is not started.
        Shell shell(14);
        QCOMPARE(shell.dialogs.texts(), QStringList{QStringLiteral("当前单词数量少于15个，请重新选择词库")});
        QCOMPARE(shell.dialogs.shown.first().title, QStringLiteral("提示"));
        QVERIFY(!shell.frame->board().dealt());
        for (int k = 1; k <= 30; ++k)
            QVERIFY(shell.caption(k)->text().isEmpty());
        QVERIFY(!shell.w<QTimer>("Timer2")->isActive());
    }

    void clickRulesAndSounds()
    {
        Shell shell(15);
        // A zero tile would mean the caption was not found, which the QVERIFY rules out.
        const int w1 = shell.tileOf("단어1"), w2 = shell.tileOf("단어2"), m1 = shell.tileOf("词1");
        QVERIFY(w1 && w2 && m1);
        QVERIFY(!shell.frame->started());
        // The first click starts the game and its clock and plays click.wav; clicking the same
        // tile again plays fail.wav and deselects it.
        shell.click(w1);
        QVERIFY(shell.frame->started());
        QVERIFY(shell.w<QTimer>("Timer4")->isActive());
        QCOMPARE(shell.lastSound(), QStringLiteral("click.wav"));
        QVERIFY(shell.caption(w1)->font().bold());
        shell.click(w1);
        QCOMPARE(shell.lastSound(), QStringLiteral("fail.wav"));
        QVERIFY(!shell.caption(w1)->font().bold());
        QCOMPARE(shell.frame->board().selectedTile(), 0);
        // Two Korean words in a row.
        shell.click(w1);
        shell.click(w2);
        QCOMPARE(shell.lastSound(), QStringLiteral("fail.wav"));
        QVERIFY(!shell.caption(w1)->font().bold());
        QVERIFY(!shell.caption(w2)->font().bold());
        QCOMPARE(shell.frame->board().selectedTile(), 0);
        // Meaning first, then its word.
        shell.click(m1);
        shell.click(w1);
        QCOMPARE(shell.lastSound(), QStringLiteral("ok.wav"));
        // A matched pair hides both panels and counts one match.
        QVERIFY(shell.panel(m1)->isHidden() && shell.panel(w1)->isHidden());
        QCOMPARE(shell.frame->board().matched(), 1);
    }

    void soundHintsOffStaySilent()
    {
        Shell shell(15, [](IniFile &ini) { ini.writeBool(S, "SoundTS", false); });
        shell.click(shell.tileOf("단어3"));
        shell.click(shell.tileOf("词3"));
        QVERIFY(shell.sounds->isEmpty());
    }

    void noTimeLimitKeepsClockStill()
    {
        Shell shell(15);
        auto *box = shell.w<QCheckBox>("sCheckBox4");
        // With no time limit, 100 ticks after the first click still leave 60 seconds and bring no
        // dialog.
        box->setChecked(true);
        QVERIFY(!box->isEnabled());
        shell.click(shell.tileOf("단어1"));
        for (int i = 0; i < 100; ++i)
            shell.frame->tickClock();
        QCOMPARE(shell.frame->timeLeft(), 60);
        QVERIFY(shell.dialogs.shown.isEmpty());
        // The deal can still be cleared (단어1 is still selected).
        shell.click(shell.tileOf(QStringLiteral("词1")));
        for (int i = 2; i <= 15; ++i) {
            shell.click(shell.tileOf(QStringLiteral("단어%1").arg(i)));
            shell.click(shell.tileOf(QStringLiteral("词%1").arg(i)));
        }
        QVERIFY(shell.frame->board().won());
        QVERIFY(shell.w<QTimer>("Timer5")->isActive());
        QVERIFY(!shell.w<QTimer>("Timer4")->isActive());
        // Finishing plays pass.wav, enables the box again and shows exactly one dialog.
        shell.frame->finishLesson();
        QCOMPARE(shell.lastSound(), QStringLiteral("pass.wav"));
        QVERIFY(box->isEnabled());
        QCOMPARE(shell.dialogs.shown.size(), 1);
        QCOMPARE(shell.dialogs.shown.first().title, QStringLiteral("vezi"));
        QCOMPARE(shell.dialogs.shown.first().text,
                 QStringLiteral("恭喜顺利过关，继续努力哦！\r\n\r\n请选择单词内容，继续进行游戏。"));
    }

    // Every caption fits its tile at the smallest window and a larger one;
    // cleared tiles keep their place.
    void captionsFitTheirTiles()
    {
        Shell shell(15);
        const int w1 = shell.tileOf("단어1"), m1 = shell.tileOf("词1");
        shell.click(w1);
        shell.click(m1);
        for (const QSize size : {QSize(1010, 600), QSize(1400, 900)}) {
            shell.form->resize(size);
            shell.form->show();
            QVERIFY(QTest::qWaitForWindowExposed(shell.form.get()));
            QCoreApplication::processEvents();
            // A cleared tile keeps its place: its hidden panel has the same size as panel 1 or 2,
            // whichever is not w1.
            QCOMPARE(shell.panel(w1)->size(), shell.panel(w1 == 1 ? 2 : 1)->size());
            for (int k = 1; k <= 30; ++k) {
                QLabel *c = shell.caption(k);
                QVERIFY(c->font().pixelSize() >= 12);
                const QRect need = QFontMetrics(c->font()).boundingRect(
                    QRect(QPoint(0, 0), c->contentsRect().size()), Qt::TextWordWrap | Qt::AlignCenter, c->text());
                QVERIFY2(need.height() <= c->contentsRect().height() && need.width() <= c->contentsRect().width(),
                         qPrintable(c->text()));
            }
        }
    }

    // A cleared board tells the time used, the wrong picks and the lesson's
    // best; the win sound plays with it.  A new best is marked as such.
    void clearedBoardShowsHowItWent()
    {
        Shell shell(15, [](IniFile &ini) { ini.writeBool(S, "SoundTS", false); });
        qint64 now = 500;
        shell.frame->setPlayClock([&now] { return now; });
        QSignalSpy results(shell.frame, &PictureMatchGame::resultShown);
        auto *line = shell.w<QLabel>("GameResultPanel");
        QVERIFY(line->isHidden());
        // Each wrong pick clicks "단어2" after "단어1", a mismatch that clears the selection, and then
        // selects "단어1" again. now moves by ms only after the first pair, so the result's time
        // equals ms.
        auto play = [&](qint64 ms, int wrongPicks) {
            shell.click(shell.tileOf("단어1"));
            for (int i = 0; i < wrongPicks; ++i) {
                shell.click(shell.tileOf("단어2")); // two words: a mismatch
                shell.click(shell.tileOf("단어1"));
            }
            shell.click(shell.tileOf("词1"));
            now += ms;
            for (int i = 2; i <= 15; ++i) {
                shell.click(shell.tileOf(QStringLiteral("단어%1").arg(i)));
                shell.click(shell.tileOf(QStringLiteral("词%1").arg(i)));
            }
            now += 1000; // the pause before the win is not play time
            shell.frame->finishLesson();
            return results.last().at(0).value<GameResult>();
        };
        // 42000 is the first best, 50000 is slower and keeps it, and 30500 beats it and becomes
        // the stored best.
        GameResult r = play(42000, 2);
        QCOMPARE(shell.lastSound(), QStringLiteral("pass.wav"));
        QCOMPARE(r.ms, qint64(42000));
        QCOMPARE(r.wrongPicks, 2);
        QVERIFY(r.newBest);
        QVERIFY(!line->isHidden());
        QCOMPARE(line->text(), QStringLiteral("过关！用时 42.0 秒，错选 2 次。★ 新纪录！本课最好成绩：42.0 秒"));

        shell.frame->loadLesson();
        shell.frame->dealBoard();
        QVERIFY(!line->isHidden()); // until the new board's first click
        r = play(50000, 0);
        QVERIFY(!r.newBest);
        QCOMPARE(line->text(), QStringLiteral("过关！用时 50.0 秒，错选 0 次。本课最好成绩：42.0 秒"));
        shell.frame->loadLesson();
        shell.frame->dealBoard();
        r = play(30500, 1);
        QVERIFY(r.newBest);
        QCOMPARE(r.best, std::optional<qint64>(30500));
    }

    void timeOutReloads()
    {
        // GameTime 3: three ticks after the first click bring the time to 0 without a dialog, and
        // the fourth gives the time-out, stops Timer4 and leaves Timer1 pending.
        Shell shell(15, [](IniFile &ini) { ini.writeInteger(S, "GameTime", 3); });
        shell.click(shell.tileOf("단어1"));
        for (int i = 0; i < 3; ++i)
            shell.frame->tickClock();
        QCOMPARE(shell.frame->timeLeft(), 0);
        QVERIFY(shell.dialogs.shown.isEmpty());
        shell.frame->tickClock();
        QCOMPARE(shell.dialogs.texts(), QStringList{QStringLiteral("到时间了，要加油哦！确定后将会重新开始。")});
        QCOMPARE(shell.dialogs.shown.first().icon, Dialogs::Icon::Warning);
        QVERIFY(!shell.w<QTimer>("Timer4")->isActive());
        QVERIFY(shell.w<QTimer>("Timer1")->isActive());
    }
};

QTEST_MAIN(TestGameFrame1)
#include "tst_PictureMatchGame.moc"

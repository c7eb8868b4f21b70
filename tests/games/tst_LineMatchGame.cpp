/*
 * Drives the line-matching word game through its shell. Each test builds a Shell that opens the
 * game with chosen settings, fills a generated book with a lesson of a given number of words and
 * deals the first board. Tests click tiles and check captions, tile state properties, the line
 * picture, sounds, dialogs and the result line. They also check which named timer is active to see
 * which step is pending, then call that step themselves (nextBoard, dealBoard, finishLesson,
 * loadLesson, tickClock). A play clock set by the test makes measured times exact.
 */
#include "GameFixture.h"
#include "shell/ModuleHost.h"
#include "TestHome.h"
#include "core/IniFile.h"
#include "core/Paths.h"
#include "games/GameBestTimes.h"
#include "games/LineMatchGame.h"

#include <QCheckBox>
#include <QFrame>
#include <QProgressBar>

using namespace vezi;
using WordGames::LineBoard;

namespace {
// The settings section and best-times game key for this game; the tests write SoundTS and GameTime
// under it and read the bests back with it.
const QString S = QStringLiteral("Game02");
const QString kLesson = QStringLiteral("L");
// Dialog texts are compared verbatim, including the \r\n line breaks.
const QString kWon = QStringLiteral("恭喜顺利过关，继续努力哦！\r\n\r\n请选择单词内容，继续进行游戏。");
const QString kTimeUp = QStringLiteral("到时间了，要加油哦！确定后将会重新开始。");

// The shell with virtual audio, the word database pointed at a generated
// book with one lesson of `words` words, and the game open on its first board.
struct Shell : test::GameShell<LineMatchGame>
{
    // The window is resized to 1010×600 and shown so that tiles and the line picture have real
    // geometry; 1010×600 is also the smallest size the resize test checks.
    explicit Shell(int words, const std::function<void(IniFile &)> &settings = {})
    {
        open(S, ModuleCode::GameFrame2, kLesson, settings, [](MainWindow &form) {
            form.resize(1010, 600);
            form.show();
        });
        Database *db = pointAtTestBook();
        QVERIFY(db);
        // Another lesson keeps the book valid when ours is empty.
        test::addWords(*db, QStringLiteral("Other"), 1, 100);
        // Both lessons get their words before begin is called.
        test::addWords(*db, kLesson, words);
        begin();
    }
    // Tile widgets are named with two-digit numbers: tile 7 is "Image_07" and "Tile_07".
    QLabel *image(int k) const { return w<QLabel>(QStringLiteral("Image_%1").arg(k, 2, 10, QLatin1Char('0'))); }
    QFrame *card(int k) const { return w<QFrame>(QStringLiteral("Tile_%1").arg(k, 2, 10, QLatin1Char('0'))); }
    QTimer *timer(const char *name) const { return w<QTimer>(QString::fromLatin1(name)); }
    // Searches all LineBoard::Tiles tiles for the caption.
    int tileOf(const QString &text) const { return GameShell::tileOf(text, LineBoard::Tiles); }
    // The meaning tile of the word on tile `word` ("단어i" ↔ "词i").
    int meaningOf(int word) const
    {
        // For example, the caption "단어3" becomes "词3", and the tile showing that text is returned.
        return tileOf(caption(word)->text().replace(QStringLiteral("단어"), QStringLiteral("词")));
    }
    // Whether the line picture is blue halfway along the line of a pair.
    bool lineDrawn(int word, int meaning) const
    {
        // Samples the line picture at its horizontal centre, halfway between the two tiles' line
        // ends, and also one pixel above and below, so a line a pixel off still counts. Blue means
        // blue above 200 with red and green both under 120.
        const QImage picture = w<QLabel>("Image1")->pixmap().toImage();
        const QPoint mid(picture.width() / 2, (frame->lineEndY(word) + frame->lineEndY(meaning)) / 2);
        for (int dy = -1; dy <= 1; ++dy) {
            const QColor c = picture.pixelColor(mid + QPoint(0, dy));
            if (c.blue() > 200 && c.red() < 120 && c.green() < 120)
                return true;
        }
        return false;
    }
};
} // namespace

class TestGameFrame2 : public QObject
{
    Q_OBJECT

private slots:
    // Sixteen words give boards of 7, 7 and 2 pairs, as sizes lists; on each side, rows past the
    // board's pair count have empty captions and the state "empty".
    void sixteenWordsGiveThreeBoards()
    {
        Shell shell(16, [](IniFile &ini) { ini.writeBool(S, "SoundTS", false); });
        QStringList seen;
        const QList<int> sizes{7, 7, 2};
        for (int n = 0; n < sizes.size(); ++n) {
            // Each new board waits for its first click before it counts as started.
            QCOMPARE(shell.frame->board().pairs(), sizes[n]);
            QVERIFY(!shell.frame->started());
            for (int k = 1; k <= LineBoard::Rows; ++k) {
                const bool used = k <= sizes[n];
                QCOMPARE(shell.caption(k)->text().isEmpty(), !used);
                QCOMPARE(shell.caption(k + LineBoard::Rows)->text().isEmpty(), !used);
                QCOMPARE(shell.card(k)->property("state").toString(), used ? QString() : QStringLiteral("empty"));
            }
            for (int k = 1; k <= sizes[n]; ++k) {
                const int meaning = shell.meaningOf(k);
                // Meaning tiles sit on the second side, numbered above LineBoard::Rows.
                QVERIFY2(meaning > LineBoard::Rows, qPrintable(shell.caption(k)->text()));
                seen << shell.caption(k)->text();
                shell.click(k);
                shell.click(meaning);
                QVERIFY(shell.lineDrawn(k, meaning));
                QVERIFY(shell.caption(k)->font().bold() && shell.caption(meaning)->font().bold());
                QCOMPARE(shell.card(meaning)->property("state").toString(), QStringLiteral("matched"));
            }
            // The clock rests during the pause after a cleared board: no
            // time-out can come over the next words or the win.
            QVERIFY(!shell.w<QTimer>("Timer4")->isActive());
            // Between boards Timer3 is pending, and one pass sound has played per cleared board so
            // far (n + 1). The test calls nextBoard, which arms Timer2, and then dealBoard. After
            // the last board Timer5 is pending instead, and no dialog shows until finishLesson.
            if (n + 1 < sizes.size()) {
                QVERIFY(shell.timer("Timer3")->isActive());
                QVERIFY(!shell.timer("Timer5")->isActive());
                QCOMPARE(shell.soundNames().size(), n + 1);
                shell.frame->nextBoard();
                QVERIFY(shell.timer("Timer2")->isActive());
                shell.frame->dealBoard();
            } else {
                QVERIFY(shell.timer("Timer5")->isActive());
                QVERIFY(!shell.timer("Timer3")->isActive());
                QVERIFY(shell.dialogs.shown.isEmpty());
                shell.frame->finishLesson();
            }
        }
        // Two boards cleared with a pass sound and the lesson finished with Win, with one win
        // dialog.
        QCOMPARE(shell.soundNames(), (QStringList{"pass.wav", "pass.wav", "Win.wav"}));
        QCOMPARE(shell.dialogs.texts(), QStringList{kWon});
        QCOMPARE(shell.dialogs.shown.first().title, QStringLiteral("vezi"));
        QCOMPARE(shell.dialogs.shown.first().icon, Dialogs::Icon::Information);
        // Sixteen captions with no duplicates: each word of the lesson was dealt once across the
        // three boards.
        seen.sort();
        QCOMPARE(seen.size(), 16);
        QCOMPARE(seen.removeDuplicates(), 0);
        // The board stays empty; nothing can be picked.
        for (int k = 1; k <= LineBoard::Tiles; ++k)
            QVERIFY(shell.caption(k)->text().isEmpty());
        // After the lesson no line is drawn, and a click does not start the clock.
        QVERIFY(!shell.lineDrawn(1, 8));
        shell.click(1);
        QVERIFY(!shell.w<QTimer>("Timer4")->isActive());
    }

    // How the game went: each board's time and wrong picks, the lesson's
    // time and its best, kept per lesson; a time-out records no best.
    void resultsAndBestTime()
    {
        // Nine words give boards of 7 and 2.
        Shell shell(9, [](IniFile &ini) { ini.writeBool(S, "SoundTS", false); });
        qint64 now = 1000;
        // The play clock returns now, which only the test moves, so each board's time is exactly
        // the ms handed to clearBoard.
        shell.frame->setPlayClock([&now] { return now; });
        QSignalSpy results(shell.frame, &LineMatchGame::resultShown);
        auto *line = shell.w<QLabel>("GameResultPanel");
        QVERIFY(line->isHidden());
        // With wrongPick, tile 1 is clicked three times: selected, clicked again for one wrong
        // pick that deselects it, then selected again before its meaning. now moves by ms after
        // the first pair, and the later pairs take no time.
        auto clearBoard = [&](qint64 ms, bool wrongPick) {
            const int pairs = shell.frame->board().pairs();
            shell.click(1);
            if (wrongPick) {
                shell.click(1); // the same tile again: a wrong pick
                shell.click(1);
            }
            shell.click(shell.meaningOf(1));
            now += ms;
            for (int k = 2; k <= pairs; ++k) {
                shell.click(k);
                shell.click(shell.meaningOf(k));
            }
        };
        auto lastResult = [&] { return results.last().at(0).value<GameResult>(); };

        // First board of 7: cleared in 10 s with one wrong pick.
        clearBoard(10000, true);
        QCOMPARE(results.size(), 1);
        QCOMPARE(lastResult().kind, GameResult::Kind::BoardCleared);
        QCOMPARE(lastResult().ms, qint64(10000));
        QCOMPARE(line->text(), QStringLiteral("本组过关！用时 10.0 秒，错选 1 次。"));
        QVERIFY(!line->isHidden());
        // The pause between boards does not count; the line stays until the
        // next board's first click.
        now += 5000;
        shell.frame->nextBoard();
        shell.frame->dealBoard();
        QVERIFY(!line->isHidden());
        clearBoard(4000, false);
        // The earlier board's line hides on this board's first click; the second board is cleared
        // without showing a board line.
        QVERIFY(line->isHidden());
        QVERIFY(shell.timer("Timer5")->isActive());
        now += 1500;
        shell.frame->finishLesson();
        QCOMPARE(shell.soundNames().last(), QStringLiteral("Win.wav"));
        QCOMPARE(lastResult().kind, GameResult::Kind::LessonCleared);
        QCOMPARE(lastResult().ms, qint64(14000));
        QCOMPARE(lastResult().wrongPicks, 1);
        QVERIFY(lastResult().newBest);
        QCOMPARE(line->text(), QStringLiteral("过关！用时 14.0 秒，错选 1 次。★ 新纪录！本课最好成绩：14.0 秒"));
        // The result is on show when the congratulation comes.
        QCOMPARE(shell.dialogs.texts(), QStringList{kWon});

        // Slower: no new best, the best stays.
        shell.frame->loadLesson();
        shell.frame->dealBoard();
        clearBoard(12000, false);
        shell.frame->nextBoard();
        shell.frame->dealBoard();
        clearBoard(3000, false);
        shell.frame->finishLesson();
        QVERIFY(!lastResult().newBest);
        QCOMPARE(lastResult().wrongPicks, 0);
        QCOMPARE(line->text(), QStringLiteral("过关！用时 15.0 秒，错选 0 次。本课最好成绩：14.0 秒"));

        // Time up: shown with the best so far, and no best recorded.
        shell.frame->loadLesson();
        shell.frame->dealBoard();
        // One click starts the clock. 61 ticks then reach the time-out, as in
        // timeOutComesSixtyOneTicksAfterFirstClick, with no GameTime written here. The reported
        // time is the play clock's 2000 ms, not the number of ticks.
        shell.click(1);
        QVERIFY(line->isHidden());
        now += 2000;
        for (int i = 0; i <= 60; ++i)
            shell.frame->tickClock();
        QCOMPARE(lastResult().kind, GameResult::Kind::TimeUp);
        QCOMPARE(line->text(), QStringLiteral("到时间了！用时 2.0 秒，错选 0 次。本课最好成绩：14.0 秒"));
        QVERIFY(!line->isHidden());
        // Reads the user database directly: under S this book and lesson hold 14000, so the
        // time-up run wrote nothing, and Game01 has no best.
        Database *user = shell.databases().userDatabase;
        QVERIFY(user);
        GameBestTimes store(*user);
        QCOMPARE(store.best(S, shell.frame->currentLesson(ItemKind::Word).book, kLesson), std::optional<qint64>(14000));
        QVERIFY(!store.best(QStringLiteral("Game01"), shell.frame->currentLesson(ItemKind::Word).book, kLesson));
    }

    void picksAndFeedback()
    {
        Shell shell(16);
        // w1 to w3 are word tiles 1 to 3; m1 and m2 are the meaning tiles of the first two.
        const int w1 = 1, m1 = shell.meaningOf(1), w2 = 2, m2 = shell.meaningOf(2), w3 = 3;
        // Meaning first, then its word: matched, and the word is spoken from
        // SoundTemp (its recording goes through Temp/Sound.mp3).
        shell.click(m2);
        // The first click starts Timer4 even when it falls on a meaning tile.
        QVERIFY(shell.w<QTimer>("Timer4")->isActive());
        QCOMPARE(shell.card(m2)->property("state").toString(), QStringLiteral("selected"));
        QVERIFY(shell.caption(m2)->font().bold());
        shell.click(w2);
        QCOMPARE(shell.soundNames().last(), QStringLiteral("OK.wav"));
        QCOMPARE(shell.frame->board().matchedPairs(),
                 QStringList{LineBoard::tileName(w2) + u',' + LineBoard::tileName(m2)});
        QVERIFY(shell.lineDrawn(w2, m2));
        QFile spoken(Paths::writable(QStringLiteral("Temp/Sound.mp3")));
        QVERIFY(spoken.open(QIODevice::ReadOnly));
        // The file holds "qw-" followed by the caption after its first two characters: the caption
        // "단어2" gives "qw-2".
        QCOMPARE(spoken.readAll(), QByteArray("qw-") + shell.caption(w2)->text().mid(2).toLatin1());
        spoken.close();
        // A matched tile is locked.
        shell.click(w2);
        QCOMPARE(shell.frame->board().selectedTile(), 0);
        // Clicking a matched tile selects nothing and plays no sound: the sound list still holds
        // the single OK.wav.
        QCOMPARE(shell.sounds->size(), 1);
        // The same tile twice is a wrong pick.
        shell.click(w1);
        QVERIFY(shell.caption(w1)->font().bold());
        shell.click(w1);
        QCOMPARE(shell.soundNames().last(), QStringLiteral("Fail.wav"));
        QVERIFY(!shell.caption(w1)->font().bold());
        QCOMPARE(shell.frame->board().selectedTile(), 0);
        // A word and another word's meaning: wrong; the matched pair stays
        // blue and bold, every other tile goes back.
        shell.click(w3);
        // The Fail sound plays and the selection is cleared; only the already matched pair keeps
        // its bold captions.
        shell.click(m1);
        QCOMPARE(shell.soundNames().last(), QStringLiteral("Fail.wav"));
        for (int k = 1; k <= LineBoard::Tiles; ++k) {
            const bool matched = k == w2 || k == m2;
            QCOMPARE(shell.caption(k)->font().bold(), matched);
        }
        QCOMPARE(shell.frame->board().matchedPairs().size(), 1);
        // Word first works as well.
        shell.click(w1);
        shell.click(m1);
        QCOMPARE(shell.soundNames().last(), QStringLiteral("OK.wav"));
        QCOMPARE(shell.frame->board().matchedPairs().size(), 2);
        QVERIFY(shell.lineDrawn(w1, m1) && shell.lineDrawn(w2, m2));
    }

    // A lesson chosen while the next board is pending starts with its own
    // first board.
    void lessonChoiceCancelsPendingBoard()
    {
        // Nine words: the first board of 7 is cleared, so Timer3 is pending for the next board.
        Shell shell(9);
        for (int k = 1; k <= 7; ++k) {
            shell.click(k);
            shell.click(shell.meaningOf(k));
        }
        QVERIFY(shell.timer("Timer3")->isActive());
        shell.frame->loadChosenLesson(ItemKind::Word);
        shell.frame->loadLesson();
        // Choosing and loading a lesson stops the pending Timer3. The new deal starts at the first
        // board of 7 with 9 − 7 = 2 words left.
        QVERIFY(!shell.timer("Timer3")->isActive());
        shell.frame->dealBoard();
        QCOMPARE(shell.frame->board().pairs(), 7);
        QCOMPARE(shell.frame->wordsLeft(), 2);
    }

    void soundHintsOffStaySilent()
    {
        // With SoundTS off, neither the wrong picks nor the match below play any sound.
        Shell shell(16, [](IniFile &ini) { ini.writeBool(S, "SoundTS", false); });
        shell.click(1);
        shell.click(1);
        shell.click(1);
        shell.click(shell.meaningOf(1));
        QVERIFY(shell.sounds->isEmpty());
        QCOMPARE(shell.frame->board().matchedPairs().size(), 1);
    }

    void timeOutComesSixtyOneTicksAfterFirstClick()
    {
        // With GameTime at 60, the gauge's maximum and value are both 60 before play.
        Shell shell(16, [](IniFile &ini) { ini.writeInteger(S, "GameTime", 60); });
        auto *gauge = shell.w<QProgressBar>("sGauge1");
        QCOMPARE(gauge->maximum(), 60);
        QCOMPARE(gauge->value(), 60);
        // The clock waits for the board's first click.
        QVERIFY(!shell.w<QTimer>("Timer4")->isActive());
        QVERIFY(!shell.frame->started());
        shell.click(1);
        QVERIFY(shell.w<QTimer>("Timer4")->isActive());
        // Sixty ticks bring the seconds to 0 without a dialog; the 61st gives the time-out.
        for (int i = 0; i < 60; ++i)
            shell.frame->tickClock();
        QCOMPARE(shell.frame->secondsLeft(), 0);
        QCOMPARE(gauge->value(), 0);
        QVERIFY(shell.dialogs.shown.isEmpty());
        shell.frame->tickClock();
        QCOMPARE(shell.dialogs.texts(), QStringList{kTimeUp});
        QCOMPARE(shell.dialogs.shown.first().icon, Dialogs::Icon::Warning);
        QCOMPARE(shell.soundNames().last(), QStringLiteral("WRONG.wav"));
        // At the time-out the gauge is refilled to 60, Timer4 stops, and Timer1 is left pending to
        // reload the lesson.
        QCOMPARE(gauge->value(), 60);
        QVERIFY(!shell.w<QTimer>("Timer4")->isActive());
        // The whole lesson again, from its first board.
        QVERIFY(shell.timer("Timer1")->isActive());
        shell.frame->loadLesson();
        shell.frame->dealBoard();
        QCOMPARE(shell.frame->board().pairs(), 7);
        // 16 − 7 = 9 words remain after the first board is dealt again, and the clock waits for a
        // click.
        QCOMPARE(shell.frame->wordsLeft(), 9);
        QVERIFY(!shell.frame->started());
    }

    void noTimeLimit()
    {
        // GameTime 5. After one tick, checking sCheckBox4 disables the box and the gauge reads the
        // full 5 again. Twenty more ticks, far past the limit, bring no dialog.
        Shell shell(16, [](IniFile &ini) { ini.writeInteger(S, "GameTime", 5); });
        shell.click(1);
        shell.frame->tickClock();
        auto *box = shell.w<QCheckBox>("sCheckBox4");
        box->setChecked(true);
        QVERIFY(!box->isEnabled());
        QCOMPARE(shell.w<QProgressBar>("sGauge1")->value(), 5);
        for (int i = 0; i < 20; ++i)
            shell.frame->tickClock();
        QVERIFY(shell.dialogs.shown.isEmpty());
        // The next load enables the box again.
        shell.frame->loadLesson();
        QVERIFY(box->isEnabled());
    }

    void clockStopsWhenAnotherFrameIsActive()
    {
        // A second frame built on the same services is not the host's active frame, so its first
        // tick stops its clock and its seconds stay at 60.
        Shell shell(16);
        // A second game frame that is not the host's active frame.
        LineMatchGame other(*shell.services);
        other.start();
        QVERIFY(shell.pointAtTestBook());
        other.setRandomSeed(1);
        other.loadLesson();
        other.dealBoard();
        other.tileClick(1);
        auto *clock = other.findChild<QTimer *>(QStringLiteral("Timer4"));
        QVERIFY(clock->isActive());
        other.tickClock();
        QVERIFY(!clock->isActive());
        QCOMPARE(other.secondsLeft(), 60);
        other.cleanUp();
    }

    void iconsOfABoard()
    {
        Shell shell(16);
        for (int board = 0; board < 2; ++board) {
            QSet<int> icons;
            for (int k = 1; k <= 7; ++k) {
                const int m = shell.meaningOf(k);
                const int icon = shell.frame->board().icon(k);
                QCOMPARE(shell.frame->board().icon(m), icon);
                icons.insert(icon);
                QVERIFY(!shell.image(k)->pixmap().isNull());
                QVERIFY(shell.image(k)->isVisible());
                QCOMPARE(shell.image(k)->pixmap().toImage(), shell.image(m)->pixmap().toImage());
            }
            // The shipped table has more than seven icons: all different.
            QCOMPARE(icons.size(), 7);
            QSet<QByteArray> pictures;
            for (int k = 1; k <= 7; ++k) {
                QByteArray bytes;
                QBuffer buffer(&bytes);
                buffer.open(QIODevice::WriteOnly);
                shell.image(k)->pixmap().save(&buffer, "PNG");
                pictures.insert(bytes);
            }
            QCOMPARE(pictures.size(), 7);
            shell.frame->dealBoard();
        }
        // Unchecking sCheckBox3 writes ICOTS as false; the read defaults to true, so false can
        // only come from a written key. It also hides every image.
        shell.w<QCheckBox>("sCheckBox3")->setChecked(false);
        QCOMPARE(test::settings().readBool(S, "ICOTS", true), false);
        for (int k = 1; k <= LineBoard::Tiles; ++k)
            QVERIFY(!shell.image(k)->isVisible());
    }

    void shortAndEmptyLessons()
    {
        {
            // Three words deal one board of 3. Clearing it plays no pass sound, only Win at
            // finishLesson.
            Shell shell(3, [](IniFile &ini) { ini.writeBool(S, "SoundTS", false); });
            QCOMPARE(shell.frame->board().pairs(), 3);
            for (int k = 1; k <= 3; ++k) {
                shell.click(shell.meaningOf(k));
                shell.click(k);
            }
            QVERIFY(shell.timer("Timer5")->isActive());
            shell.frame->finishLesson();
            QCOMPARE(shell.soundNames(), QStringList{"Win.wav"});
        }
        {
            // The lesson is empty, but "Other" still holds one word, so no dialog shows. Clicks on
            // either side neither start the clock nor arm Timer5.
            Shell shell(0);
            QCOMPARE(shell.frame->board().pairs(), 0);
            QVERIFY(shell.dialogs.shown.isEmpty());
            for (int k : {1, 8})
                shell.click(k);
            QVERIFY(!shell.frame->started());
            QVERIFY(!shell.timer("Timer5")->isActive());
        }
    }

    // Lines follow the tiles when the board is resized, and every caption
    // fits its tile at the smallest window.
    void resizeRedrawsAndCaptionsFit()
    {
        // After each resize the picture's pixmap matches its label size and the matched line is
        // redrawn. Each caption is at least 12 px, and its word-wrapped bounding rectangle fits
        // inside its tile.
        Shell shell(16);
        const int m = shell.meaningOf(4);
        shell.click(4);
        shell.click(m);
        auto *picture = shell.w<QLabel>("Image1");
        for (const QSize size : {QSize(1010, 600), QSize(1400, 900), QSize(1010, 600)}) {
            shell.form->resize(size);
            QCoreApplication::processEvents();
            QCOMPARE(picture->pixmap().size(), picture->size());
            QVERIFY(shell.lineDrawn(4, m));
            for (int k = 1; k <= LineBoard::Tiles; ++k) {
                QLabel *c = shell.caption(k);
                QVERIFY(c->font().pixelSize() >= 12);
                const QRect need = QFontMetrics(c->font()).boundingRect(
                    QRect(QPoint(0, 0), c->contentsRect().size()), Qt::TextWordWrap | Qt::AlignCenter, c->text());
                QVERIFY2(need.height() <= c->contentsRect().height() && need.width() <= c->contentsRect().width(),
                         qPrintable(c->text()));
            }
        }
    }

    void settingsBoxesWriteTheirKeys()
    {
        // Unchecking sCheckBox1 and sCheckBox2 writes SpeakForeignlanguage and SoundTS as false.
        // The temp sound file is removed first, so its absence after the click shows that nothing
        // was spoken.
        Shell shell(16);
        shell.w<QCheckBox>("sCheckBox1")->setChecked(false);
        shell.w<QCheckBox>("sCheckBox2")->setChecked(false);
        QCOMPARE(test::settings().readBool(S, "SpeakForeignlanguage", true), false);
        QCOMPARE(test::settings().readBool(S, "SoundTS", true), false);
        // Speaking is off: no word goes to the lesson player.
        QFile::remove(Paths::writable(QStringLiteral("Temp/Sound.mp3")));
        shell.click(1);
        QVERIFY(!QFile::exists(Paths::writable(QStringLiteral("Temp/Sound.mp3"))));
        QVERIFY(shell.sounds->isEmpty());
    }
};

QTEST_MAIN(TestGameFrame2)
#include "tst_LineMatchGame.moc"

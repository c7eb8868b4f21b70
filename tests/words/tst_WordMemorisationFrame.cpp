/*
 * Tests the word memorisation frame inside a ProgramShell whose sound and recording run on a
 * virtual audio backend. The Shell helper applies a settings lambda, opens the module and runs
 * loadLesson(). Each test then clicks children found by object name, or calls the frame's
 * speaking, countdown, spelling and recording methods directly. Playback, capture and scoring move
 * only when a test advances the backend's clock or spins the event loop, and the settings file is
 * read back to check what the frame stored. Many tests are data-driven, repeating one check across
 * modes, keys, stored flags or marks.
 */
#include "FakeDialogs.h"
#include "ProgramShell.h"
#include "TestHome.h"
#include "shell/ModuleHost.h"
#include "shell/ModuleRegistry.h"
#include "app/ProgramServices.h"
#include "app/MainWindow.h"
#include "app/FullScreenWindow.h"
#include "media/SoundPlay.h"
#include "media/SoundRecorder.h"
#include "media/VirtualAudioBackend.h"
#include "core/IniFile.h"
#include "data/LessonData.h"
#include "data/UserFolder.h"
#include "data/db/Query.h"
#include "shell/BalloonHint.h"
#include "shell/PronunciationResultView.h"
#include "shell/RecordingPanel.h"
#include "shell/SpectrumView.h"
#include "words/SpellingPage.h"
#include "words/WordMemorisationFrame.h"
#include "data/WordDrillStore.h"
#include "data/db/Database.h"
#include "shell/Fonts.h"
#include <QHeaderView>
#include <algorithm>
#include "shell/AnswerDiffView.h"
#include "AnswerMistakes.h"
#include "TypedAnswerDrive.h"
#include "core/SystemSettings.h"
#include "core/Paths.h"
#include "data/Secrets.h"
#include "data/library/UserLibrary.h"

#include <QSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTimer>
#include <QtTest>

using namespace vezi;

namespace {
// Settings section that holds this module's keys.
const QString S = QStringLiteral("WordSteno");

// The shell with virtual audio and the word module open on the default lesson.
struct Shell : test::ProgramShell
{
    WordMemorisationFrame *frame = nullptr;

    // ProgramShell receives the section and the lambda, so the settings are in place before open()
    // loads the lesson.
    explicit Shell(const std::function<void(IniFile &)> &settings = {})
        : ProgramShell(S, settings)
    {
        open();
    }
    void open()
    {
        frame = qobject_cast<WordMemorisationFrame *>(form->host().openModule(ModuleCode::WordFrame01));
        QVERIFY(frame);
        // The load runs at once instead of from the frame's timer, so every test starts with the
        // drill filled.
        frame->loadLesson();
    }
    template<typename T = QWidget>
    T *w(const char *name) const
    {
        // Searches every descendant of the frame by object name; a missing child is reported with
        // a warning and gives null.
        auto *c = frame->findChild<T *>(QString::fromLatin1(name));
        if (!c)
            qWarning("no child %s", name);
        return c;
    }
    QString text(const char *name) const { return w<QLabel>(name)->text(); }
    void click(const char *name) const { w<QPushButton>(name)->click(); }
    // Lets the lesson player finish its sound and delivers the end.
    void finishSound()
    {
        // Up to 600 steps of 50 ms, which is 30 s of virtual time, until player 3 is idle.
        for (int i = 0; i < 600 && services->soundPlay()->playerStatus(3) != SoundPlay::Idle; ++i)
            backend().advanceMs(50);
        // A second pass also delivers events posted while the first pass handled the end of
        // playback.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
};
} // namespace

class TestWordFrame01 : public QObject
{
    Q_OBJECT

private slots:

    // "随机顺序" stored as on: the very first load after opening already
    // shuffles (the real sequence: open, settings shown, the load timer fires
    // from the event loop).  With 22 words, the stored order coming back by
    // chance is out of the question.
    void firstLoadFollowsStoredRandomOrder_data()
    {
        // Each row names a module and the scratch table its load fills; the mini window fills
        // WordMiniTemp, and the other two fill WordTemp.
        QTest::addColumn<int>("module");
        QTest::addColumn<QString>("table");
        QTest::newRow("word memorisation") << ModuleCode::WordFrame01 << "WordTemp";
        QTest::newRow("word review") << ModuleCode::WordFrame02 << "WordTemp";
        QTest::newRow("mini window") << ModuleCode::MiniWord << "WordMiniTemp";
    }
    void firstLoadFollowsStoredRandomOrder()
    {
        QFETCH(int, module);
        QFETCH(QString, table);
        // RandomOrder is set in all three sections, so whichever module opens reads it as on.
        Shell shell([](IniFile &ini) {
            for (const char *section : {"WordSteno", "WordReview", "MiniWord"})
                ini.writeBool(QString::fromLatin1(section), QStringLiteral("RandomOrder"), true);
        });
        Database *scratchTables = shell.databases().scratchDatabase;
        // Reads a scratch table's words in ID order. A missing table gives an empty list, so the
        // wait below keeps polling until the module has created the table.
        auto words = [scratchTables](const QString &name) {
            if (!scratchTables->tableExists(name))
                return QStringList();
            Query q(scratchTables);
            q.addLine(QStringLiteral("select DanCi from %1 order by ID").arg(name));
            q.open();
            QStringList out;
            for (q.first(); !q.eof(); q.next())
                out << q.text(QStringLiteral("DanCi"));
            return out;
        };
        Database *book = shell.databases().wordDatabase;
        Query scratch(scratchTables);
        // Filling the sound variant's table directly gives the stored order that the module's own
        // load is compared with.
        WordDrill::fill(test::settings(), scratch, *book, DataFiles::defaultLesson(), false, WordDrill::Variant::Sound);
        const QStringList stored = words(WordDrill::tableName(WordDrill::Variant::Sound));
        // The size check guards the final inequality, which a lesson of only a few words could
        // fail by chance.
        QVERIFY(stored.size() >= 20);

        QWidget *mini = nullptr;
        // The mini window comes from the module registry as a window of its own; it is shown
        // rather than opened in the host, and closed before the comparison.
        if (module == ModuleCode::MiniWord) {
            mini = shell.services->modules().find(module)->window(*shell.services);
            QVERIFY(mini);
            mini->show();
        } else {
            shell.form->host().openModule(module);
        }
        // Waits up to 3000 ms for the module's table to reach full size, since the load is
        // triggered from the event loop.
        QTRY_COMPARE_WITH_TIMEOUT(words(table).size(), stored.size(), 3000);
        const QStringList first = words(table);
        if (mini)
            mini->close();
        // Shuffled means a permutation of the stored list that is not equal to it; the failure
        // message prints the order that was read.
        QVERIFY(std::is_permutation(first.begin(), first.end(), stored.begin(), stored.end()));
        QVERIFY2(first != stored, qPrintable(first.join(u' ')));
    }

    // A fresh learner folder (no "RandomOrder" key at all: "随机顺序" is on by
    // default): opened as the program opens it, then "浏览记忆", the grid
    // lists the lesson shuffled.
    void freshFolderBrowseGridIsShuffled()
    {
        // An empty section writes no settings, which the next line confirms for RandomOrder.
        test::ProgramShell shell{QString()};
        QVERIFY(!test::settings().hasKey(S, QStringLiteral("RandomOrder")));
        shell.form->show();
        auto *frame = qobject_cast<WordMemorisationFrame *>(shell.form->host().openModule(ModuleCode::WordFrame01));
        QVERIFY(frame);
        // With no key stored, the check box still reads as ticked.
        QVERIFY(frame->findChild<QCheckBox *>(QStringLiteral("sCheckBox2"))->isChecked());
        frame->findChild<QPushButton *>(QStringLiteral("sSpeedButton1"))->click();
        auto *grid = frame->findChild<QTableView *>(QStringLiteral("DBGridEh1"));
        // Reads the first column of every grid row; a null model yields an empty list.
        auto shown = [grid] {
            QStringList out;
            for (int r = 0; grid->model() && r < grid->model()->rowCount(); ++r)
                out << grid->model()->index(r, 0).data().toString();
            return out;
        };
        QTRY_VERIFY_WITH_TIMEOUT(shown().size() >= 20, 3000);
        QTest::qWait(400); // every load the opening arms has run
        const QStringList listed = shown();
        Query scratch(shell.databases().scratchDatabase);
        // Refills the table for the lesson the frame has open, to get the stored order for
        // comparison.
        WordDrill::fill(test::settings(), scratch, *shell.databases().wordDatabase, frame->currentLesson(ItemKind::Word).lesson,
                        false, WordDrill::Variant::Sound);
        QStringList stored;
        for (scratch.first(); !scratch.eof(); scratch.next())
            stored << scratch.text(QStringLiteral("DanCi"));
        QVERIFY(std::is_permutation(listed.begin(), listed.end(), stored.begin(), stored.end()));
        QVERIFY2(listed != stored, qPrintable(listed.join(u' ')));
    }

    // The follow-read buttons keep their places: the "followed" mark that
    // appears after "✔" and a place in the lesson that grows a digit must
    // not push them sideways under the learner's pointer.
    void followReadButtonsStayPut_data()
    {
        // Each row is a sequence of presses; after every press, the four buttons' positions must
        // equal their positions before any press.
        QTest::addColumn<QStringList>("presses");
        QTest::newRow("tick") << QStringList{"sSpeedButton17"};
        QTest::newRow("tick, then the next word") << QStringList{"sSpeedButton17", "sSpeedButton16"};
        QTest::newRow("tick, next, back to the ticked word")
            << QStringList{"sSpeedButton17", "sSpeedButton16", "sSpeedButton15"};
        // Nine presses of "next" from word 1 reach word 10, where the position label gains a
        // digit.
        QStringList toTenth;
        for (int i = 0; i < 9; ++i)
            toTenth << QStringLiteral("sSpeedButton16");
        QTest::newRow("to the tenth word") << toTenth;
    }
    void followReadButtonsStayPut()
    {
        QFETCH(QStringList, presses);
        Shell shell;
        // A fixed window size, so every measurement is taken on the same layout.
        shell.form->resize(1010, 640);
        shell.form->show();
        shell.click("sSpeedButton2");
        shell.frame->loadLesson();
        QTest::qWait(20);
        const char *names[] = {"sSpeedButton15", "sSpeedButton16", "sSpeedButton17", "sSpeedButton18"};
        // The left edge of each button, in frame coordinates.
        auto places = [&] {
            QList<int> xs;
            for (const char *name : names)
                xs << shell.w<QPushButton>(name)->mapTo(shell.frame, QPoint(0, 0)).x();
            return xs;
        };
        const QList<int> before = places();
        QVERIFY(!shell.w<QLabel>("Image1")->isVisible());
        for (const QString &press : presses) {
            shell.click(press.toLatin1().constData());
            // Lets the layout settle before measuring.
            QTest::qWait(20);
            QCOMPARE(places(), before);
        }
        // Image1 is checked only on the single-tick row, where the ticked word is still the one
        // shown.
        if (presses.size() == 1)
            QVERIFY(shell.w<QLabel>("Image1")->isVisible());
        // 1 + 9 presses = word 10, so the label starts with "10/".
        if (presses.size() == 9)
            QVERIFY(shell.text("GD_JSLabel").startsWith(QStringLiteral("10/")));
    }

    // The browse grid: the word in the Korean display font, part of speech
    // and meaning in the font standing in for "宋体"; the titles run to the
    // grid's right edge.
    void browseGridFontsAndWidth()
    {
        Shell shell;
        shell.form->resize(1010, 600);
        shell.form->show();
        QTest::qWait(20);
        auto *grid = shell.w<QTableView>("DBGridEh1");
        const QAbstractItemModel *model = grid->model();
        // One column each for the word, the part of speech and the meaning.
        QCOMPARE(model->columnCount(), 3);
        QVERIFY(model->rowCount() > 0);
        QVERIFY(!Fonts::koreanFamily().isEmpty());
        QVERIFY(!Fonts::songtiFamily().isEmpty());
        const QStringList expected{Fonts::koreanFamily(), Fonts::songtiFamily(), Fonts::songtiFamily()};
        // Each cell's FontRole must convert to a QFont whose first family is the expected one; the
        // failure message names the column.
        for (int column = 0; column < 3; ++column) {
            const QVariant font = model->index(0, column).data(Qt::FontRole);
            QVERIFY2(font.canConvert<QFont>(), qPrintable(QString::number(column)));
            QCOMPARE(font.value<QFont>().families().value(0), expected[column]);
        }
        // At each width, the last section's right edge must meet the viewport's right edge, so the
        // titles span the grid exactly.
        for (int width : {1010, 760, 1300}) {
            shell.form->resize(width, 600);
            QTest::qWait(20);
            QHeaderView *header = grid->horizontalHeader();
            QCOMPARE(header->sectionViewportPosition(2) + header->sectionSize(2), grid->viewport()->width());
        }
    }

    void browseCycle()
    {
        // 3 Korean plays, 2 Chinese plays and a pause of 4 give K, K, K, C, C, then a move, with
        // every pause at 4 × 1000 = 4000 ms.
        Shell shell([](IniFile &ini) {
            ini.writeInteger(S, "QwSpeakCiShu", 3);
            ini.writeInteger(S, "ChiSpeakCiShu", 2);
            ini.writeBool(S, "SpeakChinese", true);
            ini.writeInteger(S, "JGTime", 4);
        });
        WordMemorisationFrame &f = *shell.frame;
        QVERIFY(f.lessonTotal() > 3);
        QCOMPARE(shell.text("LL_JSPanel"), QStringLiteral("1/%1").arg(f.lessonTotal()));
        // Play disables itself and sets the host's autoPlay flag.
        shell.click("sBitBtn1");
        QVERIFY(!shell.w<QPushButton>("sBitBtn1")->isEnabled());
        QVERIFY(shell.form->host().autoPlay());
        QStringList steps;
        auto *t1 = shell.w<QTimer>("AutoSpeakTimer01");
        auto *t2 = shell.w<QTimer>("AutoSpeakTimer02");
        auto *t3 = shell.w<QTimer>("AutoSpeakTimer03");
        // The first Korean playback is started by hand; each end of playback then arms one of the
        // three timers, whose handler the loop calls.
        f.speakKorean();
        for (int i = 0; i < 6; ++i) {
            steps << (f.cycle().soundKind == 0 ? "K" : "C");
            shell.finishSound();
            // Trace: passes 0 to 2 record K and arm t1, t1, then t2; pass 3 records C and arms t2;
            // pass 4 records C, arms t3 and breaks.
            QTimer *armed = t1->isActive() ? t1 : t2->isActive() ? t2 : t3->isActive() ? t3 : nullptr;
            QVERIFY2(armed, "no timer armed after a playback");
            QCOMPARE(armed->interval(), 4000);
            if (armed == t1)
                f.speakKorean();
            else if (armed == t2)
                f.speakChinese();
            else {
                steps << "next";
                f.speakNextItem();
                // After the move, the Korean timer is left at 1 ms, so the next word starts
                // without a full pause.
                QCOMPARE(t1->interval(), 1);
                break;
            }
        }
        QCOMPARE(steps, (QStringList{"K", "K", "K", "C", "C", "next"}));
        QCOMPARE(f.drill()->recNo(), 2);
        QCOMPARE(shell.text("LL_JSPanel"), QStringLiteral("2/%1").arg(f.lessonTotal()));
    }

    // A fresh profile: the browse page's counts and pause as shown are the
    // ones the speaking cycle uses (3 Korean, 1 Chinese, 1 s).
    void browseCycleUsesWhatItShows()
    {
        Shell shell;
        WordMemorisationFrame &f = *shell.frame;
        // A fresh profile stores none of the three keys, so the spin boxes show the frame's own
        // defaults.
        for (const char *key : {"QwSpeakCiShu", "ChiSpeakCiShu", "JGTime"})
            QVERIFY(!test::settings().hasKey(S, QString::fromLatin1(key)));
        const int korean = shell.w<QSpinBox>("sSpinEdit1")->value();
        const int chinese = shell.w<QSpinBox>("sSpinEdit2")->value();
        const int pause = shell.w<QSpinBox>("sSpinEdit3")->value();
        // The defaults are 3 Korean plays, 1 Chinese play and a 1 s pause.
        QCOMPARE(QList<int>({korean, chinese, pause}), QList<int>({3, 1, 1}));
        shell.click("sBitBtn1");
        auto *t1 = shell.w<QTimer>("AutoSpeakTimer01");
        auto *t2 = shell.w<QTimer>("AutoSpeakTimer02");
        auto *t3 = shell.w<QTimer>("AutoSpeakTimer03");
        f.speakKorean();
        QStringList steps{"K"};
        // Trace: after the first K, t1 fires twice (K, K), then t2 (C), then t3 ends the loop;
        // every interval is 1 × 1000 = 1000 ms. The bound of 10 only limits a cycle that never
        // arms t3.
        for (int i = 0; i < 10; ++i) {
            shell.finishSound();
            QTimer *armed = t1->isActive() ? t1 : t2->isActive() ? t2 : t3->isActive() ? t3 : nullptr;
            QVERIFY2(armed, "no timer armed after a playback");
            QCOMPARE(armed->interval(), pause * 1000);
            if (armed == t3)
                break;
            steps << (armed == t1 ? "K" : "C");
            armed == t1 ? f.speakKorean() : f.speakChinese();
        }
        QCOMPARE(steps, (QStringList{"K", "K", "K", "C"}));
    }

    void loopAtLastWord_data()
    {
        QTest::addColumn<bool>("loop");
        QTest::newRow("stop") << false;
        QTest::newRow("loop") << true;
    }
    void loopAtLastWord()
    {
        QFETCH(bool, loop);
        Shell shell([loop](IniFile &ini) { ini.writeBool(S, "LoopSpeak", loop); });
        WordMemorisationFrame &f = *shell.frame;
        f.drill()->last();
        shell.click("sBitBtn1");
        // From the last word, looping wraps to record 1 and keeps playing; otherwise the cycle
        // stops on the last record.
        f.speakNextItem();
        QCOMPARE(shell.form->host().autoPlay(), loop);
        // The play button stays disabled while the cycle runs and is enabled again once it stops.
        QCOMPARE(f.drill()->recNo(), loop ? 1 : f.lessonTotal());
        QCOMPARE(shell.w<QPushButton>("sBitBtn1")->isEnabled(), !loop);
    }

    // "播 放" pressed in the moment between a lesson choice (or a mode
    // button) and the load: the load ends the cycle and leaves the controls
    // of a stopped cycle, so nothing keeps speaking without a way to stop it.
    void loadEndsARunningCycle_data()
    {
        QTest::addColumn<bool>("byMenu");
        QTest::newRow("lesson menu") << true;
        QTest::newRow("mode button") << false;
    }
    void loadEndsARunningCycle()
    {
        QFETCH(bool, byMenu);
        Shell shell;
        WordMemorisationFrame &f = *shell.frame;
        if (byMenu) {
            // Stopping for a lesson change and then loading the chosen lesson arms Timer1, just as
            // the mode button does.
            f.stopForLessonChange(ItemKind::Word);
            f.loadChosenLesson(ItemKind::Word);
        } else {
            shell.click("sSpeedButton1");
        }
        // The load is still pending on Timer1 when play is pressed.
        QVERIFY(shell.w<QTimer>("Timer1")->isActive());
        shell.click("sBitBtn1");
        QVERIFY(shell.form->host().autoPlay());
        // The load runs directly while the cycle plays.
        f.loadLesson();
        QVERIFY(!shell.form->host().autoPlay());
        QVERIFY(shell.w<QPushButton>("sBitBtn1")->isEnabled());
        QVERIFY(!shell.w<QPushButton>("sBitBtn3")->isEnabled());
        QVERIFY(shell.w("sPanel1")->isEnabled());
        QVERIFY(shell.w<QPushButton>("sBitBtn5")->isEnabled());
        for (const char *t : {"AutoSpeakTimer01", "AutoSpeakTimer02", "AutoSpeakTimer03"})
            QVERIFY2(!shell.w<QTimer>(t)->isActive(), t);
        // The new load can be played and stopped as usual.
        shell.click("sBitBtn1");
        QVERIFY(shell.w<QPushButton>("sBitBtn3")->isEnabled());
        shell.click("sBitBtn3");
        QVERIFY(!shell.form->host().autoPlay());
    }

    // A pause armed before "停 止" must not speak later, not even when
    // another window (the mini word window) sets the shared auto-play flag.
    void stopDisarmsTheCycle()
    {
        Shell shell([](IniFile &ini) { ini.writeInteger(S, "JGTime", 4); });
        WordMemorisationFrame &f = *shell.frame;
        const QList<QTimer *> timers{shell.w<QTimer>("AutoSpeakTimer01"), shell.w<QTimer>("AutoSpeakTimer02"),
                                     shell.w<QTimer>("AutoSpeakTimer03")};
        // True while any of the three speaking timers is armed.
        auto armed = [&timers] {
            return std::any_of(timers.begin(), timers.end(), [](QTimer *t) { return t->isActive(); });
        };
        shell.click("sBitBtn1");
        f.speakKorean();
        // The end of the first playback arms a pause timer.
        shell.finishSound();
        QVERIFY(armed());
        f.speakKorean(); // speaking again when the pause ends
        QCOMPARE(shell.services->soundPlay()->playerStatus(3), int(SoundPlay::Playing));
        // Stop disarms every timer and silences player 3.
        shell.click("sBitBtn3");
        QVERIFY(!armed());
        QCOMPARE(shell.services->soundPlay()->playerStatus(3), int(SoundPlay::Idle));
        // The stopped button reads as the program has it after a stop.
        QCOMPARE(shell.w<QPushButton>("sBitBtn1")->text(), QStringLiteral("播放"));

        shell.form->host().setAutoPlay(true); // someone else's cycle
        QCoreApplication::processEvents();   // the stopped sound's end arrives now
        // Setting the flag from outside re-arms nothing, and the direct calls below neither play a
        // sound nor move past record 1.
        QVERIFY(!armed());
        f.speakKorean();
        f.speakChinese();
        f.speakNextItem();
        QCOMPARE(shell.services->soundPlay()->playerStatus(3), int(SoundPlay::Idle));
        QCOMPARE(f.drill()->recNo(), 1);
        // Clears the flag set above.
        shell.form->host().setAutoPlay(false);
    }

    // Picture 1 marks the current mode, picture 2 a mode whose Learn_n mark
    // is set, picture 0 the others; a finished lesson (FinishProgress 2)
    // shows the done picture on all four.
    void modePictures_data()
    {
        // Columns: the stored FinishProgress, the four Learn_n marks, and the expected pictures at
        // open and after switching to spelling.
        QTest::addColumn<int>("finish");
        QTest::addColumn<QList<int>>("marks");
        QTest::addColumn<QList<int>>("atOpen");
        QTest::addColumn<QList<int>>("inSpelling");
        // Fresh: browse is current at open, so only the first button shows 1; in spelling only the
        // fourth does.
        QTest::newRow("fresh") << 0 << QList<int>{0, 0, 0, 0} << QList<int>{1, 0, 0, 0} << QList<int>{0, 0, 0, 1};
        // Learn_2 = 1 and Learn_4 = 3 are set, so at open the first button (current) shows 1 and
        // the second and fourth show 2; in spelling the fourth is current (1) and the second keeps
        // its 2.
        QTest::newRow("marks") << 0 << QList<int>{0, 1, 0, 3} << QList<int>{1, 2, 0, 2} << QList<int>{0, 2, 0, 1};
        // Finished: all four show 2 at open; in spelling, the first shows 2 from Learn_1, the
        // fourth shows 1 as current and the others 0.
        QTest::newRow("finished") << 2 << QList<int>{1, 0, 0, 0} << QList<int>{2, 2, 2, 2} << QList<int>{2, 0, 0, 1};
    }
    void modePictures()
    {
        QFETCH(int, finish);
        QFETCH(QList<int>, marks);
        QFETCH(QList<int>, atOpen);
        QFETCH(QList<int>, inSpelling);
        Shell shell([&](IniFile &ini) {
            ini.writeInteger(S, "FinishProgress", finish);
            for (int i = 0; i < 4; ++i)
                ini.writeInteger(S, QStringLiteral("Learn_%1").arg(i + 1), marks[i]);
        });
        // A button without an icon appends an extra -1, so a picture number with no icon also
        // breaks the comparison.
        auto pictures = [&shell] {
            QList<int> out;
            for (const char *b : {"sSpeedButton1", "sSpeedButton2", "sSpeedButton3", "sSpeedButton4"}) {
                auto *button = shell.w<QPushButton>(b);
                out << button->property("picture").toInt();
                if (button->icon().isNull())
                    out << -1;
            }
            return out;
        };
        QCOMPARE(pictures(), atOpen);
        if (finish == 2) {
            // A finished lesson is reported once at open, named by the lesson, and the position
            // label reads as browse.
            QCOMPARE(shell.dialogs.texts(),
                     QStringList{DataFiles::defaultLesson() + QStringLiteral(" 在智能记忆中已学习完！可选择新内容进行学习。")});
            QCOMPARE(shell.text("LearnPositionLabel"), QStringLiteral("浏览记忆"));
        }
        shell.click("sSpeedButton4");
        QCOMPARE(pictures(), inSpelling);
    }

    // The follow-read page's recording corner: record from the input, the
    // spectrum shows what comes in, "试 听" ends the recording and plays it
    // back, the next word drops it; an input that cannot be opened keeps the
    // previous device.
    void followReadRecording()
    {
        Shell shell;
        WordMemorisationFrame &f = *shell.frame;
        shell.click("sSpeedButton2");
        f.loadLesson();
        shell.finishSound(); // the word spoken at the load
        SoundRecorder &recorder = *shell.services->soundRecorder();
        RecordingPanel &panel = *f.recordingPanel();
        auto *record = shell.w<QPushButton>("sSpeedButton13");
        auto *listen = shell.w<QPushButton>("sSpeedButton14");
        // At the start, the virtual backend offers one input device with one channel.
        QCOMPARE(panel.devices()->count(), 1);
        QCOMPARE(panel.channels()->count(), 1);
        QCOMPARE(record->text(), QStringLiteral("录 音"));
        auto loudest = [&panel] {
            panel.spectrum()->refreshSpectrum();
            const QVector<float> &bands = panel.spectrum()->bands();
            return bands.isEmpty() ? 0.0f : *std::max_element(bands.begin(), bands.end());
        };

        // A 440 Hz tone at amplitude 0.5 feeds the capture, so the spectrum has a signal to show.
        shell.backend().setCaptureTone(440.0, 0.5f);
        record->click();
        QCOMPARE(record->text(), QStringLiteral("停 止"));
        QCOMPARE(recorder.status(), int(SoundRecorder::Recording));
        // 1200 ms of virtual capture.
        shell.backend().advanceMs(1200);
        QCoreApplication::processEvents();
        QVERIFY(panel.spectrum()->isShowing());
        QVERIFY(loudest() > 0.1f);

        QSignalSpy done(&recorder, &SoundRecorder::soundPlaybackDone);
        // Listening ends the recording first, so the record button reads "录 音" again.
        listen->click();
        QCOMPARE(record->text(), QStringLiteral("录 音"));
        bool played = false;
        // Up to 200 steps of 20 ms, 4 s in all, until playback is done; while the recording plays,
        // the spectrum must show it.
        for (int i = 0; i < 200 && done.isEmpty(); ++i) {
            shell.backend().advanceMs(20);
            QCoreApplication::processEvents();
            if (recorder.status() == SoundRecorder::PlayingRecording && !played) {
                played = true;
                QVERIFY(loudest() > 0.1f); // fed by the playback
            }
        }
        QVERIFY(played);
        QCOMPARE(done.size(), 1);
        // The recorded length matches the 1200 ms of capture to within 50 ms.
        QVERIFY(qAbs(recorder.recordedDurationMs() - 1200) <= 50);
        // Played back: the last bars do not stay while the lesson speaks on.
        f.speakCurrent(); // the word spoken again
        shell.backend().advanceMs(200);
        QCoreApplication::processEvents();
        // After 200 ms of the word being spoken again, the spectrum holds no bars.
        QCOMPARE(loudest(), 0.0f);

        f.drill()->next();
        // Moving to the next word discards the recording.
        QCOMPARE(recorder.recordedFrames(), 0);

        // A device that cannot be opened: the message, and the first stays.
        shell.backend().setInputDevices({QStringLiteral("one"), QStringLiteral("two")});
        // The second of the two new devices refuses to open.
        shell.backend().setInputAccessible(1, false);
        // prepare() lists the new devices, and the dialog log is cleared so only the selection's
        // message is counted.
        panel.prepare();
        shell.dialogs.shown.clear();
        panel.devices()->setCurrentIndex(1);
        QCOMPARE(shell.dialogs.texts(), QStringList{QStringLiteral("The selected device is not accessible")});
        // Both the combo box and the panel's own index return to device 0.
        QCOMPARE(panel.devices()->currentIndex(), 0);
        QCOMPARE(panel.deviceIndex(), 0);
    }

    // After a follow-read recording its score against the word appears;
    // "对比" plays the word and then the recording.
    void followReadScoresRecording()
    {
        Shell shell;
        WordMemorisationFrame &f = *shell.frame;
        shell.click("sSpeedButton2");
        f.loadLesson();
        shell.finishSound();
        PronunciationResultView *view = f.scoreView();
        QVERIFY(view);
        shell.w<QPushButton>("sSpeedButton13")->click();
        shell.backend().advanceMs(1200);
        // A second click stops the recording and starts scoring it.
        shell.w<QPushButton>("sSpeedButton13")->click();
        // Advances the backend until scoring is busy or done, then waits up to 5 s of real time
        // for the result.
        for (int i = 0; i < 300 && !view->isBusy() && !view->hasResult(); ++i) {
            shell.backend().advanceMs(20);
            QCoreApplication::processEvents();
        }
        QTRY_VERIFY_WITH_TIMEOUT(view->hasResult(), 5000);
        QVERIFY(!view->m_verdictLabel->text().isEmpty());
        QVERIFY(view->m_compareButton->isEnabled());
        view->m_compareButton->click();
        SoundPlay &player = *shell.services->soundPlay();
        bool wordFirst = false, thenRecording = false;
        // wordFirst latches once player 3 plays, and thenRecording needs player 2 playing after
        // that, so the order (word first, recording second) is checked.
        for (int i = 0; i < 300 && !thenRecording; ++i) {
            shell.backend().advanceMs(20);
            QCoreApplication::processEvents();
            wordFirst = wordFirst || player.playerStatus(3) == SoundPlay::Playing;
            thenRecording = wordFirst && player.playerStatus(2) == SoundPlay::Playing;
        }
        QVERIFY(thenRecording);
        // The next word clears the score.
        f.drill()->next();
        QVERIFY(!view->hasResult());
    }

    void lessonHintHidesOnResize()
    {
        Shell shell;
        WordMemorisationFrame &f = *shell.frame;
        shell.form->resize(1000, 700);
        shell.form->show();
        // The hint is shown only after the window is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(shell.form.get()));
        f.showPickerHint();
        QVERIFY(shell.services->hint().isVisible());
        const QSize before = f.size();
        shell.form->resize(1100, 760);
        // Waits until the resize reaches the frame; the hint must be hidden by then.
        QTRY_VERIFY(f.size() != before);
        QVERIFY(!shell.services->hint().isVisible());
    }

    void followReadNeighboursAndTick()
    {
        Shell shell;
        WordMemorisationFrame &f = *shell.frame;
        shell.click("sSpeedButton2");
        f.loadLesson();
        // The fixed values of this mode do not overwrite the browse settings.
        QCOMPARE(test::settings().readString(S, "QwSpeakCiShu", ""), QString());
        QVERIFY(test::settings().readBool(S, "SpeakChinese", true));
        Query &q = *f.drill();
        QCOMPARE(shell.text("GD_YiXueLabel"), QString());
        // Moving the drill cursor by itself refreshes the labels. On record 2, GD_YiXueLabel shows
        // record 1's word and GD_WeiXueLabel shows record 3's.
        q.next();
        QCOMPARE(shell.text("GD_DispLabel"), q.text("DanCi"));
        q.prior();
        const QString first = q.text("DanCi");
        q.moveBy(2);
        const QString third = q.text("DanCi");
        q.prior();
        QCOMPARE(shell.text("GD_YiXueLabel"), first);
        QCOMPARE(shell.text("GD_WeiXueLabel"), third);
        QCOMPARE(shell.text("GD_JSLabel"), QStringLiteral("2/%1").arg(f.lessonTotal()));
        QVERIFY(shell.w("Image1")->isHidden());
        shell.click("sSpeedButton17");
        QVERIFY(!shell.w("Image1")->isHidden());
        QCOMPARE(q.text("GD_Flag"), QStringLiteral("1"));
    }

    void wordByWord()
    {
        Shell shell;
        WordMemorisationFrame &f = *shell.frame;
        qint64 now = 0;
        // The countdown reads this clock, so the test moves time only by changing now.
        f.setTickSource([&now] { return now; });
        shell.click("sSpeedButton3");
        f.loadLesson();
        const int total = f.lessonTotal();
        auto *pages = shell.w<QStackedWidget>("sPageControl2");
        // The countdown starts at 15 seconds.
        QVERIFY(shell.text("sLabel7").endsWith(QStringLiteral("15")));
        // Remembered and confirmed: the word leaves.
        const QString first = f.drill()->text("DanCi");
        // "Remembered" shows page 1, and confirming removes the word and counts it as done.
        shell.click("sSpeedButton6");
        QCOMPARE(pages->currentIndex(), 1);
        shell.click("sSpeedButton8");
        QCOMPARE(f.drill()->recordCount(), total - 1);
        QVERIFY(f.drill()->text("DanCi") != first);
        QCOMPARE(shell.text("ZC_JSLabel"), QStringLiteral("完成:1"));
        // Not remembered: it goes to the end and still plays.
        const QString second = f.drill()->text("DanCi");
        // "Not remembered" shows page 2, and sSpeedButton10 moves the word to the end, so the
        // count stays at total - 1.
        shell.click("sSpeedButton7");
        QCOMPARE(pages->currentIndex(), 2);
        shell.click("sSpeedButton10");
        QCOMPARE(f.drill()->recordCount(), total - 1);
        f.drill()->last();
        QCOMPARE(f.drill()->text("DanCi"), second);
        QVERIFY(!f.drill()->blob("Sound_Qw").isEmpty());
        // Stopped so that only the explicit countdownTick() calls advance the countdown.
        shell.w<QTimer>("ZC_JSTimer")->stop();
        shell.click("sSpeedButton11");
        QCOMPARE(shell.services->soundPlay()->playerStatus(3), int(SoundPlay::Playing));
        // The countdown switches by itself at 16 s.
        f.drill()->first();
        QCOMPARE(pages->currentIndex(), 0);
        // After 15000 ms the countdown reads 0; one more second, 16000 ms in all, switches to page
        // 2.
        now += 15000;
        f.countdownTick();
        QVERIFY(shell.text("sLabel7").endsWith(QStringLiteral("0")));
        now += 1000;
        f.countdownTick();
        QCOMPARE(pages->currentIndex(), 2);
        QCOMPARE(shell.text("sLabel7"), QStringLiteral(" 请大声朗读三遍，并认真记忆！"));
    }

    void spelling()
    {
        Shell shell;
        WordMemorisationFrame &f = *shell.frame;
        shell.click("sSpeedButton4");
        f.loadLesson();
        const int total = f.lessonTotal();
        auto *edit = shell.w<QLineEdit>("sEdit1");
        auto *pause = shell.w<QTimer>("PX_Timer");
        const QString word = f.drill()->text("DanCi");
        // An answer made only of spaces is not judged, so no pause starts.
        edit->setText(QStringLiteral("   "));
        f.spellingPage()->judgeAnswer();
        QVERIFY(!pause->isActive());
        // A wrong answer shows Image_NO and arms no pause: the page waits for the learner.
        edit->setText(word.toUpper() + QStringLiteral("x"));
        f.spellingPage()->judgeAnswer();
        QCOMPARE(shell.w("Image2")->property("picture").toString(), QStringLiteral("Image_NO"));
        QVERIFY(!pause->isActive());
        // While the verdict is on show nothing is judged again.
        edit->setText(QStringLiteral("  ") + word + QStringLiteral(" "));
        f.spellingPage()->judgeAnswer();
        QCOMPARE(shell.w("Image2")->property("picture").toString(), QStringLiteral("Image_NO"));
        // Going on after a wrong answer keeps the word in the drill, so the count is still total.
        f.spellingPage()->nextWord();
        QCOMPARE(f.drill()->recordCount(), total);
        const QString second = f.drill()->text("DanCi");
        edit->setText(QStringLiteral("  ") + second + QStringLiteral(" "));
        // Surrounding spaces are ignored, so this is right, followed by a 1500 ms pause.
        f.spellingPage()->judgeAnswer();
        QCOMPARE(shell.w("Image2")->property("picture").toString(), QStringLiteral("Image_OK"));
        QCOMPARE(pause->interval(), 1500);
        // Going on after a right answer removes the word and counts it as done.
        f.spellingPage()->nextWord();
        QCOMPARE(f.drill()->recordCount(), total - 1);
        QCOMPARE(shell.text("PX_JSLabel"), QStringLiteral("完成:1"));
    }

    // Spelling through the answer box's keys: the feedback waits for the
    // learner after a wrong answer, or not, as "答错后自动继续" says.
    void spellingFeedbackWaits_data()
    {
        QTest::addColumn<bool>("continueAfterWrong");
        QTest::newRow("waits for the learner") << false;
        QTest::newRow("continues after a pause") << true;
    }
    void spellingFeedbackWaits()
    {
        QFETCH(bool, continueAfterWrong);
        // Writes the row's ContinueAfterWrong value before the frame loads.
        Shell shell([&](IniFile &ini) { SystemSettings::ContinueAfterWrong.write(ini, continueAfterWrong); });
        WordMemorisationFrame &f = *shell.frame;
        shell.form->show();
        shell.click("sSpeedButton4");
        f.loadLesson();
        // The drive is given the spelling page, the answer box, the pause timer and a way to read
        // the current word, and it types its answers through key presses.
        test::TypedAnswerDrive drive{f.spellingPage(), shell.w<QLineEdit>("sEdit1"), shell.w<QTimer>("PX_Timer"),
                                     [&f] { return f.drill()->text("DanCi"); }};
        if (continueAfterWrong)
            drive.wrongAnswerContinuesWhenAsked();
        else
            drive.feedbackWaitsForTheLearner();
    }

    // A learner without a Korean input method spells on the Latin keys.
    void spellingOnLatinKeys()
    {
        Shell shell;
        WordMemorisationFrame &f = *shell.frame;
        shell.form->show();
        shell.click("sSpeedButton4");
        f.loadLesson();
        test::TypedAnswerDrive drive{f.spellingPage(), shell.w<QLineEdit>("sEdit1"), shell.w<QTimer>("PX_Timer"),
                                     [&f] { return f.drill()->text("DanCi"); }};
        drive.answerWithLatinKeys(false);
    }

    // A bracketed hint is shown, never required.
    void spellingAcceptsTheWordWithoutItsHint()
    {
        Shell shell;
        WordMemorisationFrame &f = *shell.frame;
        shell.click("sSpeedButton4");
        f.loadLesson();
        // Rewrites the current record's word so that it carries a bracketed part, then shows that
        // record again.
        f.drill()->edit();
        f.drill()->setValue(QStringLiteral("DanCi"), QStringLiteral("학교(學校)"));
        f.drill()->post();
        f.spellingPage()->showNextWord();
        // Only the part before the bracket is typed; it is judged right and no diff is shown.
        shell.w<QLineEdit>("sEdit1")->setText(QStringLiteral("학교"));
        f.spellingPage()->judgeAnswer();
        QCOMPARE(shell.w("Image2")->property("picture").toString(), QStringLiteral("Image_OK"));
        QVERIFY(shell.w<AnswerDiffView>("AnswerDiffView")->isHidden());
    }

    // A wrong spelling shows the word and the answer with their differences
    // marked and explained; a right one and the next word leave nothing.
    void spellingShowsWhereTheAnswerDiffers()
    {
        Shell shell;
        WordMemorisationFrame &f = *shell.frame;
        shell.click("sSpeedButton4");
        f.loadLesson();
        auto *view = shell.w<AnswerDiffView>("AnswerDiffView");
        auto *edit = shell.w<QLineEdit>("sEdit1");
        QVERIFY(view && view->isHidden());
        const QString word = f.drill()->text("DanCi");
        // The helper returns the word with one vowel changed; empty would mean it found no vowel
        // it could change.
        const QString wrongVowel = test::withVowelChanged(word);
        QVERIFY(!wrongVowel.isEmpty());

        // The word plus one extra syllable: the answer line ends with that syllable in its own
        // span, and the notes end by naming it as extra.
        edit->setText(word + QStringLiteral("요"));
        f.spellingPage()->judgeAnswer();
        QVERIFY(!view->isHidden());
        QVERIFY(shell.text("AnswerDiffAnswer").endsWith(QStringLiteral("\">요</span>")));
        QVERIFY(shell.text("AnswerDiffNotes").endsWith(QStringLiteral("多了“요”")));
        // The expected side holds one entry per code point of the word, counted with toUcs4().
        QCOMPARE(view->diff().expected().size(), word.toUcs4().size());

        f.spellingPage()->showNextWord(); // the same word, the verdict gone
        edit->setText(wrongVowel);
        f.spellingPage()->judgeAnswer();
        // A changed vowel is explained with the vowel note; the failure message prints the notes.
        QVERIFY2(shell.text("AnswerDiffNotes").contains(QStringLiteral("：元音 ")), qPrintable(shell.text("AnswerDiffNotes")));

        f.spellingPage()->showNextWord();
        edit->setText(word);
        f.spellingPage()->judgeAnswer();
        // A right answer hides the view and empties its expected line.
        QVERIFY(view->isHidden());
        QVERIFY(shell.text("AnswerDiffExpected").isEmpty());

        f.spellingPage()->showNextWord();
        edit->setText(wrongVowel);
        f.spellingPage()->judgeAnswer();
        QVERIFY(!view->isHidden());
        // Going on to the next word hides the view and clears the notes.
        f.spellingPage()->nextWord();
        QVERIFY(view->isHidden());
        QVERIFY(shell.text("AnswerDiffNotes").isEmpty());
    }

    // The browse grid's highlight and the drill are one cursor: keys that
    // move the highlight move the word shown and the next "下一个".
    void browseGridKeysMoveTheDrill_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("expectedRow"); // 0: the last row
        QTest::newRow("Down") << int(Qt::Key_Down) << 2;
        QTest::newRow("End") << int(Qt::Key_End) << 0;
        QTest::newRow("PageDown") << int(Qt::Key_PageDown) << -1; // somewhere below
    }
    void browseGridKeysMoveTheDrill()
    {
        QFETCH(int, key);
        QFETCH(int, expectedRow);
        Shell shell;
        WordMemorisationFrame &f = *shell.frame;
        shell.form->resize(1010, 600);
        shell.form->show();
        auto *grid = shell.w<QTableView>("DBGridEh1");
        Query &q = *f.drill();
        QCOMPARE(q.recNo(), 1);
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key(key));
        const int row = q.recNo();
        // A positive expectedRow must match exactly, 0 means the last record, and a negative one
        // accepts any record past the first.
        if (expectedRow > 0)
            QCOMPARE(row, expectedRow);
        else if (expectedRow == 0)
            QCOMPARE(row, q.recordCount());
        else
            QVERIFY(row > 1);
        // Grid rows count from 0 and drill records from 1, so the two cursors agree when row + 1
        // equals recNo.
        QCOMPARE(grid->currentIndex().row() + 1, row);
        QCOMPARE(shell.text("LL_DispLabel"), q.text("DanCi"));
        // Unless on the last record, "next" must advance the drill and the grid highlight together
        // by one.
        if (row < q.recordCount()) {
            shell.click("sBitBtn5");
            QCOMPARE(q.recNo(), row + 1);
            QCOMPARE(grid->currentIndex().row() + 1, row + 1);
        }
    }

    // The drilling modes show fixed values on the speaking settings; back in
    // browse the learner's own settings are there again, unchanged on disk.
    void browseSettingsSurviveOtherModes_data()
    {
        QTest::addColumn<QString>("modeButton");
        QTest::newRow("follow-read") << "sSpeedButton2";
        QTest::newRow("word by word") << "sSpeedButton3";
        QTest::newRow("spelling") << "sSpeedButton4";
    }
    void browseSettingsSurviveOtherModes()
    {
        QFETCH(QString, modeButton);
        // The learner's own values: 3 Korean plays, 2 Chinese plays, Chinese on.
        Shell shell([](IniFile &ini) {
            ini.writeInteger(S, "QwSpeakCiShu", 3);
            ini.writeInteger(S, "ChiSpeakCiShu", 2);
            ini.writeBool(S, "SpeakChinese", true);
        });
        // findChildren(...).value(0) gives null on no match rather than a warning, which the next
        // line checks.
        auto *korean = shell.frame->findChildren<QSpinBox *>(QStringLiteral("sSpinEdit1")).value(0);
        auto *chinese = shell.frame->findChildren<QCheckBox *>(QStringLiteral("sCheckBox1")).value(0);
        QVERIFY(korean && chinese);
        QCOMPARE(korean->value(), 3);
        QVERIFY(chinese->isChecked() && chinese->isEnabled());
        shell.click(modeButton.toLatin1().constData());
        // A drilling mode shows 1 Korean play and the Chinese box unticked and disabled.
        QCOMPARE(korean->value(), 1);
        QVERIFY(!chinese->isChecked() && !chinese->isEnabled());
        shell.click("sSpeedButton1");
        QCOMPARE(korean->value(), 3);
        QVERIFY(chinese->isChecked());
        QVERIFY(chinese->isEnabled());
        // The stored values are the learner's own, unchanged by the mode's fixed values.
        QCOMPARE(test::settings().readInteger(S, "QwSpeakCiShu", 0), 3);
        QCOMPARE(test::settings().readInteger(S, "ChiSpeakCiShu", 0), 2);
        QVERIFY(test::settings().readBool(S, "SpeakChinese", false));
    }

    // The lesson's book could not be opened, so the drill never opened:
    // every button and key of every mode does nothing instead of failing.
    void answersWithoutALesson_data()
    {
        QTest::addColumn<QString>("modeButton");
        QTest::newRow("browse") << "sSpeedButton1";
        QTest::newRow("follow-read") << "sSpeedButton2";
        QTest::newRow("word by word") << "sSpeedButton3";
        QTest::newRow("spelling") << "sSpeedButton4";
    }
    void answersWithoutALesson()
    {
        QFETCH(QString, modeButton);
        Shell shell([](IniFile &ini) {
            // The settings name a book, unit and lesson that the program has no file for.
            ini.writeString(S, "BookName", QStringLiteral("没有这本书"));
            ini.writeString(S, "UnitName", QStringLiteral("没有这本书(一)"));
            ini.writeString(S, "LessonName", QStringLiteral("没有这本书(一) 第1课"));
        });
        WordMemorisationFrame &f = *shell.frame;
        shell.click(modeButton.toLatin1().constData());
        f.loadLesson();
        // Either the drill never opened or it holds no words.
        QVERIFY(!f.drill()->isActive() || f.drill()->isEmpty());
        // Any exception thrown by these presses becomes a test failure that carries its message.
        try {
            // Buttons from every mode are pressed, whichever mode is showing.
            for (const char *b : {"sBitBtn4", "sBitBtn5", "sSpeedButton15", "sSpeedButton16", "sSpeedButton17",
                                  "sSpeedButton18", "sSpeedButton6", "sSpeedButton7", "sSpeedButton8",
                                  "sSpeedButton9", "sSpeedButton10", "sSpeedButton11", "sSpeedButton12"})
                shell.click(b);
            shell.w<QLineEdit>("sEdit1")->setText(QStringLiteral("사과"));
            QTest::keyClick(shell.w<QLineEdit>("sEdit1"), Qt::Key_Return);
            f.spellingPage()->judgeAnswer();
            f.spellingPage()->nextWord();
        } catch (const std::exception &e) {
            QFAIL(e.what());
        }
        // No "finished" question services a lesson that never loaded.
        for (const auto &d : shell.dialogs.shown)
            QVERIFY2(d.kind != QStringLiteral("confirm"), qPrintable(d.text));
    }

    // Words the learner saved carry their hanja: the browse page shows it
    // under the meaning of a Sino-Korean word, nothing under a native one,
    // and nothing once the setting is off.
    void hanjaUnderTheMeaning()
    {
        // Declared before the Shell, so this home outlives it.
        test::TestHome home; // a library and lesson of its own
        Shell shell([](IniFile &ini) {
            // Runs before the frame loads: it opens the user database with the password from the
            // settings, adds two entries to the seed unit's first group, and points the settings
            // at that book, unit and group.
            Database user(QStringLiteral("Fixture"));
            user.setFileName(Paths::resolve(QString::fromLatin1(DataFiles::UserFile)));
            user.setPassword(Secrets::databasePassword(ini));
            UserLibrary library(ini, user, ItemKind::Word);
            const QString unit = UserFolder::seedWordUnit();
            const QString group = UserLibrary::numberedGroup(unit, 1);
            library.addEntry(unit, group, {0, QStringLiteral("학교"), QStringLiteral("名"), QStringLiteral("学校")});
            library.addEntry(unit, group, {0, QStringLiteral("사랑"), QStringLiteral("名"), QStringLiteral("爱")});
            ini.writeString(S, "BookName", QString::fromUtf8(DataFiles::UserWordBook));
            ini.writeString(S, "UnitName", unit);
            ini.writeString(S, "LessonName", group);
        });
        WordMemorisationFrame &f = *shell.frame;
        auto *line = shell.w<QLabel>("LL_HanZiLabel");
        QCOMPARE(f.drill()->text("DanCi"), QStringLiteral("학교"));
        // The first entry is a Sino-Korean word, so the hanja line shows under its meaning.
        QCOMPARE(line->text(), QStringLiteral("汉字词：学校（學校）"));
        QVERIFY(line->isVisibleTo(shell.frame));
        // The full-screen window shows it under its meaning too.
        FullScreenWindow *fs = shell.services->fullScreenWindow();
        fs->showFullScreen();
        auto *fullLine = fs->findChild<QLabel *>("LL_HanZiLabel");
        QCOMPARE(fullLine->text(), QStringLiteral("汉字词：学校（學校）"));
        // The next entry has no hanja, so both the frame's line and the full-screen line are
        // empty, and the frame's line is hidden.
        shell.click("sBitBtn5");
        QCOMPARE(f.drill()->text("DanCi"), QStringLiteral("사랑"));
        QCOMPARE(line->text(), QString());
        QVERIFY(!line->isVisibleTo(shell.frame));
        QCOMPARE(fullLine->text(), QString());
        fs->close();

        // With the setting off, going back to the first word shows no line.
        SystemSettings::ShowHanja.write(test::settings(), false);
        shell.click("sBitBtn4");
        QCOMPARE(f.drill()->text("DanCi"), QStringLiteral("학교"));
        QCOMPARE(line->text(), QString());
        QVERIFY(!line->isVisibleTo(shell.frame));
        // The follow-read page shows it too, once the setting is on again.
        SystemSettings::ShowHanja.write(test::settings(), true);
        shell.click("sSpeedButton2");
        f.loadLesson();
        QCOMPARE(f.drill()->text("DanCi"), QStringLiteral("학교"));
        QCOMPARE(shell.text("GD_HanZiLabel"), QStringLiteral("汉字词：学校（學校）"));
    }

    void panelsShareThePageHeight_data()
    {
        QTest::addColumn<QString>("modeButton");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("meaning");
        QTest::addColumn<QString>("listening"); // the sub-mode that hides all three labels
        // Follow-read has no sub-mode that hides its labels, so the empty value skips the last
        // step.
        QTest::newRow("follow-read") << "sSpeedButton2" << "GD_DispLabel" << "GD_ChineseLabel" << "";
        QTest::newRow("word-by-word") << "sSpeedButton3" << "ZC_DispLabel" << "ZC_ChineseLabel" << "ZC_sRadioButton3";
        QTest::newRow("spelling") << "sSpeedButton4" << "PX_DispLabel" << "PX_ChineseLabel" << "PX_sRadioButton3";
    }

    // The word panel and the meaning panel take services 35 % of the page each
    // (less the page's margins and spacing) at any size, and keep it while
    // the sub-mode hides their labels.
    void panelsShareThePageHeight()
    {
        QFETCH(QString, modeButton);
        QFETCH(QString, word);
        QFETCH(QString, meaning);
        QFETCH(QString, listening);
        Shell shell;
        WordMemorisationFrame &f = *shell.frame;
        shell.click(modeButton.toLatin1().constData());
        f.loadLesson();
        QWidget *wordPanel = shell.w(word.toLatin1().constData())->parentWidget();
        QWidget *meaningPanel = shell.w(meaning.toLatin1().constData())->parentWidget();
        QWidget *page = wordPanel->parentWidget();
        QVERIFY(wordPanel != meaningPanel);
        QCOMPARE(meaningPanel->parentWidget(), page);
        shell.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(shell.form.get()));
        // The two panels must differ by at most 1 px, and each must be within 5 % of the page of a
        // 35 % share; for a 700 px page, that is 245 px give or take 35.
        auto checkShares = [&] {
            const double share = page->height() * 0.35;
            QVERIFY2(qAbs(wordPanel->height() - meaningPanel->height()) <= 1,
                     qPrintable(QStringLiteral("%1 against %2").arg(wordPanel->height()).arg(meaningPanel->height())));
            QVERIFY2(qAbs(wordPanel->height() - share) <= page->height() * 0.05,
                     qPrintable(QStringLiteral("%1 of %2").arg(wordPanel->height()).arg(page->height())));
        };
        // Each size is larger than the last, and the wait until the page is taller than before
        // ensures the check runs on the new layout.
        int lastPage = 0;
        for (const QSize size : {QSize(1100, 760), QSize(1280, 960)}) {
            shell.form->resize(size);
            QTRY_COMPARE(shell.form->size(), size);
            QTRY_VERIFY(page->height() > lastPage);
            QCoreApplication::processEvents();
            lastPage = page->height();
            checkShares();
        }
        if (!listening.isEmpty()) {
            const int before = wordPanel->height();
            // Choosing the listening sub-mode hides both labels, yet the panels keep their height.
            shell.w<QRadioButton>(listening.toLatin1().constData())->setChecked(true);
            QVERIFY(!shell.w(word.toLatin1().constData())->isVisible());
            QVERIFY(!shell.w(meaning.toLatin1().constData())->isVisible());
            QCoreApplication::processEvents();
            QCOMPARE(wordPanel->height(), before);
            checkShares();
        }
    }

    void resumeFollowRead()
    {
        auto shell = std::make_unique<Shell>();
        WordMemorisationFrame *f = shell->frame;
        shell->click("sSpeedButton2");
        f->loadLesson();
        const int total = f->lessonTotal();
        // Six steps on from record 1 is record 7.
        f->drill()->moveBy(6);
        const QString word = f->drill()->text("DanCi");
        shell->form->goHome();
        // Going home saved UnfinishedWZ 2 with follow-read open, and RecordWZ 7 for the current
        // record.
        QCOMPARE(test::settings().readInteger(S, "UnfinishedWZ", 0), 2);
        QCOMPARE(test::settings().readInteger(S, "RecordWZ", 0), 7);
        // Answers the resume question with yes, so reopening returns to record 7.
        shell->dialogs.answers = {true};
        shell->open();
        f = shell->frame; // open() ran the follow-read mode's load
        QVERIFY(shell->dialogs.texts().contains(QStringLiteral("上次未学完，要接着学完吗？")));
        QCOMPARE(shell->text("GD_JSLabel"), QStringLiteral("7/%1").arg(total));
        QCOMPARE(shell->text("GD_DispLabel"), word);
    }

    void fewWordsLeftLoadFresh()
    {
        auto shell = std::make_unique<Shell>();
        WordMemorisationFrame *f = shell->frame;
        shell->click("sSpeedButton3");
        f->loadLesson();
        const int total = f->lessonTotal();
        // Leaves 3 words in the drill before going home.
        while (f->drill()->recordCount() > 3)
            f->drill()->remove();
        shell->form->goHome();
        QCOMPARE(test::settings().readInteger(S, "ResidualRecordCount", 0), 3);
        shell->open();
        // With 3 words left, no question is asked; the lesson loads at full size and
        // FinishProgress is reset to 0.
        QVERIFY(shell->dialogs.shown.isEmpty());
        QCOMPARE(shell->frame->drill()->recordCount(), total);
        QCOMPARE(test::settings().readInteger(S, "FinishProgress", -1), 0);
    }
};

// Generates the application main that runs every private slot of TestWordFrame01.
QTEST_MAIN(TestWordFrame01)
#include "tst_WordMemorisationFrame.moc"

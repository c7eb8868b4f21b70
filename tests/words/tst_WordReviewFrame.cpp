/*
 * Drives the word review module through its recall, listening-choice and dictation modes, inside a
 * test shell with virtual audio and fake dialogs. Each test builds a Shell, which opens the module
 * with a seeded random generator and loads the default lesson. Tests switch modes with the mode
 * buttons, then reload and ask. They call timer slots such as showRightOption, nextQuestion or
 * listeningDone directly instead of waiting for the timers to fire. Dialog answers are queued in
 * shell.dialogs.answers before the action that raises the dialog, and its texts are read back
 * afterwards, while settings in this section carry learn modes and unfinished listening work
 * between openings.
 */
#include "FakeDialogs.h"
#include "ProgramShell.h"
#include "TestHome.h"
#include "WordFixture.h"
#include "shell/ModuleHost.h"
#include "shell/ModuleRegistry.h"
#include "app/ProgramServices.h"
#include "app/MainWindow.h"
#include "media/SoundPlay.h"
#include "media/VirtualAudioBackend.h"
#include "core/IniFile.h"
#include "core/Paths.h"
#include "data/UserFolder.h"
#include "data/db/Query.h"
#include "shell/BalloonHint.h"
#include "shell/DrillFrameParts.h"
#include "words/DictationPage.h"
#include "words/WordReviewFrame.h"
#include "shell/AnswerDiffView.h"
#include "AnswerMistakes.h"
#include "TypedAnswerDrive.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTimer>
#include <QtTest>

using namespace vezi;

namespace {
// Settings section handed to the shell and used by every settings read and preset in these tests.
const QString S = QStringLiteral("WordReview");

// The shell with virtual audio and the review module open on the default lesson.
struct Shell : test::ProgramShell
{
    // Set by open() and replaced each time the module is reopened, so a test that reopens must
    // read it again.
    WordReviewFrame *frame = nullptr;

    // The settings callback goes to ProgramShell together with the section, so a test can preset
    // values such as TXie_Learn_Mode before open() shows the module.
    explicit Shell(const std::function<void(IniFile &)> &settings = {})
        : ProgramShell(S, settings)
    {
        open();
    }
    void open()
    {
        // qobject_cast yields null if the host opened something other than the review frame, and
        // the QVERIFY below then fails the test.
        frame = qobject_cast<WordReviewFrame *>(form->host().openModule(ModuleCode::WordFrame02));
        QVERIFY(frame);
        // A fixed seed makes word order and option positions repeat from run to run, so
        // rightOption() and wrongOption() point at the same letters each time.
        frame->setRandomGenerator(QRandomGenerator(42));
        // Only loads; no question is asked, so recall starts covered and listening tests must
        // still call askQuestion.
        frame->loadLesson();
    }
    template<typename T = QWidget>
    T *w(const QString &name) const
    {
        // findChild searches all descendants; the warning names a missing child before the caller
        // dereferences the null it gets back.
        auto *c = frame->findChild<T *>(name);
        if (!c)
            qWarning("no child %s", qPrintable(name));
        return c;
    }
    QString text(const QString &name) const { return w<QLabel>(name)->text(); }
    // Reads the picture name kept as a widget property; an option with no picture gives an empty
    // string.
    QString picture(const QString &name) const { return w(name)->property("picture").toString(); }
    void click(const QString &name) const { w<QPushButton>(name)->click(); }
    void openListening()
    {
        // Switches to mode 2, then reloads and asks so the four option labels are filled before a
        // test clicks one.
        click(QStringLiteral("sSpeedButton2"));
        frame->loadLesson();
        frame->askQuestion();
    }
    // Points the word book at a small database of our own with a lesson of
    // `count` words and loads it.
    void useLesson(int count)
    {
        Database *words = databases().wordDatabase;
        QVERIFY(words);
        // The database file goes in the test home so each run builds it afresh; with an empty
        // password and create-if-missing, addWords can make it from nothing.
        words->setFileName(home.path() + QStringLiteral("/tiny.dat"));
        words->setPassword({});
        words->setCreateIfMissing(true);
        test::addWords(*words, QStringLiteral("tiny"), count);
        LessonChoice choice;
        choice.bookName = QStringLiteral("B");
        choice.unitName = QStringLiteral("U");
        choice.lessonName = QStringLiteral("tiny");
        // The lesson name must match the one addWords filled, or the frame would load no words.
        frame->showChosenLesson(ItemKind::Word, choice);
        frame->loadLesson();
        frame->askQuestion();
    }
    // The option letter holding the right answer and one holding a wrong one.
    int rightOption() const { return frame->question().correctPos; }
    // The letter after the right one, wrapping at four: a right answer at position 3 gives 0, so
    // the two always differ.
    int wrongOption() const { return (frame->question().correctPos + 1) % 4; }
};
} // namespace

class TestWordFrame02 : public QObject
{
    Q_OBJECT

private slots:
    // Clicks the mode buttons in the order 2, 3, 1, so the test ends back in recall, and checks
    // after each click that both the host's module code and the frame's mode follow the button.
    void modeButtonsSetTheModuleCode()
    {
        Shell shell;
        QCOMPARE(shell.frame->currentMode(), int(WordReviewFrame::Recall));
        auto image = [](const QIcon &icon) { return icon.pixmap(24, 24).toImage(); };
        for (int mode : {2, 3, 1}) {
            shell.click(QStringLiteral("sSpeedButton%1").arg(mode));
            QCOMPARE(shell.form->host().activeModuleCode(), mode);
            QCOMPARE(shell.frame->currentMode(), mode);
            // The mode pictures are drawn, the current mode's differing.
            for (int b = 1; b <= 3; ++b) {
                const QIcon icon = shell.w<QPushButton>(QStringLiteral("sSpeedButton%1").arg(b))->icon();
                QVERIFY(!icon.isNull());
                // Only the active button may carry the mode-1 picture; every other button must
                // render differently at 24×24.
                QCOMPARE(image(icon) == image(DrillParts::modeIcon(1)), b == mode);
            }
        }
        // Back in recall, sCheckBox1 is expected to be disabled.
        QVERIFY(!shell.w(QStringLiteral("sCheckBox1"))->isEnabled());
    }

    void recallRevealAndJudge()
    {
        Shell shell;
        WordReviewFrame &f = *shell.frame;
        const int total = f.lessonTotal();
        QVERIFY(total > 3);
        auto *buttons = shell.w<QStackedWidget>(QStringLiteral("sPageControl2"));
        auto *word = shell.w<QLabel>(QStringLiteral("HX_DispLabel"));
        auto *roman = shell.w<QLabel>(QStringLiteral("HX_RomanLabel"));
        auto *meaning = shell.w<QLabel>(QStringLiteral("HX_ChineseLabel"));
        QVERIFY(word->text().isEmpty());
        // The pronunciation does not count; a second click on the word neither.
        QTest::mouseClick(roman, Qt::LeftButton);
        QTest::mouseClick(word, Qt::LeftButton);
        QTest::mouseClick(word, Qt::LeftButton);
        QCOMPARE(roman->text(), f.drill()->text("YinBiao"));
        QCOMPARE(word->text(), f.drill()->text("DanCi"));
        QCOMPARE(buttons->currentIndex(), 0);
        // Clicking the meaning is what switches the button stack from page 0 to the judge page 1.
        QTest::mouseClick(meaning, Qt::LeftButton);
        QCOMPARE(buttons->currentIndex(), 1);
        QCOMPARE(shell.text("sLabel7"), QStringLiteral(" 听到的与所想的一样吗？"));
        // Right: the word leaves and the next one starts covered.
        const QString first = f.drill()->text("DanCi");
        // sSpeedButton8 judges right: the record is removed, so the count drops from total to
        // total − 1 and a different word becomes current.
        shell.click(QStringLiteral("sSpeedButton8"));
        QCOMPARE(f.drill()->recordCount(), total - 1);
        QVERIFY(f.drill()->text("DanCi") != first);
        QVERIFY(word->text().isEmpty());
        // The reveal count resets to 0 for the new word, which is why its label text is empty
        // again.
        QCOMPARE(f.revealCount(), 0);
        QCOMPARE(shell.text("HX_JSLabel"), QStringLiteral("完成:1"));
        // Wrong: study, then the word goes to the end.
        const QString second = f.drill()->text("DanCi");
        QTest::mouseClick(word, Qt::LeftButton);
        QTest::mouseClick(meaning, Qt::LeftButton);
        // sSpeedButton9 judges wrong and shows the study page 2; sSpeedButton10 ends study and
        // returns to page 0.
        shell.click(QStringLiteral("sSpeedButton9"));
        QCOMPARE(buttons->currentIndex(), 2);
        QCOMPARE(shell.text("sLabel7"), QStringLiteral("  请大声朗读三遍，并认真记忆！"));
        shell.click(QStringLiteral("sSpeedButton10"));
        QCOMPARE(buttons->currentIndex(), 0);
        // A wrong word is not removed: the count stays at total − 1, the cursor is on the first
        // record again, and the word sits at the end.
        QCOMPARE(f.drill()->recordCount(), total - 1);
        QCOMPARE(f.drill()->recNo(), 1);
        f.drill()->last();
        QCOMPARE(f.drill()->text("DanCi"), second);
    }

    void recallLastWordAsksToGoOn_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::newRow("OK opens listening choice") << true;
        QTest::newRow("Cancel reloads recall") << false;
    }
    void recallLastWordAsksToGoOn()
    {
        QFETCH(bool, ok);
        Shell shell;
        WordReviewFrame &f = *shell.frame;
        // Trims the drill to a single record so the next right judgment finishes the lesson.
        while (f.drill()->recordCount() > 1)
            f.drill()->remove();
        // The learner uncovered the last word and judged it right.
        QTest::mouseClick(shell.w<QLabel>(QStringLiteral("HX_DispLabel")), Qt::LeftButton);
        QTest::mouseClick(shell.w<QLabel>(QStringLiteral("HX_ChineseLabel")), Qt::LeftButton);
        // The answer is queued before the click because the dialog is raised inside the judgment.
        shell.dialogs.answers = {ok};
        shell.click(QStringLiteral("sSpeedButton8"));
        QVERIFY(shell.dialogs.texts().last().contains(QStringLiteral("在回想记忆中已经学习完")));
        QCOMPARE(f.currentMode(), ok ? 2 : 1);
        // Timer1 is expected to run whichever answer was given.
        QVERIFY(shell.w<QTimer>(QStringLiteral("Timer1"))->isActive());
        if (!ok) {
            // The reload starts covered: no "正 确"/"错 误" over nothing.
            f.loadLesson();
            QCOMPARE(shell.w<QStackedWidget>(QStringLiteral("sPageControl2"))->currentIndex(), 0);
            QVERIFY(shell.text("HX_DispLabel").isEmpty());
            QCOMPARE(f.revealCount(), 0);
        }
    }

    void listeningWrongAnswerTiming()
    {
        Shell shell;
        WordReviewFrame &f = *shell.frame;
        shell.openListening();
        // Listening starts with the remaining list holding every word of the lesson.
        QCOMPARE(f.remainingList().size(), f.lessonTotal());
        const QStringList before = f.remainingList();
        QCOMPARE(shell.text("sLabel_TS"), f.drill()->text("DanCi"));
        const QString letters = QStringLiteral("ABCD");
        const QString wrong = letters.mid(shell.wrongOption(), 1);
        const QString right = letters.mid(shell.rightOption(), 1);
        shell.click(QStringLiteral("sSpeedButton_") + wrong);
        // At once: the wrong picture on the clicked option only.
        QCOMPARE(shell.picture(QStringLiteral("Image_") + wrong), QStringLiteral("Image_NO"));
        QCOMPARE(shell.picture(QStringLiteral("Image_") + right), QString());
        QCOMPARE(shell.text("sLabel_JS_CW"), QStringLiteral("1"));
        // A wrong answer moves the head of the list to its tail: [a, b, c] becomes [b, c, a].
        QStringList expected = before.mid(1);
        expected << before.first();
        QCOMPARE(f.remainingList(), expected);
        // A second click during the pause counts nothing.
        shell.click(QStringLiteral("sSpeedButton_") + right);
        QCOMPARE(shell.text("sLabel_JS_ZQ"), QStringLiteral("0"));
        // Timer3 (500 ms) reveals the right option and Timer2 (2500 ms) moves on; the test then
        // calls both slots itself.
        auto *reveal = shell.w<QTimer>(QStringLiteral("Timer3"));
        auto *next = shell.w<QTimer>(QStringLiteral("Timer2"));
        QVERIFY(reveal->isActive());
        QCOMPARE(reveal->interval(), 500);
        QVERIFY(next->isActive());
        QCOMPARE(next->interval(), 2500);
        f.showRightOption();
        QCOMPARE(shell.picture(QStringLiteral("Image_") + right), QStringLiteral("Image_OK"));
        // nextQuestion clears the option pictures and starts Timer_ABCD before the next question
        // is asked.
        f.nextQuestion();
        QCOMPARE(shell.picture(QStringLiteral("Image_") + right), QString());
        QVERIFY(shell.w<QTimer>(QStringLiteral("Timer_ABCD"))->isActive());
        f.askQuestion();
        // The list holds record numbers as strings; the question asked next is the new head of the
        // rotated list.
        QCOMPARE(f.question().current, expected.first().toInt());
        // A right answer waits 1.5 s.
        shell.click(QStringLiteral("sSpeedButton_") + letters.mid(shell.rightOption(), 1));
        QCOMPARE(shell.text("sLabel_JS_ZQ"), QStringLiteral("1"));
        // After a right answer Timer2 waits 1500 ms instead of the 2500 ms used after a wrong one.
        QCOMPARE(next->interval(), 1500);
        QCOMPARE(shell.text("TXuan_JSLabel"), QStringLiteral("完成:1"));
    }

    void listeningPromptAndSubMode()
    {
        Shell shell;
        WordReviewFrame &f = *shell.frame;
        shell.openListening();
        // Unchecking sCheckBox3 hides the prompt label at once, even while a question is on
        // screen.
        shell.w<QCheckBox>(QStringLiteral("sCheckBox3"))->setChecked(false);
        QVERIFY(shell.w(QStringLiteral("sLabel_TS"))->isHidden());
        shell.click(QStringLiteral("sSpeedButton_") + QStringLiteral("ABCD").mid(shell.wrongOption(), 1));
        // sRadioButton2 swaps the sub-mode; the reload then resets the wrong count to 0 and keeps
        // the prompt hidden.
        shell.w<QRadioButton>(QStringLiteral("sRadioButton2"))->setChecked(true);
        f.loadLesson();
        f.askQuestion();
        QCOMPARE(shell.text("sLabel_JS_CW"), QStringLiteral("0"));
        QVERIFY(shell.w(QStringLiteral("sLabel_TS"))->isHidden());
        const int right = shell.rightOption();
        // Options show words, the prompt the meaning.
        QCOMPARE(shell.text(QStringLiteral("sLabel_") + QStringLiteral("ABCD").mid(right, 1)),
                 f.drill()->text("DanCi"));
        QVERIFY(shell.text("sLabel_TS").endsWith(f.drill()->text("CiYi")));
    }

    void smallLessons_data()
    {
        QTest::addColumn<int>("words");
        QTest::newRow("1") << 1;
        QTest::newRow("3") << 3;
        QTest::newRow("4") << 4;
    }
    // With fewer than four words, only the options that are filled may be enabled, and each lesson
    // word must appear exactly once: a lesson of 1 fills one option, a lesson of 4 fills all four.
    void smallLessons()
    {
        QFETCH(int, words);
        Shell shell;
        WordReviewFrame &f = *shell.frame;
        shell.click(QStringLiteral("sSpeedButton2"));
        shell.useLesson(words);
        QCOMPARE(f.lessonTotal(), words);
        for (int question = 0; question < words; ++question) {
            QStringList shown;
            for (const QString &letter : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")}) {
                const bool filled = !shell.text(QStringLiteral("sLabel_") + letter).isEmpty();
                QCOMPARE(shell.w(QStringLiteral("sSpeedButton_") + letter)->isEnabled(), filled);
                if (filled)
                    shown << shell.text(QStringLiteral("sLabel_") + letter);
            }
            std::sort(shown.begin(), shown.end());
            QCOMPARE(shown.size(), words);
            QCOMPARE(QSet<QString>(shown.begin(), shown.end()).size(), words);
            shell.click(QStringLiteral("sSpeedButton_") + QStringLiteral("ABCD").mid(shell.rightOption(), 1));
            // No next question after the last answer, so Timer4, the end-of-lesson timer, is what
            // runs.
            if (question + 1 < words) {
                f.nextQuestion();
                f.askQuestion();
            }
        }
        QVERIFY(shell.w<QTimer>(QStringLiteral("Timer4"))->isActive());
        // listeningDone is called directly and must report the finished lesson by its name.
        f.listeningDone();
        QVERIFY(shell.dialogs.texts().last().contains(QStringLiteral("「tiny」 在听选练习中已学习完")));
    }

    void dictation()
    {
        // Presets dictation learn mode 2, which the page must show as TXie_sRadioButton2 checked,
        // with only the meaning label visible.
        Shell shell([](IniFile &ini) { ini.writeInteger(S, "TXie_Learn_Mode", 2); });
        WordReviewFrame &f = *shell.frame;
        shell.click(QStringLiteral("sSpeedButton3"));
        f.loadLesson();
        const int total = f.lessonTotal();
        QVERIFY(shell.w<QRadioButton>(QStringLiteral("TXie_sRadioButton2"))->isChecked());
        QVERIFY(shell.w(QStringLiteral("TXie_DispLabel"))->isHidden());
        QVERIFY(shell.w(QStringLiteral("TXie_RomanLabel"))->isHidden());
        QVERIFY(!shell.w(QStringLiteral("TXie_ChineseLabel"))->isHidden());
        shell.w<QRadioButton>(QStringLiteral("TXie_sRadioButton3"))->setChecked(true);
        // Choosing a learn-mode radio button writes TXie_Learn_Mode to settings at once.
        QCOMPARE(test::settings().readInteger(S, "TXie_Learn_Mode", 0), 3);
        QVERIFY(shell.w(QStringLiteral("TXie_ChineseLabel"))->isHidden());
        // "音标词意" can be chosen again after leaving it, by a click.
        auto *first1 = shell.w<QRadioButton>(QStringLiteral("TXie_sRadioButton1"));
        QVERIFY(first1->isEnabled());
        // The click lands 5 pixels from the left edge at mid-height, to prove a mouse click can
        // select mode 1 again after it was left.
        QTest::mouseClick(first1, Qt::LeftButton, {}, QPoint(5, first1->height() / 2));
        QVERIFY(first1->isChecked());
        QCOMPARE(test::settings().readInteger(S, "TXie_Learn_Mode", 0), 1);
        shell.w<QRadioButton>(QStringLiteral("TXie_sRadioButton3"))->setChecked(true);
        auto *edit = shell.w<QLineEdit>(QStringLiteral("sEdit1"));
        auto *pause = shell.w<QTimer>(QStringLiteral("TXie_Timer"));
        // An empty answer judges nothing; a wrong one shows the word, which
        // then goes to the end.
        const QString first = f.drill()->text("DanCi");
        // An empty answer sets no picture and leaves the word hidden.
        edit->clear();
        f.dictationPage()->judgeAnswer();
        QCOMPARE(shell.picture(QStringLiteral("Image2")), QString());
        QVERIFY(shell.w(QStringLiteral("TXie_DispLabel"))->isHidden());
        // withVowelChanged gives a spelling that differs from the word, so the judgment must be
        // wrong.
        edit->setText(test::withVowelChanged(first));
        f.dictationPage()->judgeAnswer();
        QCOMPARE(shell.picture(QStringLiteral("Image2")), QStringLiteral("Image_NO"));
        QVERIFY(!shell.w(QStringLiteral("TXie_DispLabel"))->isHidden());
        // A wrong answer starts no pause; the word stays shown until nextWord is called.
        QVERIFY(!pause->isActive());
        f.dictationPage()->nextWord();
        // After a wrong answer nextWord keeps the count at total and moves on to another word.
        QCOMPARE(f.drill()->recordCount(), total);
        QVERIFY(f.drill()->text("DanCi") != first);
        QVERIFY(shell.w(QStringLiteral("TXie_DispLabel"))->isHidden());
        // Spaces around the word are accepted.
        edit->setText(QStringLiteral("  ") + f.drill()->text("DanCi") + QStringLiteral(" "));
        f.dictationPage()->judgeAnswer();
        QCOMPARE(shell.picture(QStringLiteral("Image2")), QStringLiteral("Image_OK"));
        // A right answer starts TXie_Timer with 1500 ms, and the following nextWord removes the
        // record.
        QCOMPARE(pause->interval(), 1500);
        f.dictationPage()->nextWord();
        QCOMPARE(f.drill()->recordCount(), total - 1);
        QCOMPARE(shell.text("TXie_JSLabel"), QStringLiteral("完成:1"));
        // The last word: Cancel reloads in the dictation mode.
        while (f.drill()->recordCount() > 1)
            f.drill()->remove();
        shell.dialogs.answers = {false};
        // Even a text that cannot match the word raises the end-of-lesson dialog when it judges
        // the last record.
        edit->setText(QStringLiteral("가"));
        f.dictationPage()->judgeAnswer();
        QVERIFY(!shell.dialogs.texts().isEmpty());
        QVERIFY(shell.dialogs.texts().last().contains(QStringLiteral("在听写记忆中已经学习完")));
        // After Cancel, reloading keeps mode 3 and restores the full lesson count.
        f.loadLesson();
        QCOMPARE(f.currentMode(), 3);
        QCOMPARE(f.drill()->recordCount(), total);
    }

    // A wrong dictation shows the word and the answer with their
    // differences marked and explained; a right one and the next word leave
    // nothing.
    void dictationShowsWhereTheAnswerDiffers()
    {
        Shell shell([](IniFile &ini) { ini.writeInteger(S, "TXie_Learn_Mode", 3); });
        WordReviewFrame &f = *shell.frame;
        shell.click(QStringLiteral("sSpeedButton3"));
        f.loadLesson();
        // The diff view is a named child of the frame and stays hidden until a wrong answer is
        // judged.
        auto *view = shell.w<AnswerDiffView>(QStringLiteral("AnswerDiffView"));
        auto *edit = shell.w<QLineEdit>(QStringLiteral("sEdit1"));
        QVERIFY(view && view->isHidden());
        const QString word = f.drill()->text("DanCi");
        const QString wrongVowel = test::withVowelChanged(word);
        QVERIFY(!wrongVowel.isEmpty());

        // An empty answer judges nothing.
        edit->clear();
        f.dictationPage()->judgeAnswer();
        QVERIFY(view->isHidden());

        edit->setText(wrongVowel);
        f.dictationPage()->judgeAnswer();
        // A wrong vowel is explained in the notes, and the expected word carries span markup
        // around the differing part.
        QVERIFY(shell.text(QStringLiteral("AnswerDiffNotes")).contains(QStringLiteral("：元音 ")));
        QVERIFY(shell.text(QStringLiteral("AnswerDiffExpected")).contains(QStringLiteral("</span>")));

        f.dictationPage()->showNextWord(); // the same word, the verdict gone
        edit->setText(word);
        f.dictationPage()->judgeAnswer();
        // A right answer leaves the view hidden and its answer label empty.
        QVERIFY(view->isHidden());
        QVERIFY(shell.text(QStringLiteral("AnswerDiffAnswer")).isEmpty());

        f.dictationPage()->showNextWord();
        edit->setText(wrongVowel);
        f.dictationPage()->judgeAnswer();
        QVERIFY(!view->isHidden());
        // nextWord hides a diff view that a wrong answer left showing.
        f.dictationPage()->nextWord();
        QVERIFY(view->isHidden());
    }

    // Dictation through the answer box's keys: an empty Enter judges
    // nothing (as in spelling), and a wrong answer waits for the learner.
    void dictationFeedbackWaits()
    {
        Shell shell([](IniFile &ini) { ini.writeInteger(S, "TXie_Learn_Mode", 3); });
        WordReviewFrame &f = *shell.frame;
        shell.form->show();
        shell.click(QStringLiteral("sSpeedButton3"));
        f.loadLesson();
        // The drive gets the dictation page, its answer box, its pause timer and a callable giving
        // the current word, so it can type answers and check timing through keys.
        test::TypedAnswerDrive drive{f.dictationPage(), shell.w<QLineEdit>(QStringLiteral("sEdit1")),
                                     shell.w<QTimer>(QStringLiteral("TXie_Timer")),
                                     [&f] { return f.drill()->text("DanCi"); }};
        drive.feedbackWaitsForTheLearner();
        // The next word, on the keyboard shown on screen.
        drive.answerWithLatinKeys(true);
    }

    void resumeListeningChoice()
    {
        // Held by pointer so the same shell survives goHome and the reopen below.
        auto shell = std::make_unique<Shell>();
        WordReviewFrame *f = shell->frame;
        shell->openListening();
        // Three right answers shrink the list and one wrong answer rotates it, leaving a state
        // that differs from a fresh lesson.
        for (int i = 0; i < 3; ++i) {
            shell->click(QStringLiteral("sSpeedButton_") + QStringLiteral("ABCD").mid(shell->rightOption(), 1));
            f->nextQuestion();
            f->askQuestion();
        }
        shell->click(QStringLiteral("sSpeedButton_") + QStringLiteral("ABCD").mid(shell->wrongOption(), 1));
        const QStringList remaining = f->remainingList();
        const int rows = f->drill()->recordCount();
        QVERIFY(remaining.size() >= 5);
        // Leaving for home stores the unfinished work: UnfinishedWZ set to 2, the remaining count,
        // and the list file with one entry per CRLF-ended line in Latin-1.
        shell->form->goHome();
        QCOMPARE(test::settings().readInteger(S, "UnfinishedWZ", 0), 2);
        QCOMPARE(test::settings().readInteger(S, "ResidualRecordCount", 0), int(remaining.size()));
        QFile list(Paths::resolve(QStringLiteral("data/WZStrList.dat")));
        QVERIFY(list.open(QIODevice::ReadOnly));
        QCOMPARE(list.readAll(), (remaining.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
        // Yes to the resume prompt, which must name how many words were left.
        shell->dialogs.answers = {true};
        shell->open();
        f = shell->frame;
        QCOMPARE(f->currentMode(), 2);
        QVERIFY(shell->dialogs.texts().contains(
            QStringLiteral("上次有 %1 个单词未学完，要继续学完吗？").arg(remaining.size())));
        QCOMPARE(f->remainingList(), remaining);
        // On resume, the full list, the lesson total and the record count all come from the saved
        // list, not from the whole lesson.
        QCOMPARE(f->fullList(), remaining);
        QCOMPARE(f->lessonTotal(), int(remaining.size()));
        QCOMPARE(f->drill()->recordCount(), rows);
        QCOMPARE(shell->text("TXuan_RecCount_Label"), QStringLiteral("总共:%1").arg(remaining.size()));
        f->askQuestion();
        // The first question asked is the head of the saved list.
        QCOMPARE(f->question().current, remaining.first().toInt());
    }
};

// QTEST_MAIN builds main for this class; the moc include is needed because the Q_OBJECT class is
// declared in this .cpp file.
QTEST_MAIN(TestWordFrame02)
#include "tst_WordReviewFrame.moc"

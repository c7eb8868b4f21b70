/*
 * Widget-level tests of the sentence reading frame inside a full program shell with virtual audio.
 * The Shell helper opens the module on the default lesson, finds child widgets and timers by
 * object name, and advances the virtual audio clock so sounds end on demand. runCycle then fires
 * the frame's speaking steps by hand, in the order their timers are armed. The tests cover the
 * browse view and its reading cycle, settings that are written as soon as a control changes, and
 * the typing view with its three display modes. They also check answer judging, the queue of
 * sentences, the end of a one-sentence lesson and the full-screen mirror.
 */
#include "TypedAnswerDrive.h"
#include "FakeDialogs.h"
#include "ProgramShell.h"
#include "TestHome.h"
#include "shell/ModuleHost.h"
#include "shell/ModuleRegistry.h"
#include "app/ProgramServices.h"
#include "app/FullScreenWindow.h"
#include "app/MainWindow.h"
#include "media/SoundPlay.h"
#include "media/VirtualAudioBackend.h"
#include "core/IniFile.h"
#include "data/LessonData.h"
#include "data/Schema.h"
#include "data/UserFolder.h"
#include "data/db/Database.h"
#include "data/db/Query.h"
#include "sentences/SentenceInput.h"
#include "sentences/SentenceReadingFrame.h"
#include "AnswerMistakes.h"
#include "shell/AnswerDiffView.h"
#include "shell/BalloonHint.h"
#include "shell/DrillGrid.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>
#include <QtTest>

using namespace vezi;

namespace {
// Settings section that the module's keys are read from and written to throughout these tests.
const QString S = QStringLiteral("Sentence");

// The shell with virtual audio and the sentence module open on the default
// lesson in stored order.
struct Shell : test::ProgramShell
{
    // Stays null if openModule does not return a SentenceReadingFrame; the first test checks this
    // before using it.
    SentenceReadingFrame *frame = nullptr;

    // The callback is handed to ProgramShell together with S, letting a test preset keys such as
    // QwSpeakCiShu or TXie_Learn_Mode that the frame then uses once it opens.
    explicit Shell(const std::function<void(IniFile &)> &settings = {})
        : ProgramShell(S, settings)
    {
        frame = qobject_cast<SentenceReadingFrame *>(form->host().openModule(ModuleCode::TextFrame01));
        if (frame)
            frame->loadLesson();
    }
    // Hides the full-screen window only if one was created, so none stays visible after this shell
    // is gone.
    ~Shell()
    {
        if (FullScreenWindow *fs = services->existingFullScreenWindow())
            fs->hide();
    }
    SoundPlay &player() const { return *services->soundPlay(); }
    // Looks a child up by object name under the frame; on a miss it logs the name and returns
    // null, so a crash from dereferencing the result follows a warning that says which widget was
    // absent.
    template<typename T = QWidget>
    T *w(const char *name) const
    {
        auto *c = frame->findChild<T *>(QString::fromLatin1(name));
        if (!c)
            qWarning("no child %s", name);
        return c;
    }
    QString text(const char *name) const { return w<QLabel>(name)->text(); }
    void click(const char *name) const { w<QAbstractButton>(name)->click(); }
    // Two passes let events that are posted while the first pass runs be handled before the caller
    // checks state.
    void deliver() const
    {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    // Lets the lesson player finish its sound and delivers the end.
    void finishSound() const
    {
        // Steps the virtual clock 50 ms at a time, for at most 600 steps or 30 s of virtual time,
        // so a sound that never goes idle cannot hang the test.
        for (int i = 0; i < 600 && player().playerStatus(3) != SoundPlay::Idle; ++i)
            backend().advanceMs(50);
        deliver();
    }
    bool playing() const { return player().playerStatus(3) == SoundPlay::Playing; }
    // Runs the reading cycle by hand from a pressed "播 放": each step plays
    // the sound of the armed timer to its end.  Records K, C and "next", with
    // the interval each armed timer had; stops after the first move on.
    QStringList runCycle(QList<int> *intervals = nullptr)
    {
        // Each pass either finishes the sound now playing, naming it K or C by the cycle's
        // soundKind, or fires the first armed timer in the order 01, 02, 03. An interval is
        // recorded only once a sound has played, which leaves out the timer armed by the button
        // press itself. For example, 3 Korean and 1 Chinese give K, K, K, C, next with four
        // intervals. No armed timer gives "stalled", a step that starts no sound gives "silent",
        // and 40 passes bound the loop.
        SentenceReadingFrame &f = *frame;
        auto *t1 = w<QTimer>("AutoSpeakTimer01");
        auto *t2 = w<QTimer>("AutoSpeakTimer02");
        auto *t3 = w<QTimer>("AutoSpeakTimer03");
        QStringList steps;
        bool afterSound = false;
        for (int i = 0; i < 40; ++i) {
            if (playing()) {
                steps << (f.cycle().soundKind == AutoSpeakCycle::Korean ? "K" : "C");
                finishSound();
                afterSound = true;
                continue;
            }
            QTimer *armed = t1->isActive() ? t1 : t2->isActive() ? t2 : t3->isActive() ? t3 : nullptr;
            if (!armed) {
                steps << "stalled";
                break;
            }
            if (intervals && afterSound)
                *intervals << armed->interval();
            if (armed == t3) {
                steps << "next";
                // Timer 03 moves the cycle to the next item, so the run ends here rather than
                // following the new sentence.
                f.speakNextItem();
                break;
            }
            if (armed == t1)
                f.speakKorean();
            else
                f.speakChinese();
            if (!playing()) {
                steps << "silent";
                break;
            }
        }
        return steps;
    }
};

// The sentences of the default lesson in stored order.
QStringList storedSentences(const Shell &shell)
{
    // Reads the lesson straight from the sentence database, so the expected order does not come
    // from the frame under test.
    Database *book = shell.databases().sentenceDatabase;
    QStringList texts;
    for (const LessonItem &item : readLessonItems(test::settings(), *book, ItemKind::Sentence, DataFiles::defaultLesson()))
        texts << item.text;
    return texts;
}
} // namespace

class TestTextFrame01 : public QObject
{
    Q_OBJECT

private slots:
    void opensOnTheBrowseView()
    {
        Shell shell;
        QVERIFY(shell.frame);
        SentenceReadingFrame &f = *shell.frame;
        QCOMPARE(shell.services->modules().find(ModuleCode::TextFrame01)->caption, QStringLiteral("朗读句子"));
        QCOMPARE(shell.form->host().activeModuleCode(), ModuleCode::TextFrame01);
        QCOMPARE(f.currentView(), int(SentenceReadingFrame::Browse));
        QCOMPARE(shell.text("KoreanCountLabel"), QStringLiteral("韩语发音次数:"));
        QCOMPARE(shell.text("SelLessonLabel"), DataFiles::defaultLesson());
        // Missing keys: the counts the module shows.
        QCOMPARE(shell.w<QSpinBox>("sSpinEdit1")->value(), 3);
        QCOMPARE(shell.w<QSpinBox>("sSpinEdit2")->value(), 1);
        QCOMPARE(shell.w<QSpinBox>("sSpinEdit3")->value(), 1);
        // A first start speaks: "关闭声音" starts unticked.
        QVERIFY(!shell.w<QCheckBox>("sCheckBox3")->isChecked());

        // Stored order without shuffling; the drill table is TextTemp.
        const QStringList stored = storedSentences(shell);
        QVERIFY(stored.size() >= 9);
        QCOMPARE(f.lessonTotal(), stored.size());
        Query &q = *f.drill();
        QStringList drilled;
        // The walk is bracketed by disableControls and enableControls and ends back on the first
        // row, so the labels checked next still belong to row 1.
        q.disableControls();
        for (q.first(); !q.eof(); q.next())
            drilled << q.text("JuZi");
        q.first();
        q.enableControls();
        QCOMPARE(drilled, stored);
        QVERIFY(shell.databases().scratchDatabase->tableExists(QStringLiteral("TextTemp")));
        QCOMPARE(shell.text("LL_DispLabel"), stored.first());
        // Position label reads current row over total, here 1/N on the first row.
        QCOMPARE(shell.text("LL_JSPanel"), QStringLiteral("1/%1").arg(stored.size()));
        // On the first row, previous (sBitBtn4) and stop (sBitBtn3) are disabled while next
        // (sBitBtn5) is available.
        QVERIFY(!shell.w<QPushButton>("sBitBtn3")->isEnabled());
        QVERIFY(!shell.w<QPushButton>("sBitBtn4")->isEnabled());
        QVERIFY(shell.w<QPushButton>("sBitBtn5")->isEnabled());
        // Loading plays nothing in the browse view.
        QVERIFY(!shell.playing());
    }

    void navigationAndGrid()
    {
        Shell shell;
        SentenceReadingFrame &f = *shell.frame;
        const QStringList stored = storedSentences(shell);
        shell.click("sBitBtn5");
        QCOMPARE(shell.text("LL_DispLabel"), stored[1]);
        QCOMPARE(shell.text("LL_JSPanel"), QStringLiteral("2/%1").arg(stored.size()));
        QVERIFY(shell.w<QPushButton>("sBitBtn4")->isEnabled());
        // The move speaks the sentence half a second later.
        auto *speak = shell.w<QTimer>("Speak_Timer");
        QVERIFY(speak->isActive());
        QCOMPARE(speak->interval(), 500);
        // Calls the speaking step directly rather than waiting the 500 ms for Speak_Timer to fire.
        f.speakCurrent();
        QVERIFY(shell.playing());
        shell.finishSound();
        shell.click("sBitBtn4");
        QCOMPARE(shell.text("LL_DispLabel"), stored[0]);
        QVERIFY(!shell.w<QPushButton>("sBitBtn4")->isEnabled());
        // Moving the drill cursor directly also refreshes the buttons: on the last row, next is
        // disabled.
        f.drill()->last();
        QVERIFY(!shell.w<QPushButton>("sBitBtn5")->isEnabled());

        // A click on the row already clicked plays it again.
        speak->stop();
        auto *grid = shell.w<DrillGrid>("DBGridEh1");
        // Speak_Timer is stopped after the first click, so only the second click on the same row
        // can start a sound, and the row stays current as record 3.
        grid->clickRow(3);
        speak->stop();
        QVERIFY(!shell.playing());
        grid->clickRow(3);
        QVERIFY(shell.playing());
        QCOMPARE(f.drill()->recNo(), 3);
    }

    void readingCycle_data()
    {
        QTest::addColumn<bool>("speakChinese");
        QTest::addColumn<QStringList>("steps");
        // The settings in readingCycle give 3 Korean and 2 Chinese plays; with Chinese switched
        // off the C steps drop out, and the cycle moves on right after the third K.
        QTest::newRow("with Chinese") << true << QStringList{"K", "K", "K", "C", "C", "next"};
        QTest::newRow("Korean only") << false << QStringList{"K", "K", "K", "next"};
    }
    // A fresh profile: the counts and the pause as the panel shows them are
    // the ones the reading cycle uses (3 Korean, 1 Chinese, 1 s).
    void readingCycleUsesWhatItShows()
    {
        Shell shell;
        // The keys must be absent so that the spin box values come from the module's defaults and
        // not from a profile.
        for (const char *key : {"QwSpeakCiShu", "ChiSpeakCiShu", "JGTime"})
            QVERIFY(!test::settings().hasKey(S, QString::fromLatin1(key)));
        const int korean = shell.w<QSpinBox>("sSpinEdit1")->value();
        const int chinese = shell.w<QSpinBox>("sSpinEdit2")->value();
        const int pause = shell.w<QSpinBox>("sSpinEdit3")->value();
        QCOMPARE(QList<int>({korean, chinese, pause}), QList<int>({3, 1, 1}));
        shell.click("sBitBtn1");
        QList<int> intervals;
        QCOMPARE(shell.runCycle(&intervals), (QStringList{"K", "K", "K", "C", "next"}));
        // Four sounds give four pauses, each pause * 1000 = 1000 ms.
        QCOMPARE(intervals, QList<int>(4, pause * 1000));
    }

    void readingCycle()
    {
        QFETCH(bool, speakChinese);
        QFETCH(QStringList, steps);
        Shell shell([speakChinese](IniFile &ini) {
            ini.writeInteger(S, "QwSpeakCiShu", 3);
            ini.writeInteger(S, "ChiSpeakCiShu", 2);
            ini.writeInteger(S, "JGTime", 4);
            ini.writeBool(S, "SpeakChinese", speakChinese);
        });
        SentenceReadingFrame &f = *shell.frame;
        shell.click("sBitBtn1");
        // While playing, autoPlay is on, play and next are disabled, stop is enabled and the
        // settings panel sPanel1 is locked.
        QVERIFY(shell.form->host().autoPlay());
        QVERIFY(!shell.w<QPushButton>("sBitBtn1")->isEnabled());
        QVERIFY(shell.w<QPushButton>("sBitBtn3")->isEnabled());
        QVERIFY(!shell.w<QPushButton>("sBitBtn5")->isEnabled());
        QVERIFY(!shell.w("sPanel1")->isEnabled());
        QList<int> intervals;
        QCOMPARE(shell.runCycle(&intervals), steps);
        // JGTime seconds after every playback, including the last one.
        QCOMPARE(intervals, QList<int>(steps.size() - 1, 4000));
        // The cycle ended by moving from row 1 to row 2, and the position label follows.
        QCOMPARE(f.drill()->recNo(), 2);
        QCOMPARE(shell.text("LL_JSPanel"), QStringLiteral("2/%1").arg(f.lessonTotal()));
        // The next sentence starts 1 ms later with fresh counts.
        QCOMPARE(shell.w<QTimer>("AutoSpeakTimer01")->interval(), 1);
        QVERIFY(shell.w<QTimer>("AutoSpeakTimer01")->isActive());
        QCOMPARE(f.cycle().koreanCount, 3);
        QCOMPARE(f.cycle().chineseCount, 2);
        // Moving on during the cycle does not queue a replay of its own.
        QVERIFY(!shell.w<QTimer>("Speak_Timer")->isActive());

        // Stopping turns autoPlay off, restores the play caption and re-enables play, the panel
        // and previous.
        shell.click("sBitBtn3");
        QVERIFY(!shell.form->host().autoPlay());
        QCOMPARE(shell.w<QPushButton>("sBitBtn1")->text(), QStringLiteral("播放"));
        QVERIFY(shell.w<QPushButton>("sBitBtn1")->isEnabled());
        QVERIFY(shell.w("sPanel1")->isEnabled());
        QVERIFY(shell.w<QPushButton>("sBitBtn4")->isEnabled());
        f.speakKorean();
        QVERIFY(!shell.playing()); // a timer that fires after the stop does nothing
    }

    void playWhileSounding_data()
    {
        QTest::addColumn<bool>("lastKindChinese");
        QTest::newRow("after a Korean sound") << false;
        QTest::newRow("after a cycle that ended on Chinese") << true;
    }
    void playWhileSounding()
    {
        // With lastKindChinese, the cycle is left as if it had ended on a Chinese sound; the
        // expected steps still start with K, so pressing play restarts at Korean either way.
        QFETCH(bool, lastKindChinese);
        Shell shell([](IniFile &ini) {
            ini.writeInteger(S, "QwSpeakCiShu", 3);
            ini.writeInteger(S, "ChiSpeakCiShu", 2);
            ini.writeBool(S, "SpeakChinese", true);
        });
        SentenceReadingFrame &f = *shell.frame;
        if (lastKindChinese)
            f.cycle().soundKind = AutoSpeakCycle::Chinese;
        // A replay is still sounding when "播 放" is pressed.
        f.speakCurrent();
        QVERIFY(shell.playing());
        // Pressing play stops the replay at once, and its end notice is only handled on the
        // delivery that follows.
        shell.click("sBitBtn1");
        QVERIFY(!shell.playing());
        shell.deliver();
        // The stop's end notice was swallowed: no count went down.
        QVERIFY(!f.cycle().swallowNextEnd);
        QCOMPARE(f.cycle().koreanCount, 3);
        // The swallowed end did not arm the Chinese timer either.
        QVERIFY(!shell.w<QTimer>("AutoSpeakTimer02")->isActive());
        QCOMPARE(shell.runCycle(), (QStringList{"K", "K", "K", "C", "C", "next"}));
    }

    // With nothing sounding, pressing play must leave swallowNextEnd clear, and the two-Korean
    // cycle with Chinese off runs K, K, next.
    void playWhileSilentSwallowsNothing()
    {
        Shell shell([](IniFile &ini) {
            ini.writeInteger(S, "QwSpeakCiShu", 2);
            ini.writeBool(S, "SpeakChinese", false);
        });
        shell.click("sBitBtn1");
        QVERIFY(!shell.frame->cycle().swallowNextEnd);
        QCOMPARE(shell.runCycle(), (QStringList{"K", "K", "next"}));
    }

    void endOfListStopsOrLoops_data()
    {
        QTest::addColumn<int>("loop"); // -1: key missing
        QTest::newRow("LoopSpeak missing") << -1;
        QTest::newRow("LoopSpeak false") << 0;
        QTest::newRow("LoopSpeak true") << 1;
    }
    // On the last row, the next step ends the list: a missing or false LoopSpeak stops playback,
    // stays on the last row and enables play again, while true wraps to row 1 and keeps playing.
    void endOfListStopsOrLoops()
    {
        QFETCH(int, loop);
        Shell shell([loop](IniFile &ini) {
            if (loop >= 0)
                ini.writeBool(S, "LoopSpeak", loop == 1);
        });
        SentenceReadingFrame &f = *shell.frame;
        f.drill()->last();
        shell.click("sBitBtn1");
        f.speakNextItem();
        QCOMPARE(shell.form->host().autoPlay(), loop == 1);
        QCOMPARE(f.drill()->recNo(), loop == 1 ? 1 : f.lessonTotal());
        QCOMPARE(shell.w<QPushButton>("sBitBtn1")->isEnabled(), loop != 1);
        QCOMPARE(shell.w<QPushButton>("sBitBtn3")->isEnabled(), loop == 1);
    }

    // Each control writes its key the moment it changes, with no separate save step; Mute is
    // ticked and then unticked, and LoopSpeak is never written because no control here touches it.
    void settingsWriteAtOnce()
    {
        Shell shell;
        SentenceReadingFrame &f = *shell.frame;
        IniFile &ini = test::settings();
        shell.w<QSpinBox>("sSpinEdit1")->setValue(5);
        shell.w<QSpinBox>("sSpinEdit3")->setValue(3);
        shell.w<QCheckBox>("sCheckBox3")->setChecked(true);
        QVERIFY(ini.readBool(S, "Mute", false));
        shell.w<QCheckBox>("sCheckBox3")->setChecked(false);
        QCOMPARE(ini.readInteger(S, "QwSpeakCiShu", 0), 5);
        QCOMPARE(ini.readInteger(S, "JGTime", 0), 3);
        QVERIFY(!ini.readBool(S, "Mute", true));
        QVERIFY(!ini.hasKey(S, "LoopSpeak"));
        // The speed slider writes SystemSet/QwTTSSpeed_A and sets the host's speed, and the next
        // playback on player 3 then takes -20 as its tempo at volume 100.
        shell.w<QSlider>("sTrackBar1")->setValue(-20);
        QCOMPARE(ini.readInteger("SystemSet", "QwTTSSpeed_A", 0), -20);
        QCOMPARE(shell.form->host().playbackSpeed(), -20);
        f.speakCurrent();
        QCOMPARE(shell.player().tempo(3), -20.0);
        QCOMPARE(shell.player().volume(3), 100);
        // The order switch writes its key and reloads.
        shell.w<QCheckBox>("sCheckBox2")->setChecked(true);
        QVERIFY(ini.readBool(S, "RandomOrder", false));
        QVERIFY(shell.w<QTimer>("Timer1")->isActive());
    }

    // Entering the typing view and loading writes SpeakChinese and Mute as false and locks "汉语发音"
    // and "关闭声音" while leaving the order switch usable; the preset mode 2 ticks its radio button.
    void inputViewSettings()
    {
        Shell shell([](IniFile &ini) { ini.writeInteger(S, "TXie_Learn_Mode", 2); });
        SentenceReadingFrame &f = *shell.frame;
        shell.click("sSpeedButton2");
        QCOMPARE(f.currentView(), int(SentenceReadingFrame::Input));
        f.loadLesson();
        IniFile &ini = test::settings();
        QVERIFY(!ini.readBool(S, "SpeakChinese", true));
        QVERIFY(!ini.readBool(S, "Mute", false));
        QVERIFY(!shell.w<QCheckBox>("sCheckBox3")->isChecked());
        QVERIFY(!shell.w<QCheckBox>("sCheckBox1")->isEnabled());
        QVERIFY(!shell.w<QCheckBox>("sCheckBox3")->isEnabled());
        QVERIFY(shell.w<QCheckBox>("sCheckBox2")->isEnabled());
        QVERIFY(shell.w<QRadioButton>("TXie_sRadioButton2")->isChecked());
        // The counters start at zero done, out of the lesson's total.
        QCOMPARE(shell.text("TXie_JSLabel"), QStringLiteral("完成:0"));
        QCOMPARE(shell.text("TXie_RecCount_Label"), QStringLiteral("总共:%1").arg(f.lessonTotal()));
        // The sentence is spoken as it is shown.
        QVERIFY(shell.w<QTimer>("Speak_Timer")->isActive());
        // Back in the browse view "汉语发音" can be switched on again.
        shell.click("sSpeedButton1");
        QVERIFY(shell.w<QCheckBox>("sCheckBox1")->isEnabled());
        shell.w<QCheckBox>("sCheckBox1")->setChecked(true);
        QVERIFY(ini.readBool(S, "SpeakChinese", false));
    }

    void displayModes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("masked");
        QTest::addColumn<bool>("shown");
        QTest::newRow("对照练习") << 1 << false << true;
        QTest::newRow("对位练习") << 2 << true << true;
        QTest::newRow("听写练习") << 3 << false << false;
    }
    void displayModes()
    {
        QFETCH(int, mode);
        QFETCH(bool, masked);
        QFETCH(bool, shown);
        Shell shell;
        SentenceReadingFrame &f = *shell.frame;
        shell.click("sSpeedButton2");
        f.loadLesson();
        const QString sentence = f.drill()->text("JuZi");
        // The radio button name is built from the mode number, for example TXie_sRadioButton2, and
        // ticking it writes TXie_Learn_Mode.
        shell.w<QRadioButton>(QStringLiteral("TXie_sRadioButton%1").arg(mode).toLatin1().constData())->setChecked(true);
        QCOMPARE(test::settings().readInteger(S, "TXie_Learn_Mode", 0), mode);
        // Mode 2 shows the mask and modes 1 and 3 show the plain text, while mode 3 hides both
        // labels.
        QCOMPARE(shell.text("TXie_DispLabel"), masked ? MaskSentenceText(sentence) : sentence);
        QCOMPARE(!shell.w("TXie_DispLabel")->isHidden(), shown);
        QCOMPARE(!shell.w("TXie_ChineseLabel")->isHidden(), shown);
        // The next sentence is shown in the same mode.
        f.drill()->next();
        const QString next = f.drill()->text("JuZi");
        QCOMPARE(shell.text("TXie_DispLabel"), masked ? MaskSentenceText(next) : next);
        QCOMPARE(!shell.w("TXie_DispLabel")->isHidden(), shown);
        // An answer shows both labels whatever the mode.
        shell.w<QLineEdit>("sEdit1")->setText(QStringLiteral("x"));
        f.judgeAnswer();
        QVERIFY(!shell.w("TXie_DispLabel")->isHidden());
        QVERIFY(!shell.w("TXie_ChineseLabel")->isHidden());
    }

    // After a wrong answer, in every display mode, the sentence and the
    // answer are shown with their differences marked and explained; a right
    // answer and the next sentence leave nothing of it.
    void wrongAnswerShowsWhereItDiffers_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("对照练习") << 1;
        QTest::newRow("对位练习") << 2;
        QTest::newRow("听写练习") << 3;
    }
    void wrongAnswerShowsWhereItDiffers()
    {
        QFETCH(int, mode);
        Shell shell([mode](IniFile &ini) { ini.writeInteger(S, "TXie_Learn_Mode", mode); });
        SentenceReadingFrame &f = *shell.frame;
        shell.click("sSpeedButton2");
        f.loadLesson();
        auto *view = shell.w<AnswerDiffView>("AnswerDiffView");
        auto *edit = shell.w<QLineEdit>("sEdit1");
        QVERIFY(view && view->isHidden());
        const QString sentence = f.drill()->text("JuZi");

        // An empty result means the sentence had no Hangul vowel to change, which the check below
        // reports.
        const QString wrongAnswer = test::withVowelChanged(sentence);
        QVERIFY2(!wrongAnswer.isEmpty(), "the lesson's first sentence has Hangul");
        // Finds the first position where the two texts differ; marked and changed are the single
        // characters there, which the diff view must highlight.
        qsizetype at = 0;
        while (sentence.at(at) == wrongAnswer.at(at))
            ++at;
        const QString marked = sentence.mid(at, 1);
        const QString changed = wrongAnswer.mid(at, 1);

        edit->setText(wrongAnswer);
        f.judgeAnswer();
        QCOMPARE(f.verdict(), 0);
        QVERIFY(!view->isHidden());
        // Each highlighted character is wrapped in a span, so the end of the opening tag followed
        // by the character shows that it was marked.
        QVERIFY(shell.text("AnswerDiffExpected").contains(QStringLiteral("\">") + marked + QStringLiteral("</span>")));
        QVERIFY(shell.text("AnswerDiffAnswer").contains(QStringLiteral("\">") + changed + QStringLiteral("</span>")));
        QVERIFY2(shell.text("AnswerDiffNotes").contains(QStringLiteral("：元音 ")), qPrintable(shell.text("AnswerDiffNotes")));

        // A spacing mistake is named as such.
        QString spaced = sentence;
        // A space inserted right after the first occurrence of the marked character changes only
        // the spacing, which the notes must name on their own.
        spaced.insert(spaced.indexOf(marked) + 1, QLatin1Char(' '));
        f.showInputSentence(); // the same sentence, the verdict gone
        edit->setText(spaced);
        f.judgeAnswer();
        QVERIFY(view->diff().spacingOnly());
        QVERIFY(shell.text("AnswerDiffNotes").startsWith(QStringLiteral("只有空格（分写）不对")));

        // Right: nothing extra stays.
        f.showInputSentence();
        edit->setText(sentence);
        f.judgeAnswer();
        QCOMPARE(f.verdict(), 1);
        QVERIFY(view->isHidden());
        QVERIFY(shell.text("AnswerDiffExpected").isEmpty());

        // Wrong again, then the next sentence comes: cleared.
        f.showInputSentence();
        edit->setText(wrongAnswer);
        f.judgeAnswer();
        QVERIFY(!view->isHidden());
        f.nextInputSentence();
        QVERIFY(view->isHidden());
        QVERIFY(shell.text("AnswerDiffNotes").isEmpty());
    }

    // "对位练习": the mask gives way to what has been typed right.
    void typingLiftsTheMask()
    {
        Shell shell([](IniFile &ini) { ini.writeInteger(S, "TXie_Learn_Mode", 2); });
        SentenceReadingFrame &f = *shell.frame;
        shell.click("sSpeedButton2");
        f.loadLesson();
        const QString sentence = f.drill()->text("JuZi");
        QCOMPARE(shell.text("TXie_DispLabel"), MaskSentenceText(sentence));
        // firstWord is only the first character of the sentence; typing it must lift exactly what
        // MaskSentenceText lifts for that input.
        const QString firstWord = sentence.left(1);
        shell.w<QLineEdit>("sEdit1")->insert(firstWord);
        QVERIFY(shell.text("TXie_DispLabel").startsWith(firstWord));
        QCOMPARE(shell.text("TXie_DispLabel"), MaskSentenceText(sentence, firstWord));
        QVERIFY(shell.text("TXie_DispLabel") != sentence);
        // Another mode shows no mask; back in mode 2 the typed part stays lifted.
        shell.w<QRadioButton>("TXie_sRadioButton1")->setChecked(true);
        QCOMPARE(shell.text("TXie_DispLabel"), sentence);
        shell.w<QRadioButton>("TXie_sRadioButton2")->setChecked(true);
        QCOMPARE(shell.text("TXie_DispLabel"), MaskSentenceText(sentence, firstWord));
        // The next sentence starts fully masked.
        f.drill()->next();
        QCOMPARE(shell.text("TXie_DispLabel"), MaskSentenceText(f.drill()->text("JuZi")));
    }

    void answersDrainTheQueue()
    {
        Shell shell([](IniFile &ini) { ini.writeInteger(S, "TXie_Learn_Mode", 1); });
        SentenceReadingFrame &f = *shell.frame;
        shell.click("sSpeedButton2");
        f.loadLesson();
        const int total = f.lessonTotal();
        Query &q = *f.drill();
        auto *edit = shell.w<QLineEdit>("sEdit1");
        auto *pause = shell.w<QTimer>("TXie_Timer");
        const QString first = q.text("JuZi");
        const QByteArray firstSound = q.blob("Sound_Qw");
        QVERIFY(!firstSound.isEmpty());

        // An answer of only blanks arms no pause.
        edit->setText(QStringLiteral("   "));
        f.judgeAnswer();
        QVERIFY(!pause->isActive());

        // Wrong: the sentence goes to the end of the queue with its recordings.
        edit->setText(first + QStringLiteral("요"));
        f.judgeAnswer();
        QCOMPARE(f.verdict(), 0);
        // The verdict image is read from the widget's picture property.
        QCOMPARE(shell.w("Image2")->property("picture").toString(), QStringLiteral("Image_NO"));
        QVERIFY(!pause->isActive());
        // The wrong sentence moves to the end of the queue: the count is unchanged, the cursor is
        // back on row 1 with the following sentence, and the answer box is cleared.
        f.nextInputSentence();
        QCOMPARE(q.recordCount(), total);
        QCOMPARE(q.recNo(), 1);
        QVERIFY(q.text("JuZi") != first);
        QCOMPARE(shell.text("TXie_DispLabel"), q.text("JuZi"));
        QVERIFY(edit->text().isEmpty());
        // The walk runs with controls off, so the display stays on row 1; the moved row still
        // carries both sound blobs.
        q.disableControls();
        q.last();
        QCOMPARE(q.text("JuZi"), first);
        QCOMPARE(q.blob("Sound_Qw"), firstSound);
        QVERIFY(!q.blob("Sound_Chi").isEmpty());
        q.first();
        q.enableControls();

        // Right, whatever the final mark and the blanks around.
        const QString second = q.text("JuZi");
        QVERIFY(second.back().isPunct());
        // Blanks around the answer and a missing final mark are accepted, so for "저는 학생이에요." the
        // answer "  저는 학생이에요 " counts as right.
        edit->setText(QStringLiteral("  ") + second.chopped(1) + QStringLiteral(" "));
        f.judgeAnswer();
        QCOMPARE(f.verdict(), 1);
        QCOMPARE(shell.w("Image2")->property("picture").toString(), QStringLiteral("Image_OK"));
        // A right answer arms TXie_Timer at 1500 ms; moving on then drops the row, so the total
        // falls by one and 完成 counts it.
        QCOMPARE(pause->interval(), 1500);
        f.nextInputSentence();
        QCOMPARE(q.recordCount(), total - 1);
        QCOMPARE(shell.text("TXie_JSLabel"), QStringLiteral("完成:1"));
        QVERIFY(q.text("JuZi") != second);
    }

    // Sentence typing through the answer box's keys, in each of its views.
    void typedSentenceFeedbackWaits_data()
    {
        QTest::addColumn<int>("view");
        QTest::newRow("对照练习") << 1;
        QTest::newRow("对位练习") << 2;
        QTest::newRow("听写练习") << 3;
    }
    void typedSentenceFeedbackWaits()
    {
        QFETCH(int, view);
        Shell shell([view](IniFile &ini) { ini.writeInteger(S, "TXie_Learn_Mode", view); });
        SentenceReadingFrame &f = *shell.frame;
        shell.form->show();
        shell.click("sSpeedButton2");
        f.loadLesson();
        // The drive gets the answer box's parent, the box, the pause timer and a callback that
        // returns the current sentence, and uses them to check that feedback waits for the learner
        // and that Latin keys give the answer.
        test::TypedAnswerDrive drive{shell.w("sEdit1")->parentWidget(), shell.w<QLineEdit>("sEdit1"),
                                     shell.w<QTimer>("TXie_Timer"), [&f] { return f.drill()->text("JuZi"); }};
        drive.feedbackWaitsForTheLearner();
        drive.answerWithLatinKeys(false);
    }

    void singleSentenceLessonEnds_data()
    {
        QTest::addColumn<bool>("right");
        QTest::addColumn<bool>("ok");
        QTest::newRow("right, choose a new lesson") << true << true;
        QTest::newRow("wrong, start again") << false << false;
    }
    void singleSentenceLessonEnds()
    {
        QFETCH(bool, right);
        QFETCH(bool, ok);
        Shell shell;
        SentenceReadingFrame &f = *shell.frame;
        // A book of one lesson with one sentence.
        Database *book = shell.databases().sentenceDatabase;
        // Points the sentence book at a new file under the test home, with an empty password and
        // creation allowed. It then builds the schema and inserts one enciphered sentence with
        // one-byte sound blobs.
        book->setFileName(shell.home.path() + QStringLiteral("/one.dat"));
        book->setPassword({});
        book->setCreateIfMissing(true);
        Schema::createItems(*book, ItemKind::Sentence);
        const QString sentence = QStringLiteral("가나, Kim 1.");
        book->execute(QStringLiteral("insert into TB_Sentence (JuZi, JuYi, Sound_Qw, Sound_Chi, Lesson) "
                                     "values (:t, :m, :q, :c, 'one')"),
                      {{QStringLiteral("t"), encipherItemText(test::settings(), ItemKind::Sentence, sentence)},
                       {QStringLiteral("m"), encipherItemMeaning(test::settings(), ItemKind::Sentence, QStringLiteral("一句"))},
                       {QStringLiteral("q"), QByteArray("q")},
                       {QStringLiteral("c"), QByteArray("c")}});
        LessonChoice choice;
        choice.bookName = QStringLiteral("B");
        choice.unitName = QStringLiteral("U");
        choice.lessonName = QStringLiteral("one");
        // showChosenLesson switches the frame to lesson "one" of that book.
        f.showChosenLesson(ItemKind::Sentence, choice);
        shell.click("sSpeedButton2");
        f.loadLesson();
        QCOMPARE(f.lessonTotal(), 1);
        // The one dialog is answered with ok: true picks OK, false picks Cancel.
        shell.dialogs.answers = {ok};
        shell.w<QLineEdit>("sEdit1")->setText(right ? sentence : QStringLiteral("가나"));
        // Right or wrong, the only sentence counts as done and the end-of-lesson dialog shows
        // once; OK arms Timer_Hint to choose a new lesson, while Cancel arms Timer1 to start
        // again.
        f.judgeAnswer();
        QCOMPARE(shell.dialogs.shown.size(), 1);
        QVERIFY(shell.dialogs.texts().first().startsWith(QStringLiteral("one")));
        QVERIFY(shell.dialogs.texts().first().endsWith(
            QStringLiteral("在听写记忆中已经学习完，点击“确定”选择新的课程进行学习，点击“取消”则重新开始逐词记忆学习。")));
        QCOMPARE(shell.text("TXie_JSLabel"), QStringLiteral("完成:1"));
        QVERIFY(!shell.w<QTimer>("TXie_Timer")->isActive());
        QCOMPARE(shell.w<QTimer>("Timer_Hint")->isActive(), ok);
        QCOMPARE(shell.w<QTimer>("Timer1")->isActive(), !ok);
    }

    void fullScreenMirrorsTheSentence()
    {
        Shell shell;
        SentenceReadingFrame &f = *shell.frame;
        // sSpeedButton5 opens the full-screen window, whose labels mirror the frame and whose
        // next, play and stop controls drive it.
        shell.click("sSpeedButton5");
        FullScreenWindow *fs = shell.services->existingFullScreenWindow();
        QVERIFY(fs && fs->isVisible());
        auto fsText = [fs](const char *name) { return fs->findChild<QLabel *>(QString::fromLatin1(name))->text(); };
        QCOMPARE(fsText("LL_DispLabel"), shell.text("LL_DispLabel"));
        QCOMPARE(fsText("LessonLabel"), DataFiles::defaultLesson());
        // Next in the full-screen window moves the drill to row 2 and updates the mirrored
        // sentence and position.
        fs->nextClicked();
        QCOMPARE(f.drill()->recNo(), 2);
        QCOMPARE(fsText("LL_DispLabel"), f.drill()->text("JuZi"));
        QCOMPARE(fsText("LL_JLabel"), QStringLiteral("2/%1").arg(f.lessonTotal()));
        fs->autoPlay();
        QVERIFY(shell.form->host().autoPlay());
        fs->stopPlaying();
        QVERIFY(!shell.form->host().autoPlay());
    }
};

// QTEST_MAIN builds the application object that these widget tests need.
QTEST_MAIN(TestTextFrame01)
#include "tst_SentenceReadingFrame.moc"

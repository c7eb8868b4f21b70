#include "FakeDialogs.h"
#include "ProgramShell.h"
#include "TestHome.h"
#include "app/BarFrames.h"
#include "shell/ModuleHost.h"
#include "shell/ModuleRegistry.h"
#include "app/ProgramServices.h"
#include "app/MainWindow.h"
#include "media/SoundPlay.h"
#include "media/VirtualAudioBackend.h"
#include "core/IniFile.h"
#include "core/Paths.h"
#include "data/LessonData.h"
#include "data/UserFolder.h"
#include "data/db/Database.h"
#include "data/db/Query.h"
#include "shell/BalloonHint.h"
#include "shell/FrameBar.h"
#include "shell/LessonPopupMenu.h"
#include "words/MiniWordWindow.h"
#include "words/WordMemorisationFrame.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using namespace vezi;

namespace {
const QString S = QStringLiteral("MiniWord");

// The shell with virtual audio, the main window shown on the word group and
// the mini window opened from its "迷你单词" button.
struct Shell : test::ProgramShell
{
    MiniWordWindow *mini = nullptr;

    explicit Shell(const std::function<void(IniFile &)> &settings = {}, bool openWordModule = false)
        : ProgramShell(S, [&settings](IniFile &ini) {
            ini.writeBool(QStringLiteral("WordSteno"), QStringLiteral("RandomOrder"), false);
            if (settings)
                settings(ini);
        })
    {
        form->show();
        form->frameBar()->titleButton(1)->click();
        if (openWordModule)
            bar()->button(1)->click();
    }
    ~Shell()
    {
        if (mini && mini->isVisible())
            mini->close();
    }
    BarFrame *bar() const { return form->openGroupFrame(); }
    // Presses "迷你单词" and loads the lesson as the window's Timer1 would.
    void openMini()
    {
        QVERIFY(bar());
        QCOMPARE(bar()->objectName(), QStringLiteral("BarFrame2"));
        bar()->button(3)->click();
        mini = services->existingMiniWordWindow();
        QVERIFY(mini);
        QVERIFY(mini->isVisible());
        mini->loadLesson();
    }
    template<typename T = QWidget>
    T *w(const char *name) const
    {
        auto *c = mini->findChild<T *>(QString::fromLatin1(name));
        if (!c)
            qWarning("no child %s", name);
        return c;
    }
    QString text(const char *name) const { return w<QLabel>(name)->text(); }
    QAction *act(const char *name) const { return w<QAction>(name); }
    QTimer *timer(const char *name) const { return w<QTimer>(name); }
    bool playing() const { return services->soundPlay()->playerStatus(3) != SoundPlay::Idle; }
    // What the lesson player was given last (it goes through Temp/Sound.mp3).
    QByteArray playedData() const
    {
        QFile f(Paths::writable(QStringLiteral("Temp/Sound.mp3")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Lets the lesson player finish its sound and delivers the end.
    void finishSound()
    {
        for (int i = 0; i < 600 && playing(); ++i)
            backend().advanceMs(50);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    // The one speaking timer armed after an end, or nullptr.
    QTimer *armed() const
    {
        QTimer *found = nullptr;
        for (const char *name : {"AutoSpeakTimer01", "AutoSpeakTimer02", "AutoSpeakTimer03"}) {
            if (timer(name)->isActive()) {
                if (found)
                    return nullptr; // two cycles at once
                found = timer(name);
            }
        }
        return found;
    }
    // Runs the cycle of the current word from its first playback to the
    // advance: K and C for each playback, checking the pause each time.
    QStringList speakWord(int pauseMs)
    {
        QStringList steps;
        mini->speakKorean();
        for (int i = 0; i < 10; ++i) {
            const bool korean = mini->cycle().soundKind == AutoSpeakCycle::Korean;
            steps << (korean ? "K" : "C");
            if (playedData() != mini->drill()->blob(korean ? "Sound_Qw" : "Sound_Chi"))
                steps << "wrong-recording";
            finishSound();
            QTimer *t = armed();
            if (!t) {
                steps << "no-timer";
                break;
            }
            if (t->interval() != pauseMs)
                steps << QStringLiteral("pause-%1").arg(t->interval());
            if (t->objectName() == u"AutoSpeakTimer01")
                mini->speakKorean();
            else if (t->objectName() == u"AutoSpeakTimer02")
                mini->speakChinese();
            else {
                mini->speakNextItem();
                steps << "next";
                break;
            }
        }
        return steps;
    }
    // Waits for the next menu built on the worker thread.  On a busy machine
    // it may have been attached already: then a built menu is enough.
    void waitForLessonMenu()
    {
        QSignalSpy attached(mini, &MiniWordWindow::lessonMenuAttached);
        if (!attached.wait(20000))
            QVERIFY(!mini->lessonMenu()->actions().isEmpty());
    }
};

// The captions of the ticked book, unit and lesson of a lesson menu.
QStringList checkedPath(QMenu *menu)
{
    QStringList out;
    while (menu) {
        QMenu *next = nullptr;
        for (QAction *a : menu->actions()) {
            if (!a->isChecked())
                continue;
            out << a->text();
            if (a->menu()) {
                Q_EMIT a->menu()->aboutToShow();
                next = a->menu();
            }
            break;
        }
        menu = next;
    }
    return out;
}
} // namespace

class TestMiniForm : public QObject
{
    Q_OBJECT

private slots:
    void speaksEachWordAndLoops()
    {
        Shell shell([](IniFile &ini) {
            ini.writeInteger(S, "QwSpeakCiShu", 2);
            ini.writeInteger(S, "ChiSpeakCiShu", 1);
            ini.writeBool(S, "SpeakChinese", true);
            ini.writeInteger(S, "JGTime", 3);
        });
        shell.openMini();
        MiniWordWindow &m = *shell.mini;
        QCOMPARE(shell.form->host().activeModuleCode(), ModuleCode::MiniWord);
        QVERIFY(shell.form->host().autoPlay());
        QVERIFY(!shell.form->isVisible());
        QVERIFY(m.windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(m.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(m.y(), 0);
        QCOMPARE(m.windowTitle(), QStringLiteral("迷你窗口"));

        const int total = m.drill()->recordCount();
        QVERIFY(total > 2);
        QCOMPARE(m.drill()->recNo(), 1);
        QCOMPARE(shell.text("LearnDisp_Label"), m.drill()->text("DanCi"));
        QVERIFY(!shell.text("ChineseDisp_Label").isEmpty());
        QVERIFY(shell.timer("AutoSpeakTimer01")->isActive());
        QCOMPARE(shell.timer("AutoSpeakTimer01")->interval(), 1);

        // Korean twice, Chinese once, 3 s after each playback.
        QCOMPARE(shell.speakWord(3000), (QStringList{"K", "K", "C", "next"}));
        QCOMPARE(m.drill()->recNo(), 2);
        QCOMPARE(shell.text("LearnDisp_Label"), m.drill()->text("DanCi"));
        QCOMPARE(shell.timer("AutoSpeakTimer01")->interval(), 1);

        // The last word is followed by the first.
        m.drill()->last();
        QCOMPARE(shell.speakWord(3000), (QStringList{"K", "K", "C", "next"}));
        QCOMPARE(m.drill()->recNo(), 1);
        QCOMPARE(shell.text("LearnDisp_Label"), m.drill()->text("DanCi"));
        QVERIFY(shell.timer("AutoSpeakTimer01")->isActive());
    }

    void withoutChineseTheWordAdvances()
    {
        Shell shell([](IniFile &ini) {
            ini.writeInteger(S, "QwSpeakCiShu", 1);
            ini.writeBool(S, "SpeakChinese", false);
        });
        shell.openMini();
        // The pause is JGTime read at each end, default 2.
        QCOMPARE(shell.speakWord(2000), (QStringList{"K", "next"}));
    }

    void addOnceDuringAWord()
    {
        Shell shell([](IniFile &ini) {
            ini.writeInteger(S, "QwSpeakCiShu", 2);
            ini.writeInteger(S, "JGTime", 1);
        });
        shell.openMini();
        MiniWordWindow &m = *shell.mini;
        m.speakKorean();
        QVERIFY(shell.playing());
        shell.act("M_Timers_Add")->trigger();
        QCOMPARE(test::settings().readInteger(S, "QwSpeakCiShu", 0), 3);
        QCOMPARE(shell.act("M_Timers")->text(), QStringLiteral("发音次数[3]"));
        // The word being spoken keeps its count; the next one takes the new.
        shell.finishSound();
        m.speakKorean();
        shell.finishSound();
        QCOMPARE(shell.armed(), shell.timer("AutoSpeakTimer02"));
        m.speakChinese();
        shell.finishSound();
        QCOMPARE(shell.armed(), shell.timer("AutoSpeakTimer03"));
        m.speakNextItem();
        QCOMPARE(shell.speakWord(1000), (QStringList{"K", "K", "K", "C", "next"}));
    }

    void menuState_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("interval");
        QTest::newRow("both at 1") << 1 << 1;
        QTest::newRow("count 2") << 2 << 1;
        QTest::newRow("interval 2") << 1 << 2;
        QTest::newRow("both high") << 5 << 4;
    }
    void menuState()
    {
        QFETCH(int, count);
        QFETCH(int, interval);
        Shell shell([&](IniFile &ini) {
            ini.writeInteger(S, "QwSpeakCiShu", count);
            ini.writeInteger(S, "JGTime", interval);
        });
        shell.openMini();
        QMenu *menu = shell.mini->popupMenu();
        Q_EMIT menu->aboutToShow();
        QCOMPARE(shell.act("M_Timers")->text(), QStringLiteral("发音次数[%1]").arg(count));
        QCOMPARE(shell.act("M_JGTimer")->text(), QStringLiteral("间隔时间[%1]").arg(interval));
        QCOMPARE(shell.act("M_Timers_Dec")->isEnabled(), count >= 2);
        QCOMPARE(shell.act("M_JGTimer_Dec")->isEnabled(), interval >= 2);
        QVERIFY(!shell.act("M_AutoPlay")->isEnabled());
        QVERIFY(shell.act("M_Stop")->isEnabled());

        // The decrements stop at 1, the increments write at once.
        shell.act("M_Timers_Dec")->trigger();
        shell.act("M_JGTimer_Dec")->trigger();
        QCOMPARE(test::settings().readInteger(S, "QwSpeakCiShu", 0), std::max(1, count - 1));
        QCOMPARE(test::settings().readInteger(S, "JGTime", 0), std::max(1, interval - 1));
        shell.act("M_JGTimer_Add")->trigger();
        QCOMPARE(test::settings().readInteger(S, "JGTime", 0), std::max(1, interval - 1) + 1);
        QCOMPARE(shell.act("M_JGTimer")->text(), QStringLiteral("间隔时间[%1]").arg(std::max(1, interval - 1) + 1));
    }

    void stopToggleAndReplay()
    {
        Shell shell;
        shell.openMini();
        MiniWordWindow &m = *shell.mini;
        QMenu *menu = m.popupMenu();
        Q_EMIT menu->aboutToShow();
        QVERIFY(shell.act("M_RandomOrder")->isChecked() == false);
        QVERIFY(shell.act("M_SpeakChinese")->isChecked());
        QVERIFY(!shell.act("M_Mute")->isChecked());
        // Without a stored pause the menu shows the one the cycle waits.
        QCOMPARE(shell.act("M_JGTimer")->text(), QStringLiteral("间隔时间[2]"));
        QVERIFY(shell.act("M_JGTimer_Dec")->isEnabled());

        // "停止播放": the playing word ends, nothing follows.
        m.speakKorean();
        shell.act("M_Stop")->trigger();
        QVERIFY(!shell.form->host().autoPlay());
        shell.finishSound();
        QVERIFY(!shell.armed());
        Q_EMIT menu->aboutToShow();
        QVERIFY(shell.act("M_AutoPlay")->isEnabled());
        QVERIFY(!shell.act("M_Stop")->isEnabled());

        // "关闭发音" is not stored and lasts until "自动播放" rereads Mute.
        shell.act("M_Mute")->trigger();
        QVERIFY(m.muted());
        QVERIFY(!test::settings().readBool(S, "Mute", false));
        shell.act("M_SpeakChinese")->trigger();
        QVERIFY(!m.speaksChinese());
        QVERIFY(!test::settings().readBool(S, "SpeakChinese", true));

        shell.act("M_AutoPlay")->trigger();
        QVERIFY(!m.muted());
        QVERIFY(shell.form->host().autoPlay());
        QCOMPARE(shell.text("LearnDisp_Label"), QString());
        QVERIFY(shell.timer("Timer1")->isActive());
        m.loadLesson();
        QVERIFY(!shell.text("LearnDisp_Label").isEmpty());
        QCOMPARE(shell.speakWord(2000), (QStringList{"K", "next"}));

        // "随机顺序" stores the flag, stops and clears; the words wait for "自动播放".
        shell.act("M_RandomOrder")->trigger();
        QVERIFY(m.randomOrder());
        QVERIFY(test::settings().readBool(S, "RandomOrder", false));
        QVERIFY(!shell.form->host().autoPlay());
        QVERIFY(!shell.timer("AutoSpeakTimer01")->isActive());
        QCOMPARE(shell.text("LearnDisp_Label"), QString());
    }

    void restartWhileASoundPlaysRunsOneCycle()
    {
        Shell shell;
        shell.openMini();
        MiniWordWindow &m = *shell.mini;
        m.speakKorean();
        shell.act("M_Stop")->trigger();
        QVERIFY(shell.playing());
        // "自动播放" before the word has ended: its end must not drive a cycle.
        shell.act("M_AutoPlay")->trigger();
        m.loadLesson();
        m.speakKorean();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QVERIFY(!shell.timer("AutoSpeakTimer01")->isActive());
        QVERIFY(!shell.timer("AutoSpeakTimer02")->isActive());
        QVERIFY(!shell.timer("AutoSpeakTimer03")->isActive());
        shell.finishSound();
        QCOMPARE(shell.armed(), shell.timer("AutoSpeakTimer02"));
    }

    void wordWithoutRecordingIsSpoken()
    {
        Shell shell([](IniFile &ini) { ini.writeInteger(S, "JGTime", 1); });
        shell.openMini();
        MiniWordWindow &m = *shell.mini;
        Query &q = *m.drill();
        q.edit();
        q.setBlob("Sound_Qw", QByteArray());
        q.post();
        // The speech engine speaks the word; its end moves the loop on.
        m.speakKorean();
        QVERIFY(shell.playing());
        shell.finishSound();
        QCOMPARE(shell.armed(), shell.timer("AutoSpeakTimer02"));
        QCOMPARE(shell.armed()->interval(), 1000);
    }

    void lessonOfTheOtherBook()
    {
        Shell shell;
        shell.openMini();
        MiniWordWindow &m = *shell.mini;
        shell.timer("AutoSpeakTimer01")->stop(); // the test speaks the words itself
        shell.waitForLessonMenu();
        QMenu *popup = m.popupMenu();
        QCOMPARE(popup->actions().value(3), m.lessonMenu()->menuAction());
        QCOMPARE(popup->actions().value(3)->text(), QStringLiteral("选择课程"));
        QCOMPARE(checkedPath(m.lessonMenu()).value(0), QStringLiteral("1.vivodu"));
        QCOMPARE(checkedPath(m.lessonMenu()).size(), 3);

        // Choose the first lesson of the second book while a word plays.
        m.speakKorean();
        QVERIFY(shell.playing());
        QAction *book = m.lessonMenu()->actions().value(1);
        QVERIFY(book && book->menu());
        QCOMPARE(book->toolTip(), QStringLiteral("数字与时间"));
        Q_EMIT book->menu()->aboutToShow();
        QMenu *unit = book->menu()->actions().value(0)->menu();
        Q_EMIT unit->aboutToShow();
        unit->actions().value(0)->trigger();

        Database *words = shell.databases().wordDatabase;
        QCOMPARE(QFileInfo(words->fileName()).fileName(), QStringLiteral("shuzi_c.dat"));
        IniFile &ini = test::settings();
        QCOMPARE(ini.readString(S, "BookName", ""), QStringLiteral("数字与时间"));
        QCOMPARE(ini.readInteger(S, "BookIdx", -1), 1);
        QCOMPARE(ini.readString(S, "LessonName", ""), QStringLiteral("数字与时间(一) 第1课"));
        QCOMPARE(ini.readInteger(S, "LessonIdx", -1), 0);
        QCOMPARE(m.lesson().book, QStringLiteral("数字与时间"));
        QVERIFY(shell.form->host().autoPlay());
        QVERIFY(shell.timer("Timer1")->isActive());

        m.loadLesson();
        QCOMPARE(shell.text("LearnDisp_Label"), QStringLiteral("영"));
        QCOMPARE(shell.text("ChineseDisp_Label"), QStringLiteral("[数] 零"));
        // One cycle only: the old word's end is not taken for the new one's.
        QCOMPARE(shell.speakWord(2000), (QStringList{"K", "C", "next"}));
        QCOMPARE(shell.text("LearnDisp_Label"), QStringLiteral("공"));

        // The sub-menu is rebuilt with the ticks on the new lesson.
        shell.waitForLessonMenu();
        QCOMPARE(checkedPath(m.lessonMenu()),
                 (QStringList{"2.数字与时间", "1.数字与时间(一)", "1.数字与时间(一) 第1课"}));
        QCOMPARE(popup->actions().value(3), m.lessonMenu()->menuAction());
        QCOMPARE(popup->actions().size(), 12); // the sub-menu is in once
    }

    void closeReturnsToMainWindow()
    {
        Shell shell({}, true);
        WordMemorisationFrame *frame = qobject_cast<WordMemorisationFrame *>(shell.form->host().activeFrame());
        QVERIFY(frame);
        frame->loadLesson();
        // The word module is speaking, its next step armed, when the mini
        // window opens: the mini window takes the lesson player over.
        frame->findChild<QPushButton *>("sBitBtn1")->click();
        frame->speakKorean();
        QVERIFY(shell.playing());
        QTimer *frameNext = frame->findChild<QTimer *>("AutoSpeakTimer02");
        frameNext->start(5000);
        shell.openMini();
        MiniWordWindow &m = *shell.mini;
        QVERIFY(shell.bar()->button(3)->isChecked());
        QVERIFY(!frameNext->isActive());
        QVERIFY(!shell.playing());
        shell.timer("AutoSpeakTimer01")->stop(); // the test speaks the words itself
        shell.finishSound(); // the end of the word module's stopped sound
        QVERIFY(!shell.armed());
        QCOMPARE(shell.speakWord(2000), (QStringList{"K", "C", "next"}));

        // A lesson of the other book, then "返    回".
        shell.timer("AutoSpeakTimer01")->stop();
        shell.waitForLessonMenu();
        m.chooseLesson(*m.lessonMenu()->choiceAt(1, 0, 0));
        m.loadLesson();
        m.speakKorean();
        shell.act("M_Return")->trigger();

        QVERIFY(!m.isVisible());
        QVERIFY(shell.form->isVisible());
        QVERIFY(!shell.bar()->button(3)->isChecked());
        QVERIFY(!shell.form->host().autoPlay());
        QCOMPARE(shell.form->host().activeModuleCode(), ModuleCode::WordFrame01);
        QCOMPARE(shell.form->host().activeFrame(), frame);
        QVERIFY(!m.drill()->isActive());
        QVERIFY(!m.popupMenu()->actions().contains(m.lessonMenu()->menuAction()));
        for (const char *name : {"Timer1", "AutoSpeakTimer01", "AutoSpeakTimer02", "AutoSpeakTimer03"})
            QVERIFY2(!shell.timer(name)->isActive(), name);
        // The word module finds its own book again.
        Database *words = shell.databases().wordDatabase;
        QCOMPARE(QFileInfo(words->fileName()).fileName(), QStringLiteral("vivodu_c.dat"));
        shell.finishSound();
        QVERIFY(!shell.armed());

        // Opened again: the stored lesson is played.
        shell.openMini();
        QVERIFY(m.isVisible());
        QCOMPARE(shell.text("LearnDisp_Label"), QStringLiteral("영"));
        QCOMPARE(shell.form->host().activeModuleCode(), ModuleCode::MiniWord);
    }

    void hintAndLeftClickMenu()
    {
        Shell shell([](IniFile &ini) {
            ini.writeInteger(QStringLiteral("SystemSet"), QStringLiteral("Hint_TS"), 3);
        });
        shell.form->host().setHintCounter(3);
        shell.openMini();
        QVERIFY(shell.timer("Timer_Hint")->isActive());
        QCOMPARE(shell.timer("Timer_Hint")->interval(), 2000);
        shell.mini->showMenuHint();
        QCOMPARE(shell.services->hint().text(), QStringLiteral("点击这里，有选择菜单！"));
        QCOMPARE(shell.services->hint().title(), QStringLiteral("提示："));
        QVERIFY(shell.services->hint().isVisible());

        QTest::mouseClick(shell.w("LearnDisp_Label"), Qt::LeftButton);
        QVERIFY(!shell.services->hint().isVisible());
        QVERIFY(shell.mini->popupMenu()->isVisible());
        shell.mini->popupMenu()->hide();
    }
};

QTEST_MAIN(TestMiniForm)
#include "tst_MiniWordWindow.moc"

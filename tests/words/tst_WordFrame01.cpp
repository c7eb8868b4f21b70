/*
 * Drives the word module from a test through the Shell helper. Shell writes settings, builds the
 * about form on a virtual audio backend, builds the main form, opens the module and runs its load.
 * Each slot then calls the frame's timer handlers and clicks its buttons directly instead of
 * waiting for real time. Settings go through the shared IniFile, so a test's settings lambda runs
 * before the forms exist and the frame reads them at load. Sound only advances when the virtual
 * backend is advanced, and all four modes are checked through child widgets found by object name.
 */
#include "FakeDialogs.h"
#include "TestHome.h"
#include "app/ModuleHost.h"
#include "app/ModuleRegistry.h"
#include "app/TAboutForm.h"
#include "app/TMainForm.h"
#include "audio/SoundPlay.h"
#include "audio/VirtualAudioBackend.h"
#include "core/IniFile.h"
#include "lessondata/db/Query.h"
#include "ui/BalloonHint.h"
#include "words/TWordFrame01.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QtTest>

using namespace vezi;

namespace {
// Settings section that every key in these tests is read from and written to.
const QString S = QStringLiteral("WordSteno");

// The shell with virtual audio and the word module open on the default lesson.
struct Shell
{
    test::TestHome home;
    test::FakeDialogs dialogs;
    std::unique_ptr<TAboutForm> about;
    std::unique_ptr<TMainForm> form;
    TWordFrame01 *frame = nullptr;

    // The fixed values are written first so the caller's lambda can override any of them, and
    // every write happens before the forms are built so the frame sees them when it loads.
    explicit Shell(const std::function<void(IniFile &)> &settings = {})
    {
        IniFile &ini = IniFile::shared();
        ini.writeBool(QStringLiteral("SystemSet"), QStringLiteral("FirstRun"), false);
        ini.writeInteger(QStringLiteral("SystemSet"), QStringLiteral("Hint_TS"), 0);
        ini.writeBool(S, QStringLiteral("RandomOrder"), false);
        if (settings)
            settings(ini);
        // Giving the about form a VirtualAudioBackend is what makes the cast in backend() valid
        // and lets finishSound() advance sound time by hand.
        about = std::make_unique<TAboutForm>(std::make_shared<VirtualAudioBackend>());
        form = std::make_unique<TMainForm>();
        // With a zero fade, opening a module takes effect at once.
        form->host().setFadeDuration(0);
        open();
    }
    // The main form is released before the about form, the reverse of construction, and the shared
    // hint is hidden so it does not carry into the next test.
    ~Shell()
    {
        form.reset();
        about.reset();
        BalloonHint::shared()->hideHint();
    }
    void open()
    {
        frame = qobject_cast<TWordFrame01 *>(form->host().openModule(ModuleCode::WordFrame01));
        QVERIFY(frame);
        // Runs the load that the frame's timer would otherwise start later, so the drill is filled
        // when open() returns.
        frame->Timer1Timer();
    }
    VirtualAudioBackend &backend() const
    {
        // The cast holds only because the constructor built the about form with a
        // VirtualAudioBackend.
        return static_cast<VirtualAudioBackend &>(about->soundPlay()->backend());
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
        // Steps virtual time by 50 ms until player 3 is idle, for at most 600 steps, which is 30 s
        // of sound.
        for (int i = 0; i < 600 && about->soundPlay()->playerStatus(3) != SoundPlay::Idle; ++i)
            backend().advanceMs(50);
        // A second pass also delivers events that were posted while the first pass handled the end
        // of playback.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
};
} // namespace

class TestWordFrame01 : public QObject
{
    Q_OBJECT

private slots:
    void browseCycle()
    {
        // With 3 Korean plays, 2 Chinese plays and a pause of 4, each word runs K, K, K, C, C and
        // then moves on, and every pause timer holds 4 × 1000 = 4000 ms.
        Shell shell([](IniFile &ini) {
            ini.writeInteger(S, "QwSpeakCiShu", 3);
            ini.writeInteger(S, "ChiSpeakCiShu", 2);
            ini.writeBool(S, "SpeakChinese", true);
            ini.writeInteger(S, "JGTime", 4);
        });
        TWordFrame01 &f = *shell.frame;
        QVERIFY(f.lessonTotal() > 3);
        QCOMPARE(shell.text("LL_JSPanel"), QStringLiteral("1/%1").arg(f.lessonTotal()));
        // The play button starts the auto-speaking cycle, disables itself and sets the host's
        // autoPlay flag.
        shell.click("sBitBtn1");
        QVERIFY(!shell.w<QPushButton>("sBitBtn1")->isEnabled());
        QVERIFY(shell.form->host().autoPlay());
        QStringList steps;
        auto *t1 = shell.w<QTimer>("AutoSpeakTimer01");
        auto *t2 = shell.w<QTimer>("AutoSpeakTimer02");
        auto *t3 = shell.w<QTimer>("AutoSpeakTimer03");
        // The first Korean playback is started by hand; after that, the end of each playback arms
        // one of the three timers and the loop runs that timer's handler.
        f.AutoSpeakTimer01Timer();
        for (int i = 0; i < 6; ++i) {
            steps << (f.cycle().soundKind == 0 ? "K" : "C");
            shell.finishSound();
            // t1 repeats Korean, t2 plays Chinese and t3 moves on. Trace: passes 0 to 2 record K
            // and arm t1, t1, then t2; pass 3 records C and arms t2; pass 4 records C, arms t3 and
            // breaks.
            QTimer *armed = t1->isActive() ? t1 : t2->isActive() ? t2 : t3->isActive() ? t3 : nullptr;
            QVERIFY2(armed, "no timer armed after a playback");
            QCOMPARE(armed->interval(), 4000);
            if (armed == t1)
                f.AutoSpeakTimer01Timer();
            else if (armed == t2)
                f.AutoSpeakTimer02Timer();
            else {
                steps << "next";
                f.AutoSpeakTimer03Timer();
                // After the move, the Korean timer is left at 1 ms, so the next word starts
                // without the 4 s pause.
                QCOMPARE(t1->interval(), 1);
                break;
            }
        }
        QCOMPARE(steps, (QStringList{"K", "K", "K", "C", "C", "next"}));
        QCOMPARE(f.drill()->recNo(), 2);
        QCOMPARE(shell.text("LL_JSPanel"), QStringLiteral("2/%1").arg(f.lessonTotal()));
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
        TWordFrame01 &f = *shell.frame;
        // Starting on the last word means the move after it must either wrap or stop.
        f.drill()->last();
        shell.click("sBitBtn1");
        f.AutoSpeakTimer03Timer();
        QCOMPARE(shell.form->host().autoPlay(), loop);
        // With looping on, the drill wraps to record 1 and keeps playing with the button disabled;
        // with it off, the cycle ends on the last record and the button is enabled again.
        QCOMPARE(f.drill()->recNo(), loop ? 1 : f.lessonTotal());
        QCOMPARE(shell.w<QPushButton>("sBitBtn1")->isEnabled(), !loop);
    }

    void followReadNeighboursAndTick()
    {
        Shell shell;
        TWordFrame01 &f = *shell.frame;
        // Choosing follow-read and loading writes that mode's fixed values into the ini: 1 Korean
        // play and no Chinese.
        shell.click("sSpeedButton2");
        f.Timer1Timer();
        QCOMPARE(IniFile::shared().readString(S, "QwSpeakCiShu", ""), QStringLiteral("1"));
        QVERIFY(!IniFile::shared().readBool(S, "SpeakChinese", true));
        Query &q = *f.drill();
        QCOMPARE(shell.text("GD_YiXueLabel"), QString());
        // Moving the drill cursor by itself refreshes the labels. On record 1, GD_YiXueLabel is
        // empty; on record 2 it shows record 1's word, and GD_WeiXueLabel shows record 3's.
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
        TWordFrame01 &f = *shell.frame;
        qint64 now = 0;
        // The countdown reads this clock, so the test moves time only by changing now.
        f.setTickSource([&now] { return now; });
        shell.click("sSpeedButton3");
        f.Timer1Timer();
        const int total = f.lessonTotal();
        auto *pages = shell.w<QStackedWidget>("sPageControl2");
        QVERIFY(shell.text("sLabel7").endsWith(QStringLiteral("15")));
        // Remembered and confirmed: the word leaves.
        const QString first = f.drill()->text("DanCi");
        // "Remembered" shows page 1, and confirming removes the word from the drill and counts it
        // as done.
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
        // The timer is stopped so that only the explicit ZC_JSTimerTimer calls below advance the
        // countdown.
        shell.w<QTimer>("ZC_JSTimer")->stop();
        shell.click("sSpeedButton11");
        QCOMPARE(shell.about->soundPlay()->playerStatus(3), int(SoundPlay::Playing));
        // The countdown switches by itself at 16 s.
        f.drill()->first();
        QCOMPARE(pages->currentIndex(), 0);
        // After 15000 ms the 15 s countdown reads 0; one more second, 16000 ms in all, switches to
        // page 2 with the read-aloud prompt.
        now += 15000;
        f.ZC_JSTimerTimer();
        QVERIFY(shell.text("sLabel7").endsWith(QStringLiteral("0")));
        now += 1000;
        f.ZC_JSTimerTimer();
        QCOMPARE(pages->currentIndex(), 2);
        QCOMPARE(shell.text("sLabel7"), QStringLiteral(" 请大声朗读三遍，并认真记忆！"));
    }

    void spelling()
    {
        Shell shell;
        TWordFrame01 &f = *shell.frame;
        shell.click("sSpeedButton4");
        f.Timer1Timer();
        const int total = f.lessonTotal();
        auto *edit = shell.w<QLineEdit>("sEdit1");
        auto *pause = shell.w<QTimer>("PX_Timer");
        const QString word = f.drill()->text("DanCi");
        // An answer made only of spaces is not judged, so no pause starts.
        edit->setText(QStringLiteral("   "));
        f.judgeAnswer();
        QVERIFY(!pause->isActive());
        // Different case plus one extra letter is judged wrong, with a 3500 ms pause.
        edit->setText(word.toUpper() + QStringLiteral("x"));
        f.judgeAnswer();
        QCOMPARE(shell.w("Image2")->property("picture").toString(), QStringLiteral("Image_NO"));
        QCOMPARE(pause->interval(), 3500);
        // Enter again during the pause judges anew; the last verdict acts.
        edit->setText(QStringLiteral("  ") + word + QStringLiteral(" "));
        f.judgeAnswer();
        QCOMPARE(shell.w("Image2")->property("picture").toString(), QStringLiteral("Image_OK"));
        QCOMPARE(pause->interval(), 1500);
        // Ending the pause after a right answer removes the word and counts it as done.
        f.PX_TimerTimer();
        QCOMPARE(f.drill()->recordCount(), total - 1);
        QCOMPARE(shell.text("PX_JSLabel"), QStringLiteral("完成:1"));
    }

    void resumeFollowRead()
    {
        auto shell = std::make_unique<Shell>();
        TWordFrame01 *f = shell->frame;
        shell->click("sSpeedButton2");
        f->Timer1Timer();
        const int total = f->lessonTotal();
        // Six steps on from record 1 is record 7.
        f->drill()->moveBy(6);
        const QString word = f->drill()->text("DanCi");
        // Going home saves where the learner stopped: UnfinishedWZ 2 with follow-read open, and
        // RecordWZ 7 for the current record.
        shell->form->goHome();
        QCOMPARE(IniFile::shared().readInteger(S, "UnfinishedWZ", 0), 2);
        QCOMPARE(IniFile::shared().readInteger(S, "RecordWZ", 0), 7);
        // Answers the resume question with yes, so reopening returns to record 7.
        shell->dialogs.answers = {true};
        shell->open();
        f = shell->frame; // open() ran the follow-read mode's load
        QVERIFY(shell->dialogs.texts().contains(QStringLiteral("上次未学完，是否要接着继续学完吗？")));
        QCOMPARE(shell->text("GD_JSLabel"), QStringLiteral("7/%1").arg(total));
        QCOMPARE(shell->text("GD_DispLabel"), word);
    }

    void fewWordsLeftLoadFresh()
    {
        auto shell = std::make_unique<Shell>();
        TWordFrame01 *f = shell->frame;
        shell->click("sSpeedButton3");
        f->Timer1Timer();
        const int total = f->lessonTotal();
        while (f->drill()->recordCount() > 3)
            f->drill()->remove();
        shell->form->goHome();
        // Going home stores the 3 words that were left.
        QCOMPARE(IniFile::shared().readInteger(S, "ResidualRecordCount", 0), 3);
        shell->open();
        // With 3 words left, no question is asked; the lesson loads at full size and
        // FinishProgress is reset to 0.
        QVERIFY(shell->dialogs.shown.isEmpty());
        QCOMPARE(shell->frame->drill()->recordCount(), total);
        QCOMPARE(IniFile::shared().readInteger(S, "FinishProgress", -1), 0);
    }
};

// Generates the application main that runs every private slot of TestWordFrame01.
QTEST_MAIN(TestWordFrame01)
#include "tst_WordFrame01.moc"

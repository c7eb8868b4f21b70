/*
 * Drives the voice-repeat module inside a full program shell on virtual audio and checks it
 * through named child widgets. Shell opens the module with a chosen DefLearn and a distinct text
 * lesson, then loads the lesson. It offers helpers that click by object name, advance the virtual
 * audio clock while processing events, and read the drill query's position. The model sound is
 * judged through player slot 3, the compared recording through slot 2, and recording through the
 * recorder status. The tests cover registration, loading words and sentences, moving between
 * items, switching content, closing, the layout at two window sizes, and the pronunciation score.
 */
#include "FakeDialogs.h"
#include "ProgramShell.h"
#include "TestHome.h"
#include "shell/ModuleHost.h"
#include "shell/ModuleRegistry.h"
#include "app/LessonMenus.h"
#include "shell/LessonPopupMenu.h"
#include "app/ProgramServices.h"
#include "app/MainWindow.h"
#include "media/SoundPlay.h"
#include "media/SoundRecorder.h"
#include "media/VirtualAudioBackend.h"
#include "core/IniFile.h"
#include "data/UserFolder.h"
#include "data/db/Query.h"
#include "sentences/VoiceRepeatFrame.h"
#include "shell/BalloonHint.h"
#include "shell/PronunciationResultView.h"
#include "shell/RecordingPanel.h"

#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QtTest>

#include <cmath>

using namespace vezi;

namespace {
// Settings section of the module, also passed to ProgramShell to open it.
const QString S = QStringLiteral("VoiceRepeat");
// Preset as the text lesson so that switching to sentences shows a lesson other than the word
// lesson's "第1课".
const QString kSecondLesson = QStringLiteral("vivodu(一) 第2课");

// The shell with virtual audio and the voice-repeat module open.
struct Shell : test::ProgramShell
{
    VoiceRepeatFrame *frame = nullptr;

    // defLearn 0 repeats words, 1 repeats sentences, as the loadsLesson rows show.
    explicit Shell(int defLearn = 0)
        : ProgramShell(S, [defLearn](IniFile &ini) {
            ini.writeInteger(S, QStringLiteral("DefLearn"), defLearn);
            // The text lesson differs from the word lesson, so a reload is visible.
            ini.writeString(S, QStringLiteral("jLessonName"), kSecondLesson);
        })
    {
        // frame stays null if the module does not open as a VoiceRepeatFrame; each test checks or
        // uses it right away.
        frame = qobject_cast<VoiceRepeatFrame *>(form->host().openModule(ModuleCode::VoiceRepeatFrame));
        if (frame)
            frame->loadLesson();
    }
    SoundPlay &player() const { return *services->soundPlay(); }
    SoundRecorder &recorder() const { return *services->soundRecorder(); }
    // Looks a child up by object name; a missing one is logged before the null is returned, so a
    // wrong name shows up before the crash.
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
    // Records `ms` of the virtual input's tone and waits for the recording.
    bool record(int ms)
    {
        // sSpeedButton1 toggles recording: the first click starts it, the second stops it.
        click("sSpeedButton1");
        if (recorder().status() != SoundRecorder::Recording)
            return false;
        // Moves the virtual clock so the recording gets ms of input without waiting in real time.
        backend().advanceMs(ms);
        click("sSpeedButton1");
        // The recorder settles after the stop click, so the helper waits until it is idle.
        return advanceUntil([this] { return recorder().status() == SoundRecorder::Idle; });
    }
    bool advanceUntil(const std::function<bool()> &done)
    {
        // At most 300 steps of 20 ms, 6 s of virtual time; events run each step so timers and
        // queued signals fire.
        for (int i = 0; i < 300 && !done(); ++i) {
            backend().advanceMs(20);
            QCoreApplication::processEvents();
        }
        return done();
    }
    bool modelPlaying() const
    {
        return player().isLoaded(3) && player().playerStatus(3) == SoundPlay::Playing;
    }
    QString position() const
    {
        // Same "recNo/recordCount" text the counter panel shows, e.g. "1/9".
        return QStringLiteral("%1/%2").arg(frame->drill()->recNo()).arg(frame->drill()->recordCount());
    }
};
} // namespace

class TestVoiceRepeatFrame : public QObject
{
    Q_OBJECT

private slots:
    void registered()
    {
        test::TestHome home;
        // Services are built without a window only to read the module registry.
        ProgramServices services(test::settings(), std::make_shared<VirtualAudioBackend>());
        const auto info = services.modules().find(ModuleCode::VoiceRepeatFrame);
        QVERIFY(info);
        QCOMPARE(info->caption, QStringLiteral("语音复读"));
        QCOMPARE(info->frameName, QStringLiteral("VoiceRepeatFrame"));
    }

    void loadsLesson_data()
    {
        QTest::addColumn<int>("defLearn");
        QTest::addColumn<QString>("lesson");
        QTest::addColumn<QString>("textField");
        QTest::newRow("单词") << 0 << QStringLiteral("vivodu(一) 第1课") << QStringLiteral("DanCi");
        QTest::newRow("课文") << 1 << kSecondLesson << QStringLiteral("JuZi");
    }
    void loadsLesson()
    {
        QFETCH(int, defLearn);
        QFETCH(QString, lesson);
        QFETCH(QString, textField);
        Shell shell(defLearn);
        QVERIFY(shell.frame);
        VoiceRepeatFrame &f = *shell.frame;
        QCOMPARE(shell.form->host().activeModuleCode(), ModuleCode::VoiceRepeatFrame);
        QCOMPARE(shell.w<QRadioButton>(defLearn == 0 ? "sRadioButton1" : "sRadioButton2")->isChecked(), true);
        QCOMPARE(shell.text("SelLessonLabel"), lesson);

        Query &q = *f.drill();
        // A lesson holds at least nine items and the drill starts on the first.
        QVERIFY(q.recordCount() >= 9);
        QCOMPARE(q.recNo(), 1);
        // Each record belongs to the shown lesson and has its text and a Sound_Qw blob.
        for (q.first(); !q.eof(); q.next()) {
            QCOMPARE(q.text("Lesson"), lesson);
            QVERIFY(!q.text(textField).isEmpty());
            QVERIFY(!q.blob("Sound_Qw").isEmpty());
        }
        q.first();
        QCOMPARE(shell.text("FD_DispLabel"), q.text(textField));
        QCOMPARE(shell.text("FD_JSPanel"), shell.position());
        // On the first item only the next button is usable, and loading already plays the model.
        QVERIFY(!shell.w("sSpeedButton3")->isEnabled());
        QVERIFY(shell.w("sSpeedButton4")->isEnabled());
        QVERIFY(shell.modelPlaying());
        // Sentences carry no romanization line.
        if (defLearn == 1)
            QCOMPARE(shell.text("FD_RomanLabel"), QString());
        // The speaking counts and switches of the other modules do nothing here.
        for (const char *name : {"sSpinEdit1", "sSpinEdit2", "sSpinEdit3", "sCheckBox1", "sCheckBox3"})
            QVERIFY2(!shell.w(name)->isEnabled(), name);
    }

    // A click on the lesson label puts the first-use hint away and opens the
    // lesson menu of the content being repeated.
    void lessonLabelOpensTheMenuOfTheContent_data()
    {
        QTest::addColumn<int>("defLearn");
        QTest::newRow("单词") << 0;
        QTest::newRow("课文") << 1;
    }
    void lessonLabelOpensTheMenuOfTheContent()
    {
        QFETCH(int, defLearn);
        Shell shell(defLearn);
        QVERIFY(shell.frame);
        shell.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(shell.form.get()));
        LessonMenus *menus = shell.form->lessonMenus();
        // The menus must be ready before the click can open one of them.
        menus->waitForBuilds();
        QMenu *chosen = defLearn == 0 ? menus->wordMenu() : menus->sentenceMenu();
        QMenu *other = defLearn == 0 ? menus->sentenceMenu() : menus->wordMenu();
        QLabel *label = shell.w<QLabel>("SelLessonLabel");
        // The hint is shown first so the test can see the label click put it away.
        shell.services->hint().showFor(label, QStringLiteral("点击这里，选择学习课程！"));
        QVERIFY(shell.services->hint().isVisible());

        QTest::mouseClick(label, Qt::LeftButton);
        // The menu opens through the event loop, so the check retries until it shows.
        QTRY_VERIFY(chosen->isVisible());
        QVERIFY(!other->isVisible());
        QVERIFY(!shell.services->hint().isVisible());
        chosen->hide();
    }

    void wordMeaningShowsPartOfSpeech()
    {
        Shell shell(0);
        Query &q = *shell.frame->drill();
        int withPart = 0;
        // The loop moves the query itself; the labels must follow each record, so the frame tracks
        // the query's position, not only its own buttons.
        for (q.first(); !q.eof(); q.next()) {
            const QString part = q.text("CiXing");
            const QString meaning = q.text("CiYi");
            QCOMPARE(shell.text("FD_RomanLabel"), q.text("YinBiao"));
            if (part.isEmpty()) {
                QCOMPARE(shell.text("FD_ChineseLabel"), meaning);
            } else {
                ++withPart;
                // With a part of speech the meaning reads e.g. "[名] 学校"; without one, the bare
                // meaning.
                QCOMPARE(shell.text("FD_ChineseLabel"), QStringLiteral("[%1] %2").arg(part, meaning));
            }
        }
        QVERIFY(withPart > 0);
    }

    void movingPlaysModelAndDropsRecording()
    {
        Shell shell(1);
        Query &q = *shell.frame->drill();
        QVERIFY(shell.record(600));
        QVERIFY(shell.recorder().recordedPcm());
        // The model is stopped so the test can see that moving starts it again.
        shell.player().stopSound(3);
        QVERIFY(!shell.modelPlaying());

        shell.click("sSpeedButton4");
        QCOMPARE(q.recNo(), 2);
        // Moving drops the recorded PCM, so there is nothing left to play back.
        QVERIFY(!shell.recorder().recordedPcm());
        QVERIFY(!shell.recorder().playRecordedSound());
        QVERIFY(shell.modelPlaying());
        QCOMPARE(shell.text("FD_DispLabel"), q.text("JuZi"));
        QCOMPARE(shell.text("FD_ChineseLabel"), q.text("JuYi"));
        QCOMPARE(shell.text("FD_JSPanel"), shell.position());
        QVERIFY(shell.w("sSpeedButton3")->isEnabled());

        // A recording still running when the learner moves is dropped too.
        shell.click("sSpeedButton1");
        QCOMPARE(shell.recorder().status(), int(SoundRecorder::Recording));
        shell.backend().advanceMs(300);
        shell.click("sSpeedButton3");
        QCOMPARE(q.recNo(), 1);
        // The recording stops after the move rather than at once, so the test waits for the idle
        // status before checking nothing was kept.
        QVERIFY(shell.advanceUntil([&] { return shell.recorder().status() == SoundRecorder::Idle; }));
        QVERIFY(!shell.recorder().recordedPcm());
        QCOMPARE(shell.w<QPushButton>("sSpeedButton1")->text(), RecordingPanel::recordCaption());
        QVERIFY(!shell.w("sSpeedButton3")->isEnabled());

        // The last item offers no next one; "发 音" plays the model again.
        q.last();
        QVERIFY(!shell.w("sSpeedButton4")->isEnabled());
        shell.player().stopSound(3);
        shell.click("sSpeedButton11");
        QVERIFY(shell.modelPlaying());
    }

    void listenDuringRecordingStopsAndPlaysIt()
    {
        Shell shell(0);
        shell.click("sSpeedButton1");
        QCOMPARE(shell.w<QPushButton>("sSpeedButton1")->text(), RecordingPanel::stopCaption());
        shell.backend().advanceMs(500);
        // Listening during a recording stops it, brings back the record caption, then plays the
        // take.
        shell.click("sSpeedButton2");
        QCOMPARE(shell.w<QPushButton>("sSpeedButton1")->text(), RecordingPanel::recordCaption());
        QVERIFY(shell.advanceUntil([&] { return shell.recorder().status() == SoundRecorder::PlayingRecording; }));
        QVERIFY(shell.recorder().recordedPcm());
        // Within 20 ms, one clock step, of the 500 ms advanced.
        QVERIFY(std::abs(shell.recorder().recordedDurationMs() - 500) <= 20);
    }

    void switchingContentReloads()
    {
        Shell shell(0);
        VoiceRepeatFrame &f = *shell.frame;
        Query &q = *f.drill();
        const QString firstWord = q.text("DanCi");
        QVERIFY(shell.record(300));

        // The radio writes DefLearn and shows the text lesson at once; the test calls loadLesson
        // itself to do the load.
        shell.click("sRadioButton2");
        QCOMPARE(test::settings().readInteger(S, "DefLearn", -1), 1);
        QCOMPARE(shell.text("SelLessonLabel"), kSecondLesson);
        f.loadLesson();
        QCOMPARE(f.contentKind(), ItemKind::Sentence);
        QCOMPARE(q.text("Lesson"), kSecondLesson);
        QCOMPARE(shell.text("FD_DispLabel"), q.text("JuZi"));
        QCOMPARE(shell.text("FD_RomanLabel"), QString());
        // The recording from the word lesson is dropped by the switch.
        QVERIFY(!shell.recorder().recordedPcm());
        QVERIFY(shell.modelPlaying());

        shell.click("sRadioButton1");
        QCOMPARE(test::settings().readInteger(S, "DefLearn", -1), 0);
        // Back to words stops and closes the lesson player before the load.
        QVERIFY(!shell.player().isLoaded(3));
        f.loadLesson();
        QCOMPARE(shell.text("FD_DispLabel"), firstWord);
        QCOMPARE(shell.text("FD_JSPanel"), shell.position());
        QVERIFY(shell.modelPlaying());

        // The random order is written and reloads.
        shell.w<QCheckBox>("sCheckBox2")->setChecked(true);
        QVERIFY(test::settings().readBool(S, "RandomOrder", false));
        QVERIFY(f.findChild<QTimer *>("Timer1")->isActive());
    }

    void closingDropsRecordingAndLessonSound()
    {
        Shell shell(0);
        QVERIFY(shell.record(300));
        QVERIFY(shell.modelPlaying());
        // Going home closes the module: no active module, no recording kept, slot 3 unloaded and
        // idle.
        shell.form->goHome();
        QCOMPARE(shell.form->host().activeModuleCode(), 0);
        QVERIFY(!shell.recorder().recordedPcm());
        QVERIFY(!shell.player().isLoaded(3));
        QCOMPARE(shell.player().playerStatus(3), int(SoundPlay::Idle));
    }

    // The Korean and the Chinese panel each take 0.34 of the item area while
    // there is room; in the smallest window they give way, so the move
    // buttons and the recording controls below stay clear of them.
    void textPanelsShareTheItemArea()
    {
        Shell shell(0);
        // At 1024x768 there is room, so both panels get 0.34 of the item height, rounded with
        // lround.
        shell.form->resize(1024, 768);
        shell.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(shell.form.get()));
        QWidget *item = shell.w("sPanel_Item");
        QWidget *korean = shell.w("sPanel_Korean");
        QWidget *chinese = shell.w("sPanel_Chinese");
        QTRY_COMPARE(korean->height(), int(std::lround(item->height() * 0.34)));
        QCOMPARE(chinese->height(), korean->height());

        // The minimum size is lowered first so the window can take the smallest size; the size is
        // then awaited.
        shell.form->setMinimumSize(1002, 566);
        shell.form->resize(1002, 566);
        QTRY_COMPARE(shell.form->size(), QSize(1002, 566));
        QCoreApplication::processEvents();
        // In the small window the panels shrink below 0.34, stay apart, and end above the counter
        // and the move and sound buttons.
        QVERIFY(korean->height() < int(std::lround(item->height() * 0.34)));
        QVERIFY(korean->geometry().bottom() < chinese->geometry().top());
        for (const char *name : {"FD_JSPanel", "sSpeedButton3", "sSpeedButton4", "sSpeedButton11"})
            QVERIFY2(chinese->geometry().bottom() < shell.w(name)->geometry().top(), name);
        RecordingPanel *recording = shell.frame->recordingPanel();
        const QRect spectrum = recording->findChild<QWidget *>(QStringLiteral("sPanel_SpectrumDisp"))->geometry();
        // The spectrum display must end above the record and listen buttons, and the recording
        // panel within the item area.
        for (const char *name : {"sSpeedButton1", "sSpeedButton2"})
            QVERIFY2(spectrum.bottom() < shell.w(name)->geometry().top(), name);
        QVERIFY(recording->geometry().bottom() < item->height());
    }

    // After a recording its score against the item's sound appears; "对比"
    // plays the item and then the recording; moving on takes the score away.
    void recordingIsScored()
    {
        Shell shell(0);
        PronunciationResultView *view = shell.frame->scoreView();
        QVERIFY(view);
        QVERIFY(shell.record(1200));
        // First waits in virtual time for scoring to start or finish, then up to 5 s of real time
        // for the result.
        QVERIFY(shell.advanceUntil([&] { return view->isBusy() || view->hasResult(); }));
        QTRY_VERIFY_WITH_TIMEOUT(view->hasResult(), 5000);
        QVERIFY(!view->m_verdictLabel->text().isEmpty());
        QVERIFY(view->m_compareButton->isEnabled());
        view->m_compareButton->click();
        // Compare plays the model in slot 3 first, then the recording in slot 2.
        QVERIFY(shell.advanceUntil([&] { return shell.modelPlaying(); }));
        QVERIFY(shell.advanceUntil([&] { return shell.player().playerStatus(2) == SoundPlay::Playing; }));
        shell.click("sSpeedButton4");
        QVERIFY(!view->hasResult());
    }
};

QTEST_MAIN(TestVoiceRepeatFrame)
#include "tst_VoiceRepeatFrame.moc"

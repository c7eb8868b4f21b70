/*
 * Drives the whole main window over a virtual audio backend to check that the learner's own words
 * and sentences, which have no recordings, are spoken and drive automatic cycles. Shell writes
 * settings so each tested module opens the own unit's first group in order, with one Korean and
 * one Chinese repetition. It then builds ProgramServices and MainWindow and fills the user
 * library. Tests open a module, start play and call runCycle, which finishes each sound by
 * advancing virtual time and follows whichever auto-speak timer gets armed. The number of mp3
 * files in the speech cache shows whether a phrase was made anew or replayed.
 */
#include "FakeDialogs.h"
#include "TestHome.h"
#include "app/BarFrames.h"
#include "shell/ModuleHost.h"
#include "shell/ModuleRegistry.h"
#include "app/MainWindow.h"
#include "app/ProgramServices.h"
#include "data/MainDatabases.h"
#include "media/Channel.h"
#include "media/SoundPlay.h"
#include "media/VirtualAudioBackend.h"
#include "core/IniFile.h"
#include "core/Paths.h"
#include "games/LineMatchGame.h"
#include "data/LessonData.h"
#include "data/UserFolder.h"
#include "data/db/Database.h"
#include "data/db/Query.h"
#include "sentences/SentenceReadingFrame.h"
#include "sentences/VoiceRepeatFrame.h"
#include "shell/BalloonHint.h"
#include "shell/FrameBar.h"
#include "data/library/UserLibrary.h"
#include "words/MiniWordWindow.h"
#include "words/WordMemorisationFrame.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using namespace vezi;

// The learner's own words and sentences have no recordings.  Every module
// speaks them through the speech engine on the lesson player, and their end
// drives the automatic cycles exactly like a recording's end.

namespace {
// The word and sentence groups share one name; they live in separate libraries of different
// ItemKind.
const QString kUnit = QStringLiteral("我的单元");
const QString kWordGroup = QStringLiteral("我的单元第1组");
const QString kSentenceGroup = QStringLiteral("我的单元第1组");

// Writes the book, unit and lesson keys a module reads to pick its lesson. The prefix serves
// modules whose keys are prefixed, as VoiceRepeat uses "j".
void chooseOwnLesson(IniFile &ini, const QString &section, const QString &prefix, ItemKind kind)
{
    ini.writeString(section, prefix + QStringLiteral("BookName"),
                    QString::fromUtf8(kind == ItemKind::Word ? DataFiles::UserWordBook : DataFiles::UserSentenceBook));
    ini.writeString(section, prefix + QStringLiteral("UnitName"), kUnit);
    ini.writeString(section, prefix + QStringLiteral("LessonName"), kind == ItemKind::Word ? kWordGroup : kSentenceGroup);
}

struct Shell
{
    test::TestHome home;
    test::FakeDialogs dialogs;
    std::unique_ptr<ProgramServices> services;
    std::unique_ptr<MainWindow> form;

    // Settings must be written before ProgramServices and MainWindow are built, and the library
    // can be filled only once services exist, because the user database comes from them.
    Shell()
    {
        QVERIFY(UserFolder::prepare(test::settings()));
        IniFile &ini = test::settings();
        ini.writeBool(QStringLiteral("SystemSet"), QStringLiteral("FirstRun"), false);
        ini.writeInteger(QStringLiteral("SystemSet"), QStringLiteral("Hint_TS"), 0);
        // Turning random order off keeps items in insertion order, so positions such as "2/3" can
        // be predicted.
        for (const char *section : {"WordSteno", "MiniWord", "Sentence", "VoiceRepeat", "Game02"})
            ini.writeBool(QString::fromLatin1(section), QStringLiteral("RandomOrder"), false);
        chooseOwnLesson(ini, QStringLiteral("WordSteno"), QString(), ItemKind::Word);
        chooseOwnLesson(ini, QStringLiteral("MiniWord"), QString(), ItemKind::Word);
        chooseOwnLesson(ini, QStringLiteral("Sentence"), QString(), ItemKind::Sentence);
        chooseOwnLesson(ini, QStringLiteral("VoiceRepeat"), QStringLiteral("j"), ItemKind::Sentence);
        ini.writeInteger(QStringLiteral("VoiceRepeat"), QStringLiteral("DefLearn"), 1);
        chooseOwnLesson(ini, QStringLiteral("Game02"), QString(), ItemKind::Word);
        // One Korean and one Chinese repetition, with Chinese speech on, give the expected cycle
        // of K, then C, then next.
        for (const char *section : {"WordSteno", "MiniWord", "Sentence"}) {
            ini.writeInteger(QString::fromLatin1(section), QStringLiteral("QwSpeakCiShu"), 1);
            ini.writeInteger(QString::fromLatin1(section), QStringLiteral("ChiSpeakCiShu"), 1);
            ini.writeInteger(QString::fromLatin1(section), QStringLiteral("JGTime"), 1);
            ini.writeBool(QString::fromLatin1(section), QStringLiteral("SpeakChinese"), true);
        }
        services = std::make_unique<ProgramServices>(test::settings(), std::make_shared<VirtualAudioBackend>(), &dialogs);
        form = std::make_unique<MainWindow>(*services);
        // A zero fade lets opening a module finish with no animation to wait for.
        form->host().setFadeDuration(0);
        fillLibrary();
    }
    // Teardown order: the mini window is closed if it is showing, and the form is destroyed before
    // the services it was built on. The hint is hidden while the services still exist.
    ~Shell()
    {
        if (MiniWordWindow *mini = services->existingMiniWordWindow(); mini && mini->isVisible())
            mini->close();
        form.reset();
        services->hint().hideHint();
        services.reset();
    }

    // Adds three words, one with hanja in parentheses, and two sentences, each to its kind's first
    // group. Part of speech is left unset.
    void fillLibrary()
    {
        Database *user = services->databases().userDatabase;
        QVERIFY(user);
        UserLibrary words(test::settings(), *user, ItemKind::Word);
        words.addUnit(kUnit);
        const QList<std::pair<QString, QString>> w{{QStringLiteral("사과"), QStringLiteral("苹果")},
                                                   {QStringLiteral("학교(學校)"), QStringLiteral("学校")},
                                                   {QStringLiteral("바다"), QStringLiteral("大海")}};
        for (const auto &[text, meaning] : w) {
            LibraryEntry e;
            e.text = text;
            e.meaning = meaning;
            words.addEntry(kUnit, kWordGroup, e);
        }
        UserLibrary sentences(test::settings(), *user, ItemKind::Sentence);
        sentences.addUnit(kUnit);
        const QList<std::pair<QString, QString>> s{{QStringLiteral("저는 학생이에요."), QStringLiteral("我是学生。")},
                                                   {QStringLiteral("날씨가 좋아요."), QStringLiteral("天气很好。")}};
        for (const auto &[text, meaning] : s) {
            LibraryEntry e;
            e.text = text;
            e.meaning = meaning;
            sentences.addEntry(kUnit, kSentenceGroup, e);
        }
    }

    // The cast holds because Shell built the services with a VirtualAudioBackend.
    VirtualAudioBackend &backend() const { return static_cast<VirtualAudioBackend &>(services->soundPlay()->backend()); }
    bool lessonPlayerBusy() const { return services->soundPlay()->playerStatus(LessonChannel) != SoundPlay::Idle; }
    int cachedSounds() const
    {
        // Counts the mp3 files in the writable SpeechCache folder, one per phrase that was spoken
        // and kept.
        return QDir(Paths::writable(QStringLiteral("SpeechCache")))
            .entryList({QStringLiteral("*.mp3")}, QDir::Files)
            .size();
    }
    // Lets the lesson player finish; true when something was playing and ended.
    bool finishSound()
    {
        if (!lessonPlayerBusy())
            return false;
        // At most 1200 steps of 50 ms, which is 60 seconds of virtual time. The two event passes
        // let handlers queued by the end of the sound run, and then handlers they queue in turn.
        for (int i = 0; i < 1200 && lessonPlayerBusy(); ++i)
            backend().advanceMs(50);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        return !lessonPlayerBusy();
    }
};

// Runs armed speaking timers of a cycle until the position label changes or
// a step finds nothing playing.  Returns the steps taken ("K", "C", "next").
template<typename Frame>
QStringList runCycle(Shell &shell, Frame &frame, const std::function<QString()> &position)
{
    // At most eight steps are taken, which ends the loop even if the position never changes.
    QStringList steps;
    const QString start = position();
    auto timer = [&frame](const char *name) { return frame.template findChild<QTimer *>(QString::fromLatin1(name)); };
    frame.speakKorean();
    for (int i = 0; i < 8 && position() == start; ++i) {
        if (!shell.lessonPlayerBusy()) {
            steps << QStringLiteral("silent");
            break;
        }
        // A soundKind of 0 marks the Korean sound, and anything else the Chinese one.
        steps << (frame.cycle().soundKind == 0 ? QStringLiteral("K") : QStringLiteral("C"));
        if (!shell.finishSound()) {
            steps << QStringLiteral("never ended");
            break;
        }
        // Rather than waiting for an armed timer to fire, the loop calls the step that timer would
        // start. This keeps the test independent of real time.
        if (timer("AutoSpeakTimer01")->isActive())
            frame.speakKorean();
        else if (timer("AutoSpeakTimer02")->isActive())
            frame.speakChinese();
        else if (timer("AutoSpeakTimer03")->isActive()) {
            steps << QStringLiteral("next");
            frame.speakNextItem();
        } else {
            steps << QStringLiteral("no timer armed");
            break;
        }
    }
    return steps;
}
} // namespace

class TestOwnLibrarySpeech : public QObject
{
    Q_OBJECT

private slots:
    // Three words, with play enabling auto-play. One K, C, next cycle moves the label from 1/3 to
    // 2/3 and leaves two cached files, one Korean and one Chinese.
    void browseSpeaksAndAdvances()
    {
        Shell shell;
        auto *frame = qobject_cast<WordMemorisationFrame *>(shell.form->host().openModule(ModuleCode::WordFrame01));
        QVERIFY(frame);
        frame->loadLesson();
        QVERIFY2(shell.dialogs.shown.isEmpty(), qPrintable(shell.dialogs.texts().join(u'|')));
        QCOMPARE(frame->lessonTotal(), 3);
        auto *position = frame->findChild<QLabel *>(QStringLiteral("LL_JSPanel"));
        QCOMPARE(position->text(), QStringLiteral("1/3"));
        frame->findChild<QPushButton *>(QStringLiteral("sBitBtn1"))->click(); // "播 放"
        QVERIFY(shell.form->host().autoPlay());
        const QStringList steps = runCycle(shell, *frame, [position] { return position->text(); });
        QCOMPARE(steps, (QStringList{"K", "C", "next"}));
        QCOMPARE(position->text(), QStringLiteral("2/3"));
        // Korean and Chinese of the first word were made once and kept.
        QCOMPARE(shell.cachedSounds(), 2);
        // The second round of the same word plays from the cache.
        frame->drill()->first();
        frame->speakKorean();
        QVERIFY(shell.lessonPlayerBusy());
        QCOMPARE(shell.cachedSounds(), 2);
    }

    // Reaches the mini word window through the frame bar: title button 1, then group button 3. The
    // form must be showing for this. recNo counts from 1, so one cycle moves it from 1 to 2.
    void miniWindowLoops()
    {
        Shell shell;
        shell.form->show();
        shell.form->frameBar()->titleButton(1)->click();
        BarFrame *bar = shell.form->openGroupFrame();
        QVERIFY(bar);
        bar->button(3)->click(); // "迷你单词"
        MiniWordWindow *mini = shell.services->existingMiniWordWindow();
        QVERIFY(mini);
        mini->loadLesson();
        QCOMPARE(mini->drill()->recordCount(), 3);
        const QStringList steps = runCycle(shell, *mini, [mini] { return QString::number(mini->drill()->recNo()); });
        QCOMPARE(steps, (QStringList{"K", "C", "next"}));
        QCOMPARE(mini->drill()->recNo(), 2);
    }

    // Two sentences run through the same K, C, next cycle as the words.
    void sentenceReadingSpeaksAndAdvances()
    {
        Shell shell;
        auto *frame = qobject_cast<SentenceReadingFrame *>(shell.form->host().openModule(ModuleCode::TextFrame01));
        QVERIFY(frame);
        frame->loadLesson();
        QCOMPARE(frame->drill()->recordCount(), 2);
        frame->findChild<QPushButton *>(QStringLiteral("sBitBtn1"))->click(); // "播 放"
        const QStringList steps = runCycle(shell, *frame, [frame] { return QString::number(frame->drill()->recNo()); });
        QCOMPARE(steps, (QStringList{"K", "C", "next"}));
        QCOMPARE(frame->drill()->recNo(), 2);
    }

    // The VoiceRepeat section uses the "j" key prefix, and DefLearn is set to 1 in Shell.
    // Replaying the model after it ends keeps the cache at one file.
    void voiceRepeatSpeaksTheModel()
    {
        Shell shell;
        auto *frame = qobject_cast<VoiceRepeatFrame *>(shell.form->host().openModule(ModuleCode::VoiceRepeatFrame));
        QVERIFY(frame);
        frame->loadLesson(); // loads the lesson and plays the first model
        QVERIFY(shell.lessonPlayerBusy());
        QVERIFY(shell.finishSound());
        // "发 音" speaks it again, from the cache.
        frame->findChild<QPushButton *>(QStringLiteral("sSpeedButton11"))->click();
        QVERIFY(shell.lessonPlayerBusy());
        QCOMPARE(shell.cachedSounds(), 1);
    }

    // The window is sized and shown so the board lays out its tiles, and seed 7 fixes the deal.
    // Three words make three pairs, and clicking a word caption speaks it once into the cache.
    void gameSpeaksAChosenWord()
    {
        Shell shell;
        shell.form->resize(1010, 600);
        shell.form->show();
        auto *frame = qobject_cast<LineMatchGame *>(shell.form->host().openModule(ModuleCode::GameFrame2));
        QVERIFY(frame);
        frame->setRandomSeed(7);
        frame->loadLesson();
        frame->dealBoard();
        QCOMPARE(frame->board().pairs(), 3);
        // A word tile is in the left column.
        auto *caption = frame->findChild<QLabel *>(QStringLiteral("LabText_01"));
        QVERIFY(caption && !caption->text().isEmpty());
        QTest::mouseClick(caption, Qt::LeftButton);
        QVERIFY(shell.lessonPlayerBusy());
        QVERIFY(shell.finishSound());
        QCOMPARE(shell.cachedSounds(), 1);
    }
};

QTEST_MAIN(TestOwnLibrarySpeech)
#include "tst_OwnLibrarySpeech.moc"

#pragma once

#include "core/AnswerJudge.h"
#include "core/Setting.h"
#include "data/LessonMenu.h"
#include "data/WordDrillStore.h"
#include "data/schedule/DrillGrades.h"
#include "media/AutoSpeakCycle.h"
#include "shell/AnswerSession.h"
#include "shell/LessonClient.h"
#include "shell/ModuleFrame.h"
#include "shell/SpeakSettingsPanel.h"

#include <QList>
#include <QStringList>

#include <array>
#include <exception>
#include <functional>

class QBoxLayout;
class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTimer;
class QVBoxLayout;

namespace vezi {

class AnswerDiffView;
class AutoSpeakController;

class HangulInput;
class HangulKeyboard;
class IniFile;
class LessonLoadTimer;
class Query;

// Base of the frames that drill the items of one lesson (words, sentences):
// the drill table, the lesson label with its menu, the lesson-load timer,
// the first-use hint, the lesson names in the module's settings section,
// the playback hub registration of the speaking cycle and the lesson
// player's release on clean-up.  A derived frame builds its widgets, calls
// makeLessonLabel()/makeLessonLoadTimer() while doing so, and keeps what is
// its own.
class DrillFrame : public ModuleFrame, public LessonClient
{
    Q_OBJECT
public:
    struct Setup
    {
        QString frameName; // the frame's objectName
        QString section;   // settings section of the module
        ItemKind kind = ItemKind::Word;
        // The code the module's speaking cycle is known by at the playback
        // hub; 0 when the module has no cycle.
        int hubCode = 0;
        // Whether the speaking cycle starts again after the last item
        // (the module's LoopSpeak entry).
        BoolSetting loopSpeak{};
    };

    DrillFrame(Services &services, const Setup &setup, QWidget *parent = nullptr);
    ~DrillFrame() override;

    Query *drill() const { return m_drillQuery; }

    // A page's three sub-mode radios (makeModeRadios()) and the number
    // (1 … 3) of the ticked one; 0 when none is.
    using ModeRadios = std::array<QRadioButton *, 3>;
    static int tickedMode(const ModeRadios &radios);

    // The buttons and labels of a page where the learner judges an item
    // himself (buildSelfJudge()).
    struct SelfJudgeControls
    {
        QStackedWidget *pages = nullptr;
        QPushButton *remember = nullptr; // with asks only
        QPushButton *forget = nullptr;   // with asks only
        QPushButton *right = nullptr;
        QPushButton *wrong = nullptr;
        QPushButton *next = nullptr;
        QPushButton *speak = nullptr;
        QPushButton *extra = nullptr; // with extraName only
        QLabel *doneLabel = nullptr;
        QLabel *totalLabel = nullptr;
    };

    // The row under a browse page's display (buildBrowseControls()).
    struct BrowseControls
    {
        QHBoxLayout *row = nullptr;
        QLabel *positionLabel = nullptr;
        QPushButton *play = nullptr;
        QPushButton *pause = nullptr;
        QPushButton *stop = nullptr;
        QPushButton *previous = nullptr;
        QPushButton *next = nullptr;
        QPushButton *fullScreen = nullptr;
    };

    // A page where the learner types the current item and Enter judges it
    // (spelling, dictation, sentence input).  The frame or the page builds
    // the widgets (buildTypedAnswer()) and judges the answer; the steps
    // after the verdict are shared.
    struct TypedAnswerPage
    {
        QLineEdit *edit = nullptr;         // "sEdit1"
        BoolSetting hangulMode{};          // where the box keeps its 한/EN state (set before building)
        HangulInput *hangul = nullptr;     // Hangul typed without an input method
        HangulKeyboard *keyboard = nullptr; // the 2-set keyboard on screen, under the box
        QPushButton *speakButton = nullptr; // "发 音"
        QPushButton *nextButton = nullptr;  // "下一个", while a correction waits for the learner
        QLabel *totalLabel = nullptr;      // "总共:n"
        QLabel *mark = nullptr;         // "✔" / "✘" and its picture
        AnswerDiffView *diff = nullptr; // where a wrong answer differs
        QLabel *doneLabel = nullptr;    // "完成:n"
        QTimer *pauseTimer = nullptr;   // the pause before the next item
        std::function<void()> next;     // the page's way to the next item (the pause's end)
        QList<QLabel *> revealed;       // shown with the verdict
        BoolSetting feedbackSound{};    // allows the ok/no sound (Sound_TS)
        QString lessonDoneQuestion;     // asked after the lesson's last item
        AnswerSession session;
    };
    // A new item: no mark, no difference, the answer box open for an answer.
    static void clearVerdict(TypedAnswerPage &page);
    // An empty answer box, with no syllable left half-typed in it.
    static void clearAnswer(TypedAnswerPage &page);

    // What a page of its own (a class apart from its frame) that holds a
    // TypedAnswerPage needs of the frame: the frame's sub-mode radios and
    // the typed-answer steps, bound to the frame (typedAnswerSteps()).
    struct TypedAnswerSteps
    {
        // makeModeRadios()
        std::function<ModeRadios(QWidget *page, QVBoxLayout *layout, const QString &prefix,
                                 const QStringList &captions, std::function<void(int)> ticked)>
            modeRadios;
        // buildTypedAnswer()
        std::function<void(TypedAnswerPage &page, QWidget *parent, QVBoxLayout *layout, const QString &countPrefix,
                           std::function<void()> judge, std::function<void()> speak, bool countsRight)>
            build;
        // answerJudged()
        std::function<void(TypedAnswerPage &page, const AnswerJudge::Result &result, int total)> judged;
        // moveOnAfterAnswer()
        std::function<void(TypedAnswerPage &page, bool &requeuing)> moveOn;
    };

    // The automatic speaking cycle of a frame that made one (makeAutoSpeak()).
    AutoSpeakCycle &cycle();

    // LessonClient: lessons of the frame's kind, in its section.
    std::optional<Slot> lessonSlot(ItemKind kind) const override;
    LessonNames currentLesson(ItemKind kind) const override;
    void showChosenLesson(ItemKind kind, const LessonChoice &choice) override;
    void loadChosenLesson(ItemKind kind) override;

public Q_SLOTS:
    // The lesson-load timer's handler.
    virtual void loadLesson() = 0;
    // The first-use hint timer's handler: the balloon at the lesson label.
    void showPickerHint();
    // The speaking cycle's timers' handlers (frames with a cycle; tests may
    // call them).
    void speakKorean();
    void speakChinese();
    void speakNextItem();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

    const QString &section() const { return m_setup.section; }
    IniFile &settings() const;
    // The drill's verdicts become reviews of the learner's schedule; a
    // failure to save them is told once a run.
    DrillGradeRecorder &grades() { return m_grades; }

    // Made while building: the lesson label ("SelLessonLabel", a click pops
    // up the lesson menu) and the load timer ("Timer1").  The hint timer
    // ("Timer_Hint", 2000 ms) comes with the frame.
    QLabel *makeLessonLabel(QWidget *panel);
    LessonLoadTimer *makeLessonLoadTimer(int intervalMs);

    // The settings panel at the frame's right ("sPanel1"), top down: the
    // lesson label (makeLessonLabel()); with `showsPosition` "当前位置:" above
    // the name of the page shown ("LearnPositionLabel"); one checkable
    // button a page ("sSpeedButton1" …, captioned `pageCaptions`) whose
    // click calls `openPage` with the page's number (1 …).  The frame adds
    // what follows: addSpeakSettings() or controls of its own.
    struct SidePanel
    {
        QFrame *panel = nullptr;
        QVBoxLayout *layout = nullptr;
        QLabel *positionLabel = nullptr; // with showsPosition only
        QList<QPushButton *> pageButtons;
    };
    SidePanel buildSidePanel(const QStringList &pageCaptions, bool showsPosition, std::function<void(int)> openPage);
    // The speaking settings below the page buttons, then the stretch that
    // keeps the panel's controls at its top.  A change of "随机顺序" loads
    // the lesson again.
    SpeakSettingsPanel *addSpeakSettings(const SidePanel &side, SpeakSettingsPanel::Options options);

    // The row under a browse page's display, added to `layout`: the place in
    // the lesson ("LL_JSPanel"), "播 放" (sBitBtn1), "暂 停" (sBitBtn2,
    // hidden), "停 止" (sBitBtn3), "上一个" (sBitBtn4) and "下一个"
    // (sBitBtn5), which call `move` with −1 and +1, and "全屏"
    // (sSpeedButton5), which opens the full-screen display.  The frame may
    // add buttons of its own at the row's end.
    BrowseControls buildBrowseControls(QWidget *page, QVBoxLayout *layout, std::function<void()> play,
                                       std::function<void()> stop, std::function<void(int)> move);
    // "上一个" and "下一个" where the drill has an item that way; neither
    // while the speaking cycle runs.
    void updateBrowseSteps(const BrowseControls &browse);

    // The controls of a page where the learner judges an item himself, in a
    // row added to `layout`: the button pages ("sPageControl2") — page 0
    // asks ("记 得" sSpeedButton6, "不记得" sSpeedButton7; empty unless
    // `asks`), page 1 takes the verdict ("正 确" sSpeedButton8, "错 误"
    // sSpeedButton9), page 2 moves on ("下一个" sSpeedButton10) — then
    // "发 音" (sSpeedButton11), a button of the frame's own when
    // `extraName` is given, and the "完成:"/"总共:" labels
    // ("<countPrefix>_JSLabel", "<countPrefix>_RecCount_Label").  The frame
    // connects the buttons.
    SelfJudgeControls buildSelfJudge(QWidget *page, QBoxLayout *layout, const QString &countPrefix, bool asks,
                                     const QString &extraName = {}, const QString &extraCaption = {});

    // `button` pops up the menu of the learner's word libraries below it.
    void opensUserWordMenu(QPushButton *button);
    // A lesson's items could not be read: told to the learner.
    void showLessonUnreadable(const std::exception &error);

    // Made while building a frame with an automatic speaking cycle: its
    // timers ("AutoSpeakTimer01" … "03") step through the drill (after the
    // last item the first again when the section's LoopSpeak is set) while
    // cycleRuns(), speak through speakCycleItem() and end in stopCycle().
    // `rows`: the pause and the translation switch its settings panel shows.
    AutoSpeakController *makeAutoSpeak(AutoSpeakCycle::Rows rows);
    virtual bool cycleRuns() const;
    // The Korean and Chinese repeat counts of each item.
    virtual void fillCycleCounts(AutoSpeakCycle &cycle) const;
    virtual void speakCycleItem(int kind);
    virtual void stopCycle();

    // start(): the lesson names from the settings, the book opened.
    void readLesson();
    // start(): the speaking cycle's playback ends come through the hub.
    void registerCycle();
    // End of start(): the first-use hint in two seconds when the host shows hints.
    void armLessonHint();
    // The lesson finished in an earlier session: "<lesson> <text>".
    void showLessonFinished(const QString &text);
    // The last item of the lesson is done: asks `question` under the lesson
    // name.  True on "确定"; on "取消" the lesson loads again.
    bool askAfterLesson(const QString &question);

    // The three radios of a page's sub-mode ("<prefix>_sRadioButton1" … "3")
    // in a row added to `layout`.  Ticking one stores its number (1 … 3) as
    // "<prefix>_Learn_Mode" in the module's section, unless `stores` says no,
    // and then calls `ticked` with it.
    ModeRadios makeModeRadios(QWidget *page, QVBoxLayout *layout, const QString &prefix, const QStringList &captions,
                              std::function<void(int)> ticked, std::function<bool()> stores = {});

    // Builds the page's answer row (the answer box, the mark, the speak
    // button), the difference view below it and the "完成:"/"总共:" labels
    // ("<countPrefix>_JSLabel", "<countPrefix>_RecCount_Label") into
    // `layout`; `countsRight` pushes the counts to the right and the rest of
    // the page up.  Enter in the box calls `judge`, or moves on while a
    // verdict is on show ("下一个" too); the button calls `speak` and gives
    // the box the keyboard again.
    void buildTypedAnswer(TypedAnswerPage &page, QWidget *parent, QVBoxLayout *layout, const QString &countPrefix,
                          std::function<void()> judge, std::function<void()> speak, bool countsRight = false);
    // Shows the verdict (mark, feedback sound, the hidden labels, the
    // correction or what did not count) and starts the pause, or after a
    // wrong answer waits for the learner (AnswerSession); after the lesson's
    // last item asks the page's question instead: "确定" brings up the lesson
    // hint, "取消" loads the lesson again.
    void answerJudged(TypedAnswerPage &page, const AnswerJudge::Result &result, int total);
    // The pause's end: a right item leaves the drill, a wrong one goes to its
    // end (`requeuing` set meanwhile).
    void moveOnAfterAnswer(TypedAnswerPage &page, bool &requeuing);
    // The sub-mode radios and the typed-answer steps above, for a page of its
    // own.
    TypedAnswerSteps typedAnswerSteps();

    // cleanUp(): the drill left unfinished kept on disk (word modules).
    void saveUnfinished(WordDrill::Module module, int mode, const QStringList &remaining = {});
    // cleanUp(): the hub forgets the cycle, the lesson player stops.
    void releaseLessonPlayer();
    void stopLessonSound();

    // The program's shared auto-play flag.
    bool autoPlay() const;
    void setAutoPlay(bool on);
    // The current item's Korean (0) or Chinese (1) sound on the lesson player.
    bool playItem(int kind, bool mute, int speed);
    // The full-screen display is up.
    bool fullScreenShown() const;

    LessonNames m_names; // the lesson this module holds
    QLabel *m_lessonLabel = nullptr;
    LessonLoadTimer *m_lessonLoadTimer = nullptr;
    QTimer *m_hintTimer = nullptr;
    AutoSpeakController *m_autoSpeak = nullptr;
    // The hint waits while the full-screen display covers the frame.
    bool m_hintSkipsFullScreen = false;

private:
    Setup m_setup;
    Query *m_drillQuery = nullptr;
    DrillGradeRecorder m_grades;
};

} // namespace vezi

#pragma once

#include "shell/DrillFrame.h"

#include <QStringList>
#include <QWidget>

#include <functional>

class QLabel;
class QVBoxLayout;

namespace vezi {

class HanjaLine;
class Query;
class Services;

// A word page where the learner types the current word: "拼写记忆" of word
// memorisation (SpellingPage) and "听写记忆" of word review (DictationPage).
// Both have the sub-mode radios ("<prefix>_sRadioButton1" … "3"), the word,
// its romanisation and its meaning (shown as the sub-mode says, all three
// with the verdict), the answer box ("sEdit1") with "发 音", the verdict
// ("Image2") and where a wrong answer differs, and the "完成:"/"总共:"
// counts.  Enter judges the answer (AnswerJudge; an empty box judges
// nothing); a right word leaves the drill after a pause ("<prefix>_Timer"),
// a wrong one goes to its end when the learner has read the correction.  The derived page lays the labels out and says
// which of them a sub-mode shows.  The frame's sub-mode radios and
// typed-answer steps come as DrillFrame::TypedAnswerSteps; otherwise the
// page reaches its frame only through the hooks below.
class TypedWordPage : public QWidget
{
    Q_OBJECT
public:
    using Steps = DrillFrame::TypedAnswerSteps;
    using SubModeRadios = DrillFrame::ModeRadios;

    // What tells the derived pages apart.
    struct Setup
    {
        QString pageName; // the page's objectName
        QString prefix;   // of the radios', the counts' and the pause's names
        QStringList subModeCaptions;
        BoolSetting feedbackSound{}; // allows the ok/no sound
        QString lessonDoneQuestion;  // asked after the lesson's last word
    };

    struct Hooks
    {
        // "发 音": the current word played.
        std::function<void()> speakWord;
        // The learner's verdict on the current word.
        std::function<void(bool right)> judged;
        // The number of words in the lesson loaded.
        std::function<int()> lessonTotal;
        // This page is the one the module shows.
        std::function<bool()> shown;
    };

    // The module changes page: no word, no verdict, no answer, no counts and
    // no pause running.
    void reset();
    // The module closes or loads a lesson: the pause ends without a move.
    void stopPause();
    // The lesson was loaded with this page shown: the current word shown.
    virtual void present();
    // The current word changed: no verdict, no answer, the word shown.
    // False (nothing done) while a word is only being moved to the end.
    bool showNextWord();
    // The "完成:n" and "总共:n" of the lesson loaded.
    void updateProgress();
    void showCounts(const QString &done, const QString &total);
    // The ticked sub-mode (1 … 3), 0 when none is.
    int subMode() const;

public Q_SLOTS:
    // Enter in the answer box: the answer judged, the verdict shown and the
    // pause started (after the lesson's last word the question what next).
    void judgeAnswer();
    // The pause's end: a right word leaves the drill, a wrong one goes to
    // its end.
    void nextWord();

protected:
    // `drill` is the frame's drill table; it outlives the page.  Builds
    // the page's layout (pageLayout()) with the sub-mode radios in a row at
    // its top.  The derived page adds its labels (m_wordLabel, m_romanLabel,
    // m_meaningLabel, m_hanjaLine), then buildAnswer().
    TypedWordPage(Services &services, Query &drill, Steps steps, Hooks hooks, Setup setup, QWidget *parent);

    QVBoxLayout *pageLayout() const { return m_layout; }
    // The answer row, the difference view and the counts added to `layout`
    // (`countsRight` as DrillFrame::buildTypedAnswer() has it).
    void buildAnswer(QVBoxLayout *layout, bool countsRight);
    // Ticks the sub-mode stored in the settings (1 … 3; others tick none).
    void tickSubMode(int stored);

    // The current word in the labels, as the sub-mode shows it.
    virtual void showWord() = 0;
    // Which labels the sub-mode `mode` shows.
    virtual void showSubMode(int mode) = 0;

    Services &m_services;
    Query &m_drill;
    Hooks m_hooks;
    SubModeRadios m_subModeButtons{};
    QLabel *m_wordLabel = nullptr;
    QLabel *m_romanLabel = nullptr;
    QLabel *m_meaningLabel = nullptr;
    HanjaLine *m_hanjaLine = nullptr; // under m_meaningLabel
    DrillFrame::TypedAnswerPage m_typed; // "sEdit1", "Image2", "<prefix>_JSLabel", …

private:
    Steps m_steps;
    Setup m_setup;
    QVBoxLayout *m_layout = nullptr;
    // A word is being moved to the drill's end.
    bool m_requeuing = false;
};

} // namespace vezi

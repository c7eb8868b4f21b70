#pragma once

#include "RecallJudging.h"
#include "shell/DrillFrame.h"

#include <QWidget>

#include <array>
#include <functional>

class QLabel;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTimer;
class QVBoxLayout;

namespace vezi {

class HanjaLine;
class Query;
class Services;

// "逐词记忆", the word-by-word page of word memorisation ("sTabSheet3"): the
// current word shown as the ticked sub-mode says, and the learner's own
// verdict against a countdown ("ZC_JSTimer").  "记 得" asks to confirm
// ("正 确" takes the word out of the drill, "错 误" sends the learner to
// study it); "不记得", or the end of the time, sends them to study it, and
// "下一个" puts it at the drill's end.  The frame builds the sub-mode radios
// and the judging row into the page, grades the verdicts, and asks what
// follows the lesson.
class WordByWordPage : public QWidget
{
    Q_OBJECT
public:
    using SubModeRadios = std::array<QRadioButton *, 3>;
    // The judging row: the button pages ("sPageControl2": "记 得"/"不记得",
    // "正 确"/"错 误", "下一个"), "发 音" and the "完成:"/"总共:" labels.
    // The judging row the frame builds for the page (DrillFrame::buildSelfJudge()).
    using JudgeRow = DrillFrame::SelfJudgeControls;
    // Used while the page is built.
    struct Builders
    {
        // The sub-mode radios ("ZC_sRadioButton1" … "3") in a row added to
        // `layout`; ticking one stores it and calls `ticked` with its number.
        std::function<SubModeRadios(QWidget *page, QVBoxLayout *layout, std::function<void(int)> ticked)>
            subModeRadios;
        // The judging row, added to `layout`.
        std::function<JudgeRow(QWidget *page, QVBoxLayout *layout)> judgeRow;
    };
    struct Hooks
    {
        // Plays the current word in Korean on the lesson player.
        std::function<void()> speakWord;
        // The learner's verdict on the current word.
        std::function<void(bool right)> judged;
        // The last word was judged right: the frame asks what follows.
        std::function<void()> lessonDone;
        // The number of words in the lesson loaded.
        std::function<int()> lessonTotal;
        // This page is the one the module shows.
        std::function<bool()> shown;
    };

    // `drill` is the frame's drill table; it outlives the page.
    WordByWordPage(Services &services, Query &drill, const Builders &builders, Hooks hooks,
                   QWidget *parent = nullptr);

    // The millisecond tick of the countdown (tests replace it).
    void setTickSource(RecallJudging::Clock tick) { m_recall.setClock(std::move(tick)); }

    // The module changes page: no word, no prompt, no counts, no countdown.
    void reset();
    // This page opens: the question asked afresh, the stored sub-mode ticked.
    void open();
    // The lesson was loaded with this page shown: the current word shown
    // and the countdown started.
    void present();
    // The current word changed: shown, and the countdown started again.
    // False (nothing done) while a word is only being moved to the end.
    bool showNextWord();
    void stopCountdown();
    // The "完成:n" and "总共:n" texts.
    void showCounts(const QString &done, const QString &total);

public Q_SLOTS:
    // The countdown timer's handler (tests may call it too).
    void countdownTick();

private:
    void startCountdown();
    void countdownTimeUp();
    void rememberClicked();
    void forgetClicked();
    void rightClicked();
    void wrongClicked();
    void nextClicked();
    void lessonDone();
    void setPrompt(const QString &prompt);
    void showAllLabels();
    int subMode() const;

    Services &m_services;
    Query &m_drill;
    Hooks m_hooks;

    SubModeRadios m_subModeButtons{};
    QLabel *m_wordLabel = nullptr;
    QLabel *m_romanLabel = nullptr;
    QLabel *m_meaningLabel = nullptr;
    HanjaLine *m_hanjaLine = nullptr;
    QLabel *m_promptLabel = nullptr;
    JudgeRow m_judge;
    QTimer *m_countdownTimer = nullptr;

    // A word is being moved to the drill's end.
    bool m_requeuing = false;
    RecallJudging m_recall;
};

} // namespace vezi

#pragma once

#include "ReviewDrill.h"

#include <QRandomGenerator>
#include <QStringList>
#include <QWidget>

#include <array>
#include <functional>

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;
class QTimer;

namespace vezi {

class Query;
class Services;

// The listening-choice page of "单词复习" ("sTabSheet2"): the learner hears
// the word of the current drill row and picks its meaning ("选择词意") or the
// word itself ("选择单词") among four options.  The page owns its widgets,
// its timers ("Timer_ABCD" asks, "Timer3" shows the right option, "Timer2"
// the next question, "Timer4" the end of the lesson) and the asking order;
// the questions themselves come from ReviewDrill.  It reaches its frame only
// through the hooks below.
class ListeningChoicePage : public QWidget
{
    Q_OBJECT
public:
    struct Hooks
    {
        // "发 音": the current row's word played.
        std::function<void()> playWord;
        // The learner answered the asked word (it is the current row).
        std::function<void(bool right)> judged;
        // The lesson loads again (a new sub-mode, the lesson done).
        std::function<void()> reloadLesson;
        // The lesson's name, as the lesson-done message quotes it.
        std::function<QString()> lessonName;
    };

    // `drill` is the frame's drill table; it outlives the page.
    ListeningChoicePage(Services &services, Query &drill, Hooks hooks, QWidget *parent = nullptr);
    ~ListeningChoicePage() override;

    // The lesson's rows (1-based numbers as text) in asking order: every
    // one still to be answered, and the pool of wrong options.
    void setWords(const QStringList &order);
    void clearWords();
    const QStringList &remaining() const { return m_remaining; }
    const QStringList &full() const { return m_full; }
    const ReviewDrill::Question &question() const { return m_question; }
    // The generator of the option draws (tests seed it).
    void setRandomGenerator(const QRandomGenerator &rng) { m_rng = rng; }

    // Back to the opening state: "选择词意" ticked, nothing asked, no counts.
    void reset();
    // The lesson is loaded with `total` words: the counts start at nought and
    // the first question is asked in a moment.
    void begin(int total);
    // Nothing more is asked or shown.
    void stopTimers();
    // The prompt's and the options' fonts for the ticked sub-mode.
    void applyFonts();
    // The prompt and the four options share the page's height evenly.
    void layoutOptions();

public Q_SLOTS:
    // The timers' handlers (the timers call them; tests may too).
    void askQuestion();
    void showRightOption();
    void nextQuestion();
    void listeningDone();
    // An option button (0 = A … 3 = D).
    void answerOption(int option);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void clearQuestion();
    void clearPictures();
    static void setPicture(QLabel *image, bool right);
    void goToRow(int row);
    QString optionText(int row);
    void subModeTicked(bool chooseMeaning);

    Services &m_services;
    Query &m_drill;
    Hooks m_hooks;

    QRadioButton *m_chooseMeaningRadio = nullptr;
    QRadioButton *m_chooseWordRadio = nullptr;
    QCheckBox *m_showPromptCheck = nullptr;
    QFrame *m_promptPanel = nullptr;
    QLabel *m_promptCaption = nullptr;
    QLabel *m_promptLabel = nullptr;
    std::array<QFrame *, 4> m_optionPanels{};
    std::array<QPushButton *, 4> m_optionButtons{};
    std::array<QLabel *, 4> m_optionLabels{};
    std::array<QLabel *, 4> m_optionPictures{};
    QWidget *m_bottom = nullptr;
    QLabel *m_rightCountLabel = nullptr;
    QLabel *m_wrongCountLabel = nullptr;
    QPushButton *m_playButton = nullptr;
    QLabel *m_doneLabel = nullptr;
    QLabel *m_totalLabel = nullptr;

    QTimer *m_askTimer = nullptr;
    QTimer *m_nextQuestionTimer = nullptr;
    QTimer *m_showRightTimer = nullptr;
    QTimer *m_doneTimer = nullptr;

    QRandomGenerator m_rng;
    int m_rightCount = 0;
    int m_wrongCount = 0;
    bool m_answerOpen = false;
    QStringList m_remaining;
    QStringList m_full;
    ReviewDrill::Question m_question;
};

} // namespace vezi

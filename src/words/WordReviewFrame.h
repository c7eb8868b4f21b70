#pragma once

#include "ReviewDrill.h"
#include "shell/DrillFrame.h"

#include <QRandomGenerator>
#include <QStringList>
#include <array>

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QTabWidget;
class QTimer;

namespace vezi {


// "单词复习": the words of one lesson drilled by ear — recall (hear, uncover,
// judge yourself), listening choice (pick the meaning or the word among four
// options) and dictation (type the heard word).
class WordReviewFrame : public DrillFrame
{
    Q_OBJECT
public:
    enum Mode { Recall = 1, Listening = 2, Dictation = 3 };

    explicit WordReviewFrame(Services &services, QWidget *parent = nullptr);
    ~WordReviewFrame() override;

    void start() override;
    void cleanUp() override;

    // LessonClient
    void stopForLessonChange(ItemKind kind) override;

    int currentMode() const;
    int lessonTotal() const { return m_total; }
    const QStringList &remainingList() const { return m_remaining; }
    const QStringList &fullList() const { return m_full; }
    const ReviewDrill::Question &question() const { return m_question; }
    int revealCount() const { return m_reveal; }
    // The generator of the listening-choice draws (tests seed it).
    void setRandomGenerator(const QRandomGenerator &rng) { m_rng = rng; }

public Q_SLOTS:
    // The timers' handlers (the timers call them; tests may too).
    void loadLesson() override;
    void speakCurrent();
    void askQuestion();
    void nextQuestion();
    void showRightOption();
    void listeningDone();
    void nextDictationWord();
    // An option button of the listening-choice page (0 = A … 3 = D).
    void answerOption(int option);
    // The answer box's Enter.
    void judgeAnswer();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildUi();
    QWidget *buildRecallPage();
    QWidget *buildListeningPage();
    QWidget *buildDictationPage();
    void openMode(int mode);
    void presentCurrentPage();
    void afterScroll();
    void showModePictures();
    void applyFonts();
    void layoutListening();
    void reveal(QLabel *label);
    void setRecallButtons(int page, const QString &prompt);
    void rightClicked();
    void wrongClicked();
    void gradeCurrent(bool right);
    void nextClicked();
    void recallDone();
    void clearListening();
    void clearPictures();
    void setPicture(QLabel *image, bool right);
    QString optionText(int row) const;
    void goToRow(int row);
    void subModeTicked(bool chooseMeaning);
    int dictationMode() const;
    void applyDictationMode();
    void showDictationWord();
    void updateRecallProgress();
    void updateDictationProgress();
    void playCurrent();

    // Settings panel.
    QFrame *m_settingsPanel = nullptr;
    QLabel *m_positionLabel = nullptr;
    QLabel *m_koreanCountLabel = nullptr;
    QSlider *m_speedSlider = nullptr;
    QSpinBox *m_koreanRepeatSpin = nullptr;
    QSpinBox *m_chineseRepeatSpin = nullptr;
    QSpinBox *m_intervalSpin = nullptr;
    QCheckBox *m_speakChineseCheck = nullptr;
    QCheckBox *m_randomOrderCheck = nullptr;
    QCheckBox *m_muteCheck = nullptr;
    QPushButton *m_recallModeButton = nullptr;
    QPushButton *m_listeningModeButton = nullptr;
    QPushButton *m_dictationModeButton = nullptr;
    QTabWidget *m_modePages = nullptr;

    // Recall page.
    QLabel *m_recallWordLabel = nullptr;
    QLabel *m_recallRomanLabel = nullptr;
    QLabel *m_recallMeaningLabel = nullptr;
    QLabel *m_recallPromptLabel = nullptr;
    SelfJudgeControls m_recall; // its extra button is "存到用户词库"
    QWidget *m_recallWordPanel = nullptr;
    QWidget *m_recallMeaningPanel = nullptr;

    // Listening-choice page.
    QWidget *m_listeningPage = nullptr;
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
    QWidget *m_listeningBottom = nullptr;
    QLabel *m_rightCountLabel = nullptr;
    QLabel *m_wrongCountLabel = nullptr;
    QPushButton *m_listeningPlayButton = nullptr;
    QLabel *m_listeningDoneLabel = nullptr;
    QLabel *m_listeningTotalLabel = nullptr;

    // Dictation page.
    ModeRadios m_dictationModeRadios{};
    QLabel *m_dictationWordLabel = nullptr;
    QLabel *m_dictationRomanLabel = nullptr;
    QLabel *m_dictationMeaningLabel = nullptr;
    TypedAnswerPage m_typed; // "sEdit1", "Image2", "TXie_JSLabel", the pause "TXie_Timer", …
    QWidget *m_dictationWordPanel = nullptr;
    QWidget *m_dictationMeaningPanel = nullptr;

    // Timers.
    QTimer *m_speakTimer = nullptr;
    QTimer *m_askTimer = nullptr;
    QTimer *m_nextQuestionTimer = nullptr;
    QTimer *m_showRightTimer = nullptr;
    QTimer *m_listeningDoneTimer = nullptr;

    QRandomGenerator m_rng;

    int m_total = 0;
    int m_reveal = 0;
    int m_rightCount = 0;
    int m_wrongCount = 0;
    bool m_answerOpen = false;
    bool m_loading = false;
    bool m_requeuing = false;
    QStringList m_remaining;
    QStringList m_full;
    ReviewDrill::Question m_question;
};

} // namespace vezi

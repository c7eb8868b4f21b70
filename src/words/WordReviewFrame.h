#pragma once

#include "ReviewDrill.h"
#include "schedule/DrillGrades.h"
#include "app/LessonClient.h"
#include "app/ModuleFrame.h"

#include <QRandomGenerator>
#include <QStringList>
#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QStackedWidget;
class QTabWidget;
class QTimer;

namespace vezi {

class AnswerDiffView;
class LessonLoadTimer;
class Query;

// "单词复习": the words of one lesson drilled by ear — recall (hear, uncover,
// judge yourself), listening choice (pick the meaning or the word among four
// options) and dictation (type the heard word).
class WordReviewFrame : public ModuleFrame, public LessonClient
{
    Q_OBJECT
public:
    enum Mode { Recall = 1, Listening = 2, Dictation = 3 };

    explicit WordReviewFrame(QWidget *owner = nullptr);
    ~WordReviewFrame() override;

    void start() override;
    void cleanUp() override;

    // LessonClient
    std::optional<Slot> lessonSlot(ItemKind kind) const override;
    LessonNames currentLesson(ItemKind kind) const override;
    void showChosenLesson(ItemKind kind, const LessonChoice &choice) override;
    void stopForLessonChange(ItemKind kind) override;
    void loadChosenLesson(ItemKind kind) override;

    int currentMode() const;
    int lessonTotal() const { return m_total; }
    Query *drill() const { return ABSQuery_Temp; }
    const QStringList &remainingList() const { return m_remaining; }
    const QStringList &fullList() const { return m_full; }
    const ReviewDrill::Question &question() const { return m_question; }
    int revealCount() const { return m_reveal; }
    // The generator of the listening-choice draws (tests seed it).
    void setRandomGenerator(const QRandomGenerator &rng) { m_rng = rng; }

public Q_SLOTS:
    // The timers' handlers (the timers call them; tests may too).
    void Timer1Timer();
    void Speak_TimerTimer();
    void Timer_ABCDTimer();
    void Timer2Timer();
    void Timer3Timer();
    void Timer4Timer();
    void TXie_TimerTimer();
    void Timer_HintTimer();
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
    QFrame *sPanel1 = nullptr;
    QLabel *SelLessonLabel = nullptr;
    QLabel *LearnPositionLabel = nullptr;
    QLabel *m_koreanCountLabel = nullptr;
    QSlider *sTrackBar1 = nullptr;
    QSpinBox *sSpinEdit1 = nullptr;
    QSpinBox *sSpinEdit2 = nullptr;
    QSpinBox *sSpinEdit3 = nullptr;
    QCheckBox *sCheckBox1 = nullptr;
    QCheckBox *sCheckBox2 = nullptr;
    QCheckBox *sCheckBox4 = nullptr;
    QPushButton *sSpeedButton1 = nullptr;
    QPushButton *sSpeedButton2 = nullptr;
    QPushButton *sSpeedButton3 = nullptr;
    QTabWidget *sPageControl1 = nullptr;

    // Recall page.
    QLabel *HX_DispLabel = nullptr;
    QLabel *HX_RomanLabel = nullptr;
    QLabel *HX_ChineseLabel = nullptr;
    QLabel *sLabel7 = nullptr;
    QStackedWidget *sPageControl2 = nullptr;
    QPushButton *sSpeedButton8 = nullptr;
    QPushButton *sSpeedButton9 = nullptr;
    QPushButton *sSpeedButton10 = nullptr;
    QPushButton *sSpeedButton11 = nullptr;
    QPushButton *sSpeedButton5 = nullptr;
    QLabel *HX_JSLabel = nullptr;
    QLabel *HX_RecCount_Label = nullptr;
    QWidget *m_recallWordPanel = nullptr;
    QWidget *m_recallMeaningPanel = nullptr;

    // Listening-choice page.
    QWidget *sTabSheet2 = nullptr;
    QRadioButton *sRadioButton1 = nullptr;
    QRadioButton *sRadioButton2 = nullptr;
    QCheckBox *sCheckBox3 = nullptr;
    QFrame *sPanel_DispTS = nullptr;
    QLabel *m_promptCaption = nullptr;
    QLabel *sLabel_TS = nullptr;
    std::array<QFrame *, 4> m_optionPanels{};
    std::array<QPushButton *, 4> sSpeedButton_{};
    std::array<QLabel *, 4> sLabel_{};
    std::array<QLabel *, 4> Image_{};
    QWidget *m_listeningBottom = nullptr;
    QLabel *sLabel_JS_ZQ = nullptr;
    QLabel *sLabel_JS_CW = nullptr;
    QPushButton *sSpeedButton4 = nullptr;
    QLabel *TXuan_JSLabel = nullptr;
    QLabel *TXuan_RecCount_Label = nullptr;

    // Dictation page.
    std::array<QRadioButton *, 3> TXie_sRadioButton{};
    QLabel *TXie_DispLabel = nullptr;
    QLabel *TXie_RomanLabel = nullptr;
    QLabel *TXie_ChineseLabel = nullptr;
    QLineEdit *sEdit1 = nullptr;
    QLabel *Image2 = nullptr;
    AnswerDiffView *m_answerDiff = nullptr; // where a wrong dictation differs
    QPushButton *sSpeedButton12 = nullptr;
    QLabel *TXie_JSLabel = nullptr;
    QLabel *TXie_RecCount_Label = nullptr;
    QWidget *m_dictationWordPanel = nullptr;
    QWidget *m_dictationMeaningPanel = nullptr;

    // Timers.
    LessonLoadTimer *Timer1 = nullptr;
    QTimer *Speak_Timer = nullptr;
    QTimer *Timer_ABCD = nullptr;
    QTimer *Timer2 = nullptr;
    QTimer *Timer3 = nullptr;
    QTimer *Timer4 = nullptr;
    QTimer *TXie_Timer = nullptr;
    QTimer *Timer_Hint = nullptr;

    Query *ABSQuery_Temp = nullptr;
    QRandomGenerator m_rng;

    LessonNames m_names; // the lesson this module holds
    int m_total = 0;
    int m_reveal = 0;
    int m_verdict = 0;
    DrillGradeRecorder m_grades; // verdicts become reviews of the schedule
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

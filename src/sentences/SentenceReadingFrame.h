#pragma once

#include "app/LessonClient.h"
#include "app/ModuleFrame.h"
#include "audio/AutoSpeakCycle.h"
#include "schedule/DrillGrades.h"

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTimer;

namespace vezi {

class AnswerDiffView;
class DrillGrid;
class LessonLoadTimer;
class Query;
class SpeakSettingsPanel;

// "朗读句子": the sentences of one lesson in two views — browse, with a grid,
// the current sentence in large type and the automatic reading cycle; and
// input practice, where the learner hears a sentence and types it until
// every sentence of the lesson has been typed right once.
class SentenceReadingFrame : public ModuleFrame, public LessonClient
{
    Q_OBJECT
public:
    enum View { Browse = 1, Input = 2 };

    explicit SentenceReadingFrame(QWidget *owner = nullptr);
    ~SentenceReadingFrame() override;

    void start() override;
    void cleanUp() override;

    // LessonClient: sentence lessons in section Sentence.
    std::optional<Slot> lessonSlot(ItemKind kind) const override;
    LessonNames currentLesson(ItemKind kind) const override;
    void showChosenLesson(ItemKind kind, const LessonChoice &choice) override;
    void stopForLessonChange(ItemKind kind) override;
    void loadChosenLesson(ItemKind kind) override;

    int currentView() const;
    int lessonTotal() const { return m_total; }
    int verdict() const { return m_verdict; }
    Query *drill() const { return ABSQuery_Temp; }
    AutoSpeakCycle &cycle() { return *m_cycle; }
    SpeakSettingsPanel *speakSettings() const { return m_speak; }
    // The input practice's display mode (1 … 3; 0 when no mode is ticked).
    int displayMode() const;

public Q_SLOTS:
    // The timers' handlers (the timers call them; tests may too).
    void Timer1Timer();
    void AutoSpeakTimer01Timer();
    void AutoSpeakTimer02Timer();
    void AutoSpeakTimer03Timer();
    void Speak_TimerTimer();
    void TXie_TimerTimer();
    void Timer_HintTimer();
    // The answer box's Enter.
    void judgeAnswer();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildUi();
    QWidget *buildBrowsePage();
    QWidget *buildInputPage();
    void openView(int view);
    void presentLoaded();
    void afterScroll();
    void showBrowseSentence();
    void showInputSentence();
    void applyDisplayMode();
    void showProgress();
    void showTypedProgress();
    void setBrowseButtons();
    void playClicked();
    void stopClicked();
    void moveBy(int step);
    void gridClicked(int recNo);
    void playCurrent(int kind);
    void fillCycleCounts();
    bool autoPlay() const;
    void setAutoPlay(bool on);

    // Side panel.
    QFrame *sPanel1 = nullptr;
    QLabel *SelLessonLabel = nullptr;
    QPushButton *sSpeedButton1 = nullptr;
    QPushButton *sSpeedButton2 = nullptr;
    SpeakSettingsPanel *m_speak = nullptr;
    QTabWidget *sPageControl1 = nullptr;

    // Browse page.
    DrillGrid *DBGridEh1 = nullptr;
    QFrame *LL_DispPanel = nullptr;
    QFrame *LL_ChinesePanel = nullptr;
    QLabel *LL_DispLabel = nullptr;
    QLabel *LL_ChineseLabel = nullptr;
    QLabel *LL_JSPanel = nullptr;
    QPushButton *sBitBtn1 = nullptr;
    QPushButton *sBitBtn2 = nullptr;
    QPushButton *sBitBtn3 = nullptr;
    QPushButton *sBitBtn4 = nullptr;
    QPushButton *sBitBtn5 = nullptr;
    QPushButton *sSpeedButton5 = nullptr;

    // Input practice page.
    QRadioButton *TXie_sRadioButton[3] = {};
    QLabel *TXie_DispLabel = nullptr;
    QLabel *TXie_ChineseLabel = nullptr;
    QLineEdit *sEdit1 = nullptr;
    QLabel *Image2 = nullptr;
    QPushButton *sSpeedButton12 = nullptr;
    QLabel *TXie_JSLabel = nullptr;
    QLabel *TXie_RecCount_Label = nullptr;
    AnswerDiffView *m_answerDiff = nullptr; // where a wrong answer differs

    // Timers.
    LessonLoadTimer *Timer1 = nullptr;
    QTimer *Speak_Timer = nullptr;
    QTimer *AutoSpeakTimer01 = nullptr;
    QTimer *AutoSpeakTimer02 = nullptr;
    QTimer *AutoSpeakTimer03 = nullptr;
    QTimer *TXie_Timer = nullptr;
    QTimer *Timer_Hint = nullptr;

    Query *ABSQuery_Temp = nullptr;
    std::unique_ptr<AutoSpeakCycle> m_cycle;

    LessonNames m_names; // the lesson this module holds
    int m_total = 0;
    int m_lastClickedRow = 0;
    int m_verdict = 0;
    DrillGradeRecorder m_grades; // verdicts become reviews of the schedule
    bool m_loading = false;
    bool m_requeuing = false;
};

} // namespace vezi

#pragma once

#include "app/LessonClient.h"
#include "app/ModuleFrame.h"
#include "audio/AutoSpeakCycle.h"
#include "schedule/DrillGrades.h"

#include <QStringList>
#include <functional>
#include <memory>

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
class DrillGrid;
class LessonLoadTimer;
class Query;
class PronunciationResultView;
class RecordingPanel;
class SpeakSettingsPanel;

// "单词初记": the words of one lesson in four modes — browse with the
// automatic speaking cycle, follow-read with the learner's own recording,
// word-by-word judging against a countdown, and spelling.
class WordMemorisationFrame : public ModuleFrame, public LessonClient
{
    Q_OBJECT
public:
    enum Mode { Browse = 1, FollowRead = 2, WordByWord = 3, Spelling = 4 };
    // The mode buttons' pictures (their "picture" property): the current
    // mode, a mode whose WordSteno/Learn_n mark is set, the others.
    enum ModePicture { PlainPicture = 0, CurrentPicture = 1, DonePicture = 2 };
    static constexpr int CountdownSeconds = 15;

    explicit WordMemorisationFrame(QWidget *owner = nullptr);
    ~WordMemorisationFrame() override;

    void start() override;
    void cleanUp() override;
    bool hostKey(QKeyEvent *event) override;
    void applySkin(const SkinManager &skin) override;

    // LessonClient
    std::optional<Slot> lessonSlot(ItemKind kind) const override;
    LessonNames currentLesson(ItemKind kind) const override;
    void showChosenLesson(ItemKind kind, const LessonChoice &choice) override;
    void stopForLessonChange(ItemKind kind) override;
    void loadChosenLesson(ItemKind kind) override;

    int currentMode() const;
    int lessonTotal() const { return m_total; }
    Query *drill() const { return ABSQuery_Temp; }
    AutoSpeakCycle &cycle() { return *m_cycle; }
    RecordingPanel *recordingPanel() const { return m_recording; }
    PronunciationResultView *scoreView() const { return m_score; }
    // The millisecond tick of the judging countdown (tests replace it).
    void setTickSource(std::function<qint64()> tick) { m_tick = std::move(tick); }

public Q_SLOTS:
    // The timers' handlers (the timers call them; tests may too).
    void Timer1Timer();
    void AutoSpeakTimer01Timer();
    void AutoSpeakTimer02Timer();
    void AutoSpeakTimer03Timer();
    void Speak_TimerTimer();
    void ZC_JSTimerTimer();
    void PX_TimerTimer();
    void Timer_HintTimer();
    // The answer box's Enter.
    void judgeAnswer();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void scoreFollowRecording();
    void buildUi();
    QWidget *buildBrowsePage();
    QWidget *buildFollowPage();
    QWidget *buildJudgePage();
    QWidget *buildSpellPage();
    void openMode(int mode);
    void presentCurrentPage();
    void afterScroll();
    void showBrowseWord(bool withPartOfSpeech);
    void showFollowWord();
    void fillJudgeLabels(QLabel *word, QLabel *roman, QLabel *meaning, int subMode);
    void applySubMode(QLabel *word, QLabel *roman, QLabel *meaning, int subMode);
    int judgeSubMode() const;
    int spellSubMode() const;
    void updateProgress();
    void setBrowseButtons();
    // A lesson is loaded and has a current word.
    bool hasWord() const;
    void playClicked();
    void stopClicked();
    void moveBy(int step);
    void gridClicked(int recNo);
    void playCurrent(int kind);
    void startCountdown();
    void countdownTimeUp();
    void rememberClicked();
    void forgetClicked();
    void rightClicked();
    void wrongClicked();
    void gradeCurrent(bool right);
    void nextJudgeClicked();
    void judgeLessonDone();
    void setJudgePrompt(const QString &prompt);
    bool autoPlay() const;
    void setAutoPlay(bool on);
    // This module's auto-speak cycle runs (and the shared flag is set).
    bool cycling() const;
    void showModePictures();
    void setModePicture(QPushButton *button, int picture);

    // Settings panel.
    QFrame *sPanel1 = nullptr;
    QLabel *SelLessonLabel = nullptr;
    QLabel *LearnPositionLabel = nullptr;
    SpeakSettingsPanel *m_speak = nullptr;
    QPushButton *sSpeedButton1 = nullptr;
    QPushButton *sSpeedButton2 = nullptr;
    QPushButton *sSpeedButton3 = nullptr;
    QPushButton *sSpeedButton4 = nullptr;
    QTabWidget *sPageControl1 = nullptr;

    // Browse page.
    DrillGrid *DBGridEh1 = nullptr;
    QLabel *LL_DispLabel = nullptr;
    QLabel *LL_ChineseLabel = nullptr;
    QLabel *LL_JSPanel = nullptr;
    QPushButton *sBitBtn1 = nullptr;
    QPushButton *sBitBtn2 = nullptr;
    QPushButton *sBitBtn3 = nullptr;
    QPushButton *sBitBtn4 = nullptr;
    QPushButton *sBitBtn5 = nullptr;
    QPushButton *sBitBtn6 = nullptr;
    QPushButton *sSpeedButton5 = nullptr;

    // Follow-read page.
    QLabel *GD_DispLabel = nullptr;
    QLabel *GD_RomanLabel = nullptr;
    QLabel *GD_ChineseLabel = nullptr;
    QLabel *GD_YiXueLabel = nullptr;
    QLabel *GD_WeiXueLabel = nullptr;
    QLabel *GD_JSLabel = nullptr;
    QLabel *Image1 = nullptr;
    QPushButton *sSpeedButton15 = nullptr;
    QPushButton *sSpeedButton16 = nullptr;
    QPushButton *sSpeedButton17 = nullptr;
    QPushButton *sSpeedButton18 = nullptr;
    RecordingPanel *m_recording = nullptr;
    PronunciationResultView *m_score = nullptr;

    // Word-by-word page.
    QRadioButton *ZC_sRadioButton[3] = {};
    QLabel *ZC_DispLabel = nullptr;
    QLabel *ZC_RomanLabel = nullptr;
    QLabel *ZC_ChineseLabel = nullptr;
    QLabel *sLabel7 = nullptr;
    QStackedWidget *sPageControl2 = nullptr;
    QPushButton *sSpeedButton6 = nullptr;
    QPushButton *sSpeedButton7 = nullptr;
    QPushButton *sSpeedButton8 = nullptr;
    QPushButton *sSpeedButton9 = nullptr;
    QPushButton *sSpeedButton10 = nullptr;
    QPushButton *sSpeedButton11 = nullptr;
    QLabel *ZC_JSLabel = nullptr;
    QLabel *ZC_RecCount_Label = nullptr;

    // Spelling page.
    QRadioButton *PX_sRadioButton[3] = {};
    QLabel *PX_DispLabel = nullptr;
    QLabel *PX_RomanLabel = nullptr;
    QLabel *PX_ChineseLabel = nullptr;
    QLineEdit *sEdit1 = nullptr;
    QLabel *Image2 = nullptr;
    AnswerDiffView *m_answerDiff = nullptr; // where a wrong spelling differs
    QPushButton *sSpeedButton12 = nullptr;
    QLabel *PX_JSLabel = nullptr;
    QLabel *PX_RecCount_Label = nullptr;

    // Timers.
    LessonLoadTimer *Timer1 = nullptr;
    QTimer *Speak_Timer = nullptr;
    QTimer *AutoSpeakTimer01 = nullptr;
    QTimer *AutoSpeakTimer02 = nullptr;
    QTimer *AutoSpeakTimer03 = nullptr;
    QTimer *Timer_Hint = nullptr;
    QTimer *ZC_JSTimer = nullptr;
    QTimer *PX_Timer = nullptr;

    Query *ABSQuery_Temp = nullptr;
    std::unique_ptr<AutoSpeakCycle> m_cycle;
    std::function<qint64()> m_tick;

    LessonNames m_names; // the lesson this module holds
    int m_total = 0;
    int m_lastClickedRow = 0;
    bool m_loading = false;
    bool m_requeuing = false;
    bool m_started = false;
    bool m_cycling = false; // "播 放" pressed and not stopped since
    int m_verdict = 0;
    DrillGradeRecorder m_grades; // verdicts become reviews of the schedule
    qint64 m_countdownStart = 0;
    QStringList m_neighbours;
};

} // namespace vezi

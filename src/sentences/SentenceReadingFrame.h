#pragma once

#include "shell/DrillFrame.h"
#include "media/AutoSpeakCycle.h"

class QLabel;
class QPushButton;
class QTabWidget;
class QTimer;

namespace vezi {

class DrillGrid;
class SpeakSettingsPanel;

// "朗读句子": the sentences of one lesson in two views — browse, with a grid,
// the current sentence in large type and the automatic reading cycle; and
// input practice, where the learner hears a sentence and types it until
// every sentence of the lesson has been typed right once.
class SentenceReadingFrame : public DrillFrame
{
    Q_OBJECT
public:
    enum View { Browse = 1, Input = 2 };

    explicit SentenceReadingFrame(Services &services, QWidget *parent = nullptr);
    ~SentenceReadingFrame() override;

    void start() override;
    void cleanUp() override;

    // LessonClient: sentence lessons in section Sentence.
    void stopForLessonChange(ItemKind kind) override;

    int currentView() const;
    int lessonTotal() const { return m_total; }
    int verdict() const { return m_typed.session.verdict(); }
    SpeakSettingsPanel *speakSettings() const { return m_speak; }
    // The input practice's display mode (1 … 3; 0 when no mode is ticked).
    int displayMode() const;

public Q_SLOTS:
    // The timers' handlers (the timers call them; tests may too).
    void loadLesson() override;
    void speakCurrent();
    void nextInputSentence();
    // The answer box's Enter.
    void judgeAnswer();
    // The current sentence on the input page: no verdict, an empty box.
    void showInputSentence();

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
    void applyDisplayMode();
    void showProgress();
    void showTypedProgress();
    void playClicked();
    void stopClicked();
    void moveBy(int step);
    void gridClicked(int recNo);
    void playCurrent(int kind);
    // The speaking cycle.
    void fillCycleCounts(AutoSpeakCycle &cycle) const override;
    void speakCycleItem(int kind) override;
    void stopCycle() override;

    // Side panel.
    QFrame *m_settingsPanel = nullptr;
    QPushButton *m_browseViewButton = nullptr;
    QPushButton *m_inputViewButton = nullptr;
    SpeakSettingsPanel *m_speak = nullptr;
    QTabWidget *m_viewPages = nullptr;

    // Browse page.
    DrillGrid *m_sentenceGrid = nullptr;
    QFrame *m_browseSentencePanel = nullptr;
    QFrame *m_browseMeaningPanel = nullptr;
    QLabel *m_browseSentenceLabel = nullptr;
    QLabel *m_browseMeaningLabel = nullptr;
    BrowseControls m_browse;

    // Input practice page.
    ModeRadios m_inputModeRadios{};
    QLabel *m_inputSentenceLabel = nullptr;
    QLabel *m_inputMeaningLabel = nullptr;
    TypedAnswerPage m_typed; // "sEdit1", "Image2", "TXie_JSLabel", the pause "TXie_Timer", …

    // Timers.
    QTimer *m_speakTimer = nullptr;

    int m_total = 0;
    int m_lastClickedRow = 0;
    bool m_loading = false;
    bool m_requeuing = false;
};

} // namespace vezi

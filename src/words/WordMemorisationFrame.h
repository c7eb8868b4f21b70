#pragma once

#include "shell/DrillFrame.h"
#include "media/AutoSpeakCycle.h"
#include "words/RecallJudging.h"

#include <QStringList>
#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class QSlider;
class QSpinBox;
class QTabWidget;
class QTimer;

namespace vezi {

class BrowsePage;
class FollowReadPage;
class PronunciationResultView;
class RecordingPanel;
class SpeakSettingsPanel;
class SpellingPage;
class WordByWordPage;

// "单词初记": the words of one lesson in four modes — browse with the
// automatic speaking cycle, follow-read with the learner's own recording,
// word-by-word judging against a countdown, and spelling.
class WordMemorisationFrame : public DrillFrame
{
    Q_OBJECT
public:
    enum Mode { Browse = 1, FollowRead = 2, WordByWord = 3, Spelling = 4 };
    // The mode buttons' pictures (their "picture" property): the current
    // mode, a mode whose WordSteno/Learn_n mark is set, the others.
    enum ModePicture { PlainPicture = 0, CurrentPicture = 1, DonePicture = 2 };

    explicit WordMemorisationFrame(Services &services, QWidget *parent = nullptr);
    ~WordMemorisationFrame() override;

    void start() override;
    void cleanUp() override;
    bool hostKey(QKeyEvent *event) override;
    void applySkin(const SkinManager &skin) override;

    // LessonClient
    void stopForLessonChange(ItemKind kind) override;

    int currentMode() const;
    int lessonTotal() const { return m_total; }
    // The spelling page (tests reach it here).
    SpellingPage *spellingPage() const { return m_spellingPage; }
    // The follow-read page's recording controls and score.
    RecordingPanel *recordingPanel() const;
    PronunciationResultView *scoreView() const;
    // The millisecond tick of the judging countdown (tests replace it).
    void setTickSource(RecallJudging::Clock tick);

public Q_SLOTS:
    // The timers' handlers (the timers call them; tests may too).
    void loadLesson() override;
    void speakCurrent();
    void countdownTick();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildUi();
    BrowsePage *buildBrowsePage();
    WordByWordPage *buildJudgePage();
    SpellingPage *buildSpellingPage();
    void openMode(int mode);
    void presentCurrentPage();
    void afterScroll();
    void updateProgress();
    void playClicked();
    void stopClicked();
    void playCurrent(int kind);
    void gradeCurrent(bool right);
    void judgeLessonDone();
    // The speaking cycle.
    bool cycleRuns() const override;
    void fillCycleCounts(AutoSpeakCycle &cycle) const override;
    void speakCycleItem(int kind) override;
    void stopCycle() override;
    void showModePictures();
    void setModePicture(QPushButton *button, int picture);

    // Settings panel.
    QFrame *m_settingsPanel = nullptr;
    QLabel *m_currentModeLabel = nullptr;
    SpeakSettingsPanel *m_speak = nullptr;
    QPushButton *m_browseModeButton = nullptr;
    QPushButton *m_followModeButton = nullptr;
    QPushButton *m_judgeModeButton = nullptr;
    QPushButton *m_spellModeButton = nullptr;
    QTabWidget *m_modePages = nullptr;

    // Browse page.
    BrowsePage *m_browsePage = nullptr;

    // Follow-read page.
    FollowReadPage *m_followPage = nullptr;

    // Word-by-word page.
    WordByWordPage *m_judgePage = nullptr;

    // Spelling page.
    SpellingPage *m_spellingPage = nullptr;

    // Timers.
    QTimer *m_speakTimer = nullptr;

    int m_total = 0;
    bool m_loading = false;
    bool m_started = false;
    bool m_cycling = false; // "播 放" pressed and not stopped since
};

} // namespace vezi

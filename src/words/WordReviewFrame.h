#pragma once

#include "ReviewDrill.h"
#include "shell/DrillFrame.h"

#include <QRandomGenerator>
#include <QStringList>

class QCheckBox;
class QLabel;
class QPushButton;
class QSlider;
class QSpinBox;
class QTabWidget;
class QTimer;

namespace vezi {

class DictationPage;
class ListeningChoicePage;
class RecallPage;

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
    // The dictation page (tests reach it here).
    DictationPage *dictationPage() const { return m_dictation; }
    // The recall page's uncovered count, passed on to the page (tests call it).
    int revealCount() const;

    // The listening-choice page's asking order, its question and its steps,
    // passed on to the page (tests call them).
    const QStringList &remainingList() const;
    const QStringList &fullList() const;
    const ReviewDrill::Question &question() const;
    // The generator of the listening-choice draws (tests seed it).
    void setRandomGenerator(const QRandomGenerator &rng);
    void askQuestion();
    void nextQuestion();
    void showRightOption();
    void listeningDone();
    // An option button of the listening-choice page (0 = A … 3 = D).
    void answerOption(int option);

public Q_SLOTS:
    // The timers' handlers (the timers call them; tests may too).
    void loadLesson() override;
    void speakCurrent();

private:
    void buildUi();
    DictationPage *buildDictationPage();
    void openMode(int mode);
    void presentCurrentPage();
    void afterScroll();
    void showModePictures();
    void applyFonts();
    void gradeCurrent(bool right);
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

    // Recall page ("sTabSheet1").
    RecallPage *m_recall = nullptr;

    // Listening-choice page ("sTabSheet2").
    ListeningChoicePage *m_listening = nullptr;

    // Dictation page ("sTabSheet3").
    DictationPage *m_dictation = nullptr;

    // Timers.
    QTimer *m_speakTimer = nullptr;

    int m_total = 0;
    bool m_loading = false;
    bool m_requeuing = false;
};

} // namespace vezi

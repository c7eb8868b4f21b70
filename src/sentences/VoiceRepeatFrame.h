#pragma once

#include "shell/LessonClient.h"
#include "shell/ModuleFrame.h"

class QLabel;
class QPushButton;
class QRadioButton;
class QTimer;

namespace vezi {

class LessonLoadTimer;
class Query;
class RecordingPanel;
class SpeakSettingsPanel;

// "语音复读": the learner steps by hand through the words or the sentences
// of one lesson; each item's Korean recording is played when it is shown and
// on request, and the learner records and listens to their own voice.  A
// held recording belongs to one item and is dropped on every move.
class PronunciationResultView;

class VoiceRepeatFrame : public ModuleFrame, public LessonClient
{
    Q_OBJECT
public:
    VoiceRepeatFrame(Services &services, QWidget *parent = nullptr);
    ~VoiceRepeatFrame() override;

    void start() override;
    void cleanUp() override;
    void applySkin(const SkinManager &skin) override;

    // LessonClient: words under prefix "c", sentences under "j".
    std::optional<Slot> lessonSlot(ItemKind kind) const override;
    LessonNames currentLesson(ItemKind kind) const override;
    void showChosenLesson(ItemKind kind, const LessonChoice &choice) override;
    void stopForLessonChange(ItemKind kind) override;
    void loadChosenLesson(ItemKind kind) override;

    // The content kind of DefLearn (0 words, 1 sentences).
    ItemKind contentKind() const { return m_defLearn == 1 ? ItemKind::Sentence : ItemKind::Word; }
    Query *drill() const { return m_drillQuery; }
    RecordingPanel *recordingPanel() const { return m_recording; }
    PronunciationResultView *scoreView() const { return m_score; }

public Q_SLOTS:
    // The timers' handlers (the timers call them; tests may too).
    void loadLesson();
    void showPickerHint();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildUi();
    LessonNames &names(ItemKind kind) { return kind == ItemKind::Word ? m_wordLesson : m_textLesson; }
    void contentChosen(int defLearn);
    void showLessonName();
    void clearItem();
    void showItem();
    void showPosition();
    void setMoveButtons();
    void afterScroll();
    void moveBy(int step);
    void playModel();
    void dropRecording();
    void scoreRecording();
    void stopLessonPlayer();
    void layoutItemArea();

    QRadioButton *m_wordsRadio = nullptr;
    QRadioButton *m_sentencesRadio = nullptr;
    QLabel *m_lessonLabel = nullptr;
    SpeakSettingsPanel *m_speak = nullptr;

    QWidget *m_itemArea = nullptr;
    QWidget *m_koreanPanel = nullptr;
    QWidget *m_chinesePanel = nullptr;
    QLabel *m_koreanLabel = nullptr;
    QLabel *m_romanLabel = nullptr;
    QLabel *m_meaningLabel = nullptr;
    QLabel *m_positionLabel = nullptr;
    QPushButton *m_playModelButton = nullptr;
    QPushButton *m_previousButton = nullptr;
    QPushButton *m_nextButton = nullptr;
    RecordingPanel *m_recording = nullptr;
    // The score of the last recording against the item's sound.
    PronunciationResultView *m_score = nullptr;

    LessonLoadTimer *m_lessonLoadTimer = nullptr;
    QTimer *m_hintTimer = nullptr;
    Query *m_drillQuery = nullptr;

    LessonNames m_wordLesson;
    LessonNames m_textLesson;
    int m_defLearn = 0;
    bool m_loading = false;
};

} // namespace vezi

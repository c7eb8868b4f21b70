#pragma once

#include <QStringList>
#include <QWidget>

#include <functional>

class QKeyEvent;
class QLabel;
class QPushButton;

namespace vezi {

class HanjaLine;
class PronunciationResultView;
class Query;
class RecordingPanel;
class Services;
class SkinManager;

// "跟读记忆", the follow-read page of word memorisation ("sTabSheet2"): the
// current word with its romanisation and meaning, the words before and after
// it, the place in the lesson, "<" / ">" / "✔" (followed) / "发 音", and the
// learner's recording with the score of the last one.  The page moves through
// the drill itself; the module says when the lesson is shown and when the
// current word changed, and plays the word for it.
class FollowReadPage : public QWidget
{
    Q_OBJECT
public:
    struct Hooks
    {
        // Plays the current word in Korean on the lesson player.
        std::function<void()> speakWord;
        // The number of words in the lesson loaded.
        std::function<int()> lessonTotal;
        // The module's automatic speaking runs ("发 音" keys do nothing then).
        std::function<bool()> autoPlaying;
    };

    FollowReadPage(Services &services, Query &drill, Hooks hooks, QWidget *parent = nullptr);

    RecordingPanel *recordingPanel() const { return m_recording; }
    PronunciationResultView *scoreView() const { return m_score; }

    // The module starts: the recording controls made ready.
    void prepare();
    // The module closes: no neighbours, no recording, no score.
    void cleanUp();
    void applySkin(const SkinManager &skin);
    // A sound is about to play: the recording's spectrum makes way.
    void hideSpectrum();

    // The lesson was loaded with this page shown: the neighbours collected
    // from the drill (its place kept), the current word shown.
    void present();
    // The current word changed: its texts, the recording and the score go.
    void leaveWord();
    // The current word, its neighbours (when shown), the place and the steps.
    void showWord();
    // The word, its romanisation, its meaning and its neighbours blank.
    void clearWord();

    // Enter, Return and Space speak the word (not while the automatic
    // speaking runs), Left and Right step back and on.  True when the key
    // belongs to the page.
    bool handleKey(QKeyEvent *event);

private:
    void moveBy(int step);
    void markFollowed();
    void scoreRecording();

    Services &m_services;
    Query &m_drill;
    Hooks m_hooks;

    QLabel *m_wordLabel = nullptr;
    QLabel *m_romanLabel = nullptr;
    HanjaLine *m_hanjaLine = nullptr;
    QLabel *m_meaningLabel = nullptr;
    QLabel *m_previousWordLabel = nullptr;
    QLabel *m_nextWordLabel = nullptr;
    QLabel *m_positionLabel = nullptr;
    QLabel *m_followedMark = nullptr;
    QPushButton *m_previousButton = nullptr;
    QPushButton *m_nextButton = nullptr;
    QPushButton *m_markFollowedButton = nullptr;
    QPushButton *m_speakButton = nullptr;
    RecordingPanel *m_recording = nullptr;
    PronunciationResultView *m_score = nullptr;

    // The lesson's words in drill order, for the neighbours display.
    QStringList m_neighbours;
};

} // namespace vezi

#pragma once

#include "shell/LessonClient.h"
#include "shell/ModuleFrame.h"
#include "GameResult.h"
#include "GameSettings.h"

#include <QList>
#include <QPixmap>
#include <QRandomGenerator>

#include <functional>

class QCheckBox;
class QLabel;
class QProgressBar;
class QSlider;
class QVBoxLayout;

namespace vezi {

class GameClock;
class GameSounds;
class LessonLoadTimer;
class Query;

// What both word games share around their boards: the bar above the board
// (lesson label, clock gauge, speed slider and the four boxes with their
// settings), the lesson-load timer, the feedback sounds, the clock, the
// lesson of the game's settings section and the word lesson menu.
class WordGameFrame : public ModuleFrame, public LessonClient
{
    Q_OBJECT
public:
    ~WordGameFrame() override;

    // LessonClient: a word lesson under the game's section.
    std::optional<Slot> lessonSlot(ItemKind kind) const override;
    LessonNames currentLesson(ItemKind kind) const override;
    void showChosenLesson(ItemKind kind, const LessonChoice &choice) override;
    void stopForLessonChange(ItemKind kind) override;
    void loadChosenLesson(ItemKind kind) override;

    // Whether the clock of the board runs (the first click started it).
    bool started() const;
    // The generator of the deals (tests seed it).
    void setRandomSeed(quint32 seed) { m_rng.seed(seed); }
    // The milliseconds clock that times the play (tests set their own).
    void setPlayClock(std::function<qint64()> now) { m_now = std::move(now); }
    // Wrong picks since the lesson was loaded.
    int wrongPicks() const { return m_wrongPicks; }

public Q_SLOTS:
    virtual void loadLesson() = 0;
    void tickClock();

Q_SIGNALS:
    // A feedback sound was started (its file name).
    void feedbackPlayed(const QString &file);
    // The result line was shown (board or lesson cleared, or time up).
    void resultShown(const GameResult &result);

protected:
    // rows: the game's settings section and the entries of its bar.
    WordGameFrame(Services &services, QWidget *owner, const WordGameRows &rows);

    // Adds the bar to the frame's layout and makes the lesson-load timer
    // (which runs loadLesson), the sounds and the clock; time up reloads the
    // lesson.
    // The boxes write their settings and the third shows or hides the icons.
    void buildBar(QVBoxLayout *root);
    // The common start: icons, lesson names and label, the book, the three
    // ticks and the game time of the section, the shared speed on the
    // slider.  Leaves m_loading set for the game to finish its own start.
    void readGameSettings(int maxIcons);
    // The common head of loadLesson: stops the lesson-load timer, enables the
    // boxes, rewinds the clock and fills m_lessonWords with the lesson (then runs
    // `after` inside the same error handling).  False when nothing loaded;
    // a read error is shown to the learner.
    bool fillLesson(bool randomOrder, const std::function<void()> &after = {});
    // Speaks the first row of `words` whose DanCi (parentheses removed when
    // `stripParentheses`) is `word`, when speaking is on.
    void speakFrom(Query &words, const QString &word, bool stripParentheses);
    // A mouse press on the lesson label pops up the word lesson menu; one on
    // a tile (a widget carrying the tile property) clicks that tile.
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Marks a widget as part of board tile `tile`: a press on it clicks the
    // tile.
    void markTile(QWidget *w, int tile);

    // How the game went: a wrong pick; a board cleared (its time stops,
    // and with more boards to come its result is shown); the lesson
    // cleared (the best time of the lesson is kept and the result shown).
    // lessonCleared() is true for a new best.
    void countWrongPick() { ++m_wrongPicks; }
    void boardCleared(bool moreBoards);
    bool lessonCleared();

    virtual void showIcons(bool on) = 0;
    virtual void tileClick(int tile) = 0;

    const WordGameRows m_rows;
    const QString m_section; // m_rows.section
    QLabel *m_lessonLabel = nullptr;
    QLabel *m_resultLine = nullptr; // "GameResultPanel": how the game went
    QProgressBar *m_clockGauge = nullptr;
    QSlider *m_speedSlider = nullptr;
    QCheckBox *m_speakBox = nullptr;
    QCheckBox *m_soundHintsBox = nullptr;
    QCheckBox *m_iconHintsBox = nullptr;
    QCheckBox *m_noTimeLimitBox = nullptr;

    LessonLoadTimer *m_lessonLoadTimer = nullptr;
    Query *m_lessonWords = nullptr; // WordTemp
    GameSounds *m_sounds = nullptr;
    GameClock *m_clock = nullptr; // owns the "Timer4" tick

    QRandomGenerator m_rng;
    QList<QPixmap> m_icons;
    LessonNames m_names; // the lesson this game holds
    bool m_loading = false;
    bool m_speak = true;
    bool m_soundHints = true;
    bool m_iconHints = true;

private:
    void resetPlay();
    qint64 playedMs() const;
    void showResult(const GameResult &result);
    std::optional<qint64> bestTime();

    std::function<qint64()> m_now;
    qint64 m_boardStart = -1; // when the board's first click came; -1 while waiting
    qint64 m_lessonMs = 0;    // time of the boards cleared so far
    int m_wrongPicks = 0;
};

} // namespace vezi

#pragma once

#include "core/Setting.h"
#include "media/Channel.h"

#include <QLabel>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QString>

class QCheckBox;
class QProgressBar;
class QTimer;

namespace vezi {

class Database;
class Dialogs;
class ModuleFrame;
class Services;
class SoundPlay;

// The pieces both word games share: feedback sounds, the board clock, the
// icons of the resource database and the lesson label's menu.

// Plays the games' feedback sounds: a file of the program folder on a
// player channel, stopped first.  A missing file is skipped.
class GameSounds : public QObject
{
    Q_OBJECT
public:
    explicit GameSounds(SoundPlay &player, QObject *parent = nullptr);
    // Whether the sound started.
    bool play(Channel channel, const QString &file);
    // Stops and closes a channel.
    void stop(Channel channel);

Q_SIGNALS:
    // A sound was started (its file name as the game names it).
    void played(const QString &file);

private:
    SoundPlay &m_player;
};

// The icons of table ICO of Resource_Data, at most `max` of them, in table
// order.  A read error is shown to the learner (through `dialogs`) and gives
// what was read.
QList<QPixmap> loadGameIcons(Database &resources, Dialogs &dialogs, int max);

// A control name with a two-digit tile number: "LabText_" 7 → "LabText_07".
QString twoDigitName(const char *prefix, int k);

// Pops up the main window's word lesson menu at the mouse position.
void popUpWordLessonMenu(Services &services);

// A tile caption: word-wrapped and centred, but it never asks its tile for
// room, so every row of a board keeps the same height whatever it says; the
// font is fitted to the room instead, again whenever that room changes (a
// resized board, icons shown or hidden), so no caption is ever cut.
class GameCaption : public QLabel
{
public:
    explicit GameCaption(QWidget *parent = nullptr);
    bool hasHeightForWidth() const override { return false; }
    QSize sizeHint() const override { return {1, 1}; }
    QSize minimumSizeHint() const override { return {1, 1}; }

    // The largest pixel size the caption may take (the board's size sets
    // it); the caption is fitted at once.
    void setLargestPixelSize(int px);
    // Fits the font to the text and the room (after a new text).
    void fit();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    int m_largest = 0; // 0 until the board sets it
};

// Gives a word-wrapped caption the largest pixel size from `largest` down to
// `smallest` at which its text fits the label, measured in bold so that a
// picked (bold) caption fits as well.  Long texts in small tiles go below
// the usual 12 pixels rather than lose characters.
void fitCaptionFont(QLabel *caption, int largest, int smallest = 9);

// The clock of a board: counts the seconds left down on the gauge once the
// board's first click started it ("Timer4", every second).  It stops itself
// when the game is no longer the active frame and stands still while "不限时间"
// is ticked; ticking that box disables it and fills the gauge.  At zero it
// plays "WRONG.wav", tells the learner and reports timeUp().
class GameClock : public QObject
{
    Q_OBJECT
public:
    GameClock(ModuleFrame *frame, QProgressBar *gauge, QCheckBox *noLimit, GameSounds *sounds);

    QTimer *timer() const { return m_timer; }
    // Rereads the game's GameTime entry (never below 0).
    void readGameTime(const IntSetting &gameTime);
    int gameTime() const { return m_gameTime; }
    int secondsLeft() const { return m_secondsLeft; }
    bool started() const { return m_started; }

    // Gauge range 0 … game time, gauge full.
    void fillGauge();
    // A new board: clock stopped and waiting for the first click, the full
    // game time left.
    void newBoard();
    // A click on the board: the first one starts the clock.
    void click();
    void stop();
    // One tick of the clock.
    void tick();

Q_SIGNALS:
    // The first click of a board started the clock.
    void clockStarted();
    // Time ran out (before the learner is told).
    void ranOut();
    // Time ran out and the learner confirmed the message.
    void timeUp();

private:
    ModuleFrame *m_frame;
    QProgressBar *m_gauge;
    QCheckBox *m_noLimit;
    GameSounds *m_sounds;
    QTimer *m_timer;
    int m_gameTime = 60;
    int m_secondsLeft = 60;
    bool m_started = false;
};

} // namespace vezi

#pragma once

#include "WordGames.h"
#include "app/LessonClient.h"
#include "app/ModuleFrame.h"

#include <QList>
#include <QPixmap>
#include <QRandomGenerator>

class QCheckBox;
class QFrame;
class QLabel;
class QProgressBar;
class QSlider;
class QTimer;

namespace vezi {

class GameClock;
class GameSounds;
class LessonLoadTimer;
class Query;

// "单词连线": the words of a lesson in boards of up to seven pairs, words on
// the left, their meanings shuffled on the right; a word and its meaning
// picked one after the other are joined by a line.  Cleared boards are
// followed by the next words until the lesson is used up.
class TGameFrame2 : public ModuleFrame, public LessonClient
{
    Q_OBJECT
public:
    explicit TGameFrame2(QWidget *owner = nullptr);
    ~TGameFrame2() override;

    void start() override;
    void cleanUp() override;

    // LessonClient
    std::optional<Slot> lessonSlot(ItemKind kind) const override;
    LessonNames currentLesson(ItemKind kind) const override;
    void showChosenLesson(ItemKind kind, const LessonChoice &choice) override;
    void stopForLessonChange(ItemKind kind) override;
    void loadChosenLesson(ItemKind kind) override;

    const WordGames::LineBoard &board() const { return m_board; }
    int secondsLeft() const;
    bool started() const;
    // Rows of WordTemp not yet laid out.
    int wordsLeft() const;
    // The generator of the lesson shuffle and the boards (tests seed it).
    void setRandomSeed(quint32 seed) { m_rng.seed(seed); }
    // The y of a line end at the given tile in the line picture.
    int lineEndY(int tile) const;

public Q_SLOTS:
    void Timer1Timer(); // loads the lesson
    void Timer2Timer(); // lays out the next board
    void Timer3Timer(); // a board was cleared: on to the next
    void Timer4Timer(); // the clock
    void Timer5Timer(); // the last board was cleared
    void tileClick(int tile);

Q_SIGNALS:
    // A feedback sound was started (its file name).
    void feedbackPlayed(const QString &file);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildUi();
    QWidget *buildColumn(QFrame *column, int firstTile);
    void clearTiles();
    void showTiles();
    void setTileState(int tile, const char *state);
    void showIcons(bool on);
    void redrawLines();
    void fitCaptions();
    void speak(const QString &word);
    void copyToSoundTemp();

    QLabel *SelLessonLabel = nullptr;
    QProgressBar *sGauge1 = nullptr;
    QSlider *sTrackBar1 = nullptr;
    QCheckBox *sCheckBox1 = nullptr;
    QCheckBox *sCheckBox2 = nullptr;
    QCheckBox *sCheckBox3 = nullptr;
    QCheckBox *sCheckBox4 = nullptr;
    QWidget *m_tileArea = nullptr;
    QFrame *DanCi_sPanel = nullptr;
    QFrame *CiYi_sPanel = nullptr;
    QLabel *Image1 = nullptr;
    QList<QFrame *> m_cards;    // the tile cards, 1 … 14
    QList<QLabel *> m_images;   // Image_01 … Image_14
    QList<QLabel *> m_captions; // LabText_01 … LabText_14

    LessonLoadTimer *Timer1 = nullptr;
    QTimer *Timer2 = nullptr;
    QTimer *Timer3 = nullptr;
    QTimer *Timer5 = nullptr;
    Query *ABSQuery_Temp = nullptr;  // WordTemp
    Query *ABSQuery_Sound = nullptr; // SoundTemp
    GameSounds *m_sounds = nullptr;
    GameClock *m_clock = nullptr; // owns Timer4

    WordGames::LineBoard m_board;
    QRandomGenerator m_rng;
    QList<QPixmap> m_icons;
    LessonNames m_names;
    bool m_loading = false;
    bool m_speak = true;
    bool m_soundHints = true;
    bool m_iconHints = true;
    bool m_randomOrder = true;
    bool m_relayoutPending = false;
};

} // namespace vezi

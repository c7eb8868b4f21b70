#pragma once

#include "WordGameFrame.h"
#include "WordGames.h"

#include <QList>

class QFrame;
class QLabel;
class QTimer;

namespace vezi {

class GameCaption;

// "单词连线": the words of a lesson in boards of up to seven pairs, words on
// the left, their meanings shuffled on the right; a word and its meaning
// picked one after the other are joined by a line.  Cleared boards are
// followed by the next words until the lesson is used up.
class LineMatchGame : public WordGameFrame
{
    Q_OBJECT
public:
    explicit LineMatchGame(Services &services, QWidget *owner = nullptr);
    ~LineMatchGame() override;

    void start() override;
    void cleanUp() override;

    const WordGames::LineBoard &board() const { return m_board; }
    int secondsLeft() const;
    // Rows of WordTemp not yet laid out.
    int wordsLeft() const;
    // The y of a line end at the given tile in the line picture.
    int lineEndY(int tile) const;

public Q_SLOTS:
    void loadLesson() override;
    void dealBoard();    // lays out the next words
    void nextBoard();    // after a cleared board: the next words follow
    void finishLesson(); // the last board was cleared
    void tileClick(int tile) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildUi();
    QWidget *buildColumn(QFrame *column, int firstTile);
    void clearTiles();
    void showTiles();
    void setTileState(int tile, const char *state);
    void showIcons(bool on) override;
    void redrawLines();
    void fitCaptions();
    void speak(const QString &word);
    void copyToSoundTemp();

    QWidget *m_tileArea = nullptr;
    QFrame *m_wordColumn = nullptr;
    QFrame *m_meaningColumn = nullptr;
    QLabel *m_linePicture = nullptr;
    QList<QFrame *> m_cards;    // the tile cards, 1 … 14
    QList<QLabel *> m_images;   // Image_01 … Image_14
    QList<GameCaption *> m_captions; // LabText_01 … LabText_14

    QTimer *m_dealTimer = nullptr;
    QTimer *m_nextBoardTimer = nullptr;
    QTimer *m_finishTimer = nullptr;
    Query *m_soundWords = nullptr; // SoundTemp

    WordGames::LineBoard m_board;
    bool m_randomOrder = true;
    bool m_relayoutPending = false;
};

} // namespace vezi

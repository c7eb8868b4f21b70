#pragma once

#include "WordGameFrame.h"
#include "WordGames.h"

#include <QList>
#include <QPixmap>

class QFrame;
class QLabel;
class QTimer;

namespace vezi {

class GameCaption;

// "单词拆图": fifteen words and their meanings on thirty tiles over a
// picture; a matched pair leaves the board and uncovers part of the picture.
class PictureMatchGame : public WordGameFrame
{
    Q_OBJECT
public:
    explicit PictureMatchGame(Services &services, QWidget *owner = nullptr);
    ~PictureMatchGame() override;

    void start() override;
    void cleanUp() override;

    const WordGames::PictureBoard &board() const { return m_board; }
    int timeLeft() const;

public Q_SLOTS:
    void loadLesson() override;
    void dealBoard();
    void finishLesson(); // all pairs cleared
    void showHintOnce(); // the lesson hint, once after the start
    void tileClick(int tile) override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildUi();
    void resetBoard();
    void showIcons(bool on) override;
    void playFeedback(const QString &file);
    void speak(const QString &word);
    void loadBackground();
    void fitCaptions();

    QLabel *m_backPicture = nullptr;
    QWidget *m_grid = nullptr;
    QList<QFrame *> m_panels;   // sPanel01 … sPanel30
    QList<QLabel *> m_images;   // Image_01 … Image_30
    QList<GameCaption *> m_captions; // LabText_01 … LabText_30

    QTimer *m_dealTimer = nullptr;
    QTimer *m_finishTimer = nullptr;
    QTimer *m_hintTimer = nullptr;

    WordGames::PictureBoard m_board;
    QPixmap m_background;
    bool m_fitPending = false;
};

} // namespace vezi

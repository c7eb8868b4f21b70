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

// "单词拆图": fifteen words and their meanings on thirty tiles over a
// picture; a matched pair leaves the board and uncovers part of the picture.
class TGameFrame1 : public ModuleFrame, public LessonClient
{
    Q_OBJECT
public:
    explicit TGameFrame1(QWidget *owner = nullptr);
    ~TGameFrame1() override;

    void start() override;
    void cleanUp() override;

    // LessonClient
    std::optional<Slot> lessonSlot(ItemKind kind) const override;
    LessonNames currentLesson(ItemKind kind) const override;
    void showChosenLesson(ItemKind kind, const LessonChoice &choice) override;
    void stopForLessonChange(ItemKind kind) override;
    void loadChosenLesson(ItemKind kind) override;

    const WordGames::PictureBoard &board() const { return m_board; }
    int timeLeft() const;
    bool started() const;
    // The generator of the deals (tests seed it).
    void setRandomSeed(quint32 seed) { m_rng.seed(seed); }

public Q_SLOTS:
    void Timer1Timer();  // loads the lesson
    void Timer2Timer();  // deals the board
    void Timer4Timer();  // the countdown
    void Timer5Timer();  // all pairs cleared
    void Timer_HintTimer();
    void tileClick(int tile);

Q_SIGNALS:
    // A feedback sound was started on channel 1 (its file name).
    void feedbackPlayed(const QString &file);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildUi();
    void resetBoard();
    void showIcons(bool on);
    void playFeedback(const QString &file);
    void speak(const QString &word);
    void loadBackground();
    void fitCaptions();

    QLabel *SelLessonLabel = nullptr;
    QProgressBar *sGauge1 = nullptr;
    QSlider *sTrackBar1 = nullptr;
    QCheckBox *sCheckBox1 = nullptr;
    QCheckBox *sCheckBox2 = nullptr;
    QCheckBox *sCheckBox3 = nullptr;
    QCheckBox *sCheckBox4 = nullptr;
    QLabel *Image_Back = nullptr;
    QWidget *m_grid = nullptr;
    QList<QFrame *> m_panels;   // sPanel01 … sPanel30
    QList<QLabel *> m_images;   // Image_01 … Image_30
    QList<QLabel *> m_captions; // LabText_01 … LabText_30

    LessonLoadTimer *Timer1 = nullptr;
    QTimer *Timer2 = nullptr;
    QTimer *Timer5 = nullptr;
    QTimer *Timer_Hint = nullptr;
    Query *ABSQuery_Temp = nullptr;
    GameSounds *m_sounds = nullptr;
    GameClock *m_clock = nullptr; // owns Timer4

    WordGames::PictureBoard m_board;
    QRandomGenerator m_rng;
    QList<QPixmap> m_icons;
    QPixmap m_background;
    LessonNames m_names; // the lesson this module holds
    bool m_loading = false;
    bool m_fitPending = false;
    bool m_speak = true;
    bool m_soundHints = true;
    bool m_iconHints = true;
};

} // namespace vezi

#pragma once

#include <QWidget>

class QAction;
class QLabel;
class QMenu;
class QPushButton;

namespace vezi {

class Services;

// "浏览记忆全屏": the current item of the word or sentence module in large
// type, borderless and on top, with its own context menu
// (PopupMenu_FullScreen).  It drives the module through the module's own
// controls (sBitBtn1 play, sBitBtn3 stop, sBitBtn4/sBitBtn5 previous/next,
// sCheckBox3 mute, sTrackBar1 speed) and its drill query ABSQuery_Temp.
class FullScreenWindow : public QWidget
{
    Q_OBJECT
public:
    // The program's services make the one window, on first use.
    explicit FullScreenWindow(Services &services);

    // Covers the screen, copies the module's texts and takes the focus.
    void showFullScreen();
    void setTexts(const QString &lesson, const QString &word, const QString &meaning);
    void setPosition(const QString &text);
    // "自动播放" off and "停止播放" on while the module's cycle plays, else
    // the reverse; the play button shows "⏸" while it plays.
    void setPlayingMenus(bool playing);
    // Whether the module's cycle or a word started by the play button plays
    // (the play button then shows "⏸" and stops it).
    bool isPlaying() const;

    QMenu *popupMenu() const { return m_popupMenu; }

public Q_SLOTS:
    void playClicked();     // "▶" plays the word, "⏸" stops
    void previousClicked(); // "<"
    void nextClicked();     // ">"
    void autoPlay();        // "自动播放"
    void stopPlaying();     // "停止播放"
    void escape();          // "返回(ESC)"

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    bool servesModule() const;
    QWidget *moduleFrame() const;
    void showHanja(const QString &meaning);
    void pressModuleButton(const char *name) const;
    void insertLessonMenu();
    void showPlayState();
    void lessonPlayerDone(int channel);

    Services &m_services;
    QLabel *m_lessonLabel;
    QLabel *m_wordLabel;
    QLabel *m_meaningLabel;
    QLabel *m_hanjaLabel; // "汉字词：…" of the word shown
    QLabel *m_positionLabel;
    QPushButton *m_playButton;
    QPushButton *m_previousButton;
    QPushButton *m_nextButton;
    QMenu *m_popupMenu;
    QAction *m_autoPlayAction;
    QAction *m_stopAction;
    QAction *m_escapeAction;
    QAction *m_selectLesson = nullptr;
    bool m_cyclePlaying = false; // the module's cycle runs
    bool m_wordPlaying = false;  // the play button's word sounds
};

} // namespace vezi

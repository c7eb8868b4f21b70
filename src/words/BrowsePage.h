#pragma once

#include "shell/DrillFrame.h"

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace vezi {

class DrillGrid;
class HanjaLine;
class Query;
class Services;

// "浏览记忆", the browse page of word memorisation ("sTabSheet1"): the
// lesson's words in a grid ("DBGridEh1": word, part of speech, meaning),
// the current word and its meaning large below it (a double click opens the
// full-screen display), and the browse row: the place in the lesson,
// "播 放" / "停 止" of the frame's speaking cycle, "上一个" / "下一个",
// "全屏" and "存到用户词库".  The grid's highlight is the drill's current
// row; clicking the highlighted row again speaks the word.  The frame runs
// the speaking cycle and says when it starts and stops; the page reaches
// the frame only through the builders and hooks below.
class BrowsePage : public QWidget
{
    Q_OBJECT
public:
    using Controls = DrillFrame::BrowseControls;
    // Used while the page is built.
    struct Builders
    {
        // The browse row (DrillFrame::buildBrowseControls()), added to
        // `layout`; "上一个" and "下一个" call `move` with −1 and +1.
        std::function<Controls(QWidget *page, QVBoxLayout *layout, std::function<void(int)> move)> browseRow;
        // `button` pops up the menu of the learner's word libraries.
        std::function<void(QPushButton *button)> opensUserWordMenu;
    };
    struct Hooks
    {
        // Plays the current word in Korean on the lesson player.
        std::function<void()> speakWord;
        // The number of words in the lesson loaded.
        std::function<int()> lessonTotal;
        // This page is the one the module shows.
        std::function<bool()> shown;
        // The frame's lesson label, mirrored into the full-screen display.
        std::function<const QLabel *()> lessonLabel;
        // "上一个" and "下一个" enabled as the drill and the speaking cycle
        // allow (DrillFrame::updateBrowseSteps()).
        std::function<void(const Controls &controls)> updateSteps;
    };

    // `drill` is the frame's drill table; it outlives the page.
    BrowsePage(Services &services, Query &drill, const Builders &builders, Hooks hooks, QWidget *parent = nullptr);

    DrillGrid *grid() const { return m_grid; }

    // The module changes page: no word, no meaning.
    void reset();
    // This page opens: the grid shows the drill.
    void open();
    // Another page opens: the grid lets go of the drill.
    void leave();
    // The lesson is being loaded: the place shows the first of `total`.
    void showLoading(int total);
    // The lesson was loaded with this page shown: the current word, the
    // place and the buttons of a stopped cycle.
    void present();
    // The current word changed: the word, its part of speech and meaning,
    // the place and the steps.
    void showWord();
    // The frame's speaking cycle starts: "播 放" and the steps give way to
    // "停 止".
    void showCycleRunning();
    // The speaking cycle stopped: "播放" and the steps back, "停 止" off.
    void showCycleStopped();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void moveBy(int step);
    void gridClicked(int recNo);
    void mirrorToFullScreen();
    // The keyboard to the full-screen display when it is up, else to the grid.
    void focusDisplay();

    Services &m_services;
    Query &m_drill;
    Hooks m_hooks;

    DrillGrid *m_grid = nullptr;
    QLabel *m_wordLabel = nullptr;
    QLabel *m_meaningLabel = nullptr;
    HanjaLine *m_hanjaLine = nullptr;
    Controls m_controls;
    QPushButton *m_saveToLibraryButton = nullptr;

    // The grid row clicked last; a second click on it speaks the word.
    int m_lastClickedRow = 0;
};

} // namespace vezi

#pragma once

#include "media/AutoSpeakCycle.h"
#include "data/LessonMenu.h"

#include <QWidget>
#include <memory>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QTimer;

namespace vezi {

class AutoSpeakController;
class HanjaLine;
class LessonLoadTimer;
class LessonPopupMenu;
class Query;
class Services;

// "迷你窗口": a small borderless strip on top of every window that plays the
// words of one lesson in an endless loop while the main window is hidden.
// Everything is controlled from its pop-up menu, the
// lesson from that menu's "选择课程" sub-menu.  Settings: section MiniWord;
// drill table: WordMiniTemp; playback ends reach it through the playback hub
// under module code 6.  The program's services make the one window on
// first use and keep it.
class MiniWordWindow : public QWidget
{
    Q_OBJECT
public:
    explicit MiniWordWindow(Services &services);
    ~MiniWordWindow() override;

    Query *drill() const { return m_drillQuery; }
    AutoSpeakCycle &cycle();
    QMenu *popupMenu() const { return m_popupMenu; }
    LessonPopupMenu *lessonMenu() const { return m_lessonMenu; }
    LessonNames lesson() const { return m_names; }
    bool muted() const { return m_mute; }
    bool randomOrder() const { return m_randomOrder; }
    bool speaksChinese() const { return m_speakChinese; }

public Q_SLOTS:
    // The timers' handlers (the timers call them; tests may too).
    void loadLesson();
    void speakKorean();
    void speakChinese();
    void speakNextItem();
    void showMenuHint();
    // A lesson clicked in the "选择课程" sub-menu.
    void chooseLesson(const vezi::LessonChoice &choice);

Q_SIGNALS:
    // A finished lesson sub-menu was put into the pop-up menu.
    void lessonMenuAttached();
    // The window closed and handed the lesson player back to the main
    // window (shown again): the "迷你单词" navigation button springs back.
    void hidden();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildUi();
    void buildMenu();
    void formShow();
    void formClose();
    void readState();
    void refreshMenu();
    void showCurrent();
    void clearLabels();
    void popupAt(const QPoint &globalPos);
    void startMenuBuild();
    void attachLessonMenu(const std::shared_ptr<const LessonMenuTree> &tree);
    void stopLessonPlayer();
    void playCurrent(int kind);
    void fillCycleCounts(AutoSpeakCycle &cycle) const;
    bool moveToNextWord();
    bool autoPlay() const;
    void setAutoPlay(bool on);
    void applicationStateChanged(Qt::ApplicationState state);

    // Menu commands.
    void autoPlayClicked();
    void stopClicked();
    void randomOrderClicked();
    void speakChineseClicked();
    void muteClicked();
    void moreRepeatsClicked();
    void fewerRepeatsClicked();
    void longerIntervalClicked();
    void shorterIntervalClicked();
    void returnClicked();

    QFrame *m_panel = nullptr;
    QLabel *m_dragHandle = nullptr;
    QLabel *m_wordLabel = nullptr;
    QLabel *m_meaningLabel = nullptr;
    HanjaLine *m_hanjaLine = nullptr;

    QMenu *m_popupMenu = nullptr;
    QAction *m_autoPlayAction = nullptr;
    QAction *m_stopAction = nullptr;
    QAction *m_randomOrderAction = nullptr;
    QAction *m_speakChineseAction = nullptr;
    QAction *m_muteAction = nullptr;
    QMenu *m_repeatMenu = nullptr;
    QAction *m_moreRepeatsAction = nullptr;
    QAction *m_fewerRepeatsAction = nullptr;
    QAction *m_repeatCountAction = nullptr;
    QMenu *m_intervalMenu = nullptr;
    QAction *m_longerIntervalAction = nullptr;
    QAction *m_shorterIntervalAction = nullptr;
    QAction *m_intervalAction = nullptr;
    QAction *m_returnAction = nullptr;
    LessonPopupMenu *m_lessonMenu = nullptr;

    Services &m_services;
    LessonLoadTimer *m_lessonLoadTimer = nullptr;
    AutoSpeakController *m_autoSpeak = nullptr;
    QTimer *m_hintTimer = nullptr;

    Query *m_drillQuery = nullptr;
    std::unique_ptr<LessonMenuService> m_menuService;

    LessonNames m_names; // the lesson being played
    bool m_speakChinese = true;
    bool m_randomOrder = true;
    bool m_mute = false;
    bool m_shown = false;
    bool m_rebuildPending = false;
    int m_previousCode = 0; // the active module code before the window opened
};

} // namespace vezi

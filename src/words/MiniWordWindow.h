#pragma once

#include "audio/AutoSpeakCycle.h"
#include "lessondata/LessonMenu.h"

#include <QWidget>
#include <memory>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QTimer;

namespace vezi {

class LessonLoadTimer;
class LessonPopupMenu;
class Query;

// "迷你窗口": a small borderless strip on top of every window that plays the
// words of one lesson in an endless loop while the main window is hidden.
// Everything is controlled from its pop-up menu (MiniForm_PopupMenu), the
// lesson from that menu's "选择课程" sub-menu.  Settings: section MiniWord;
// drill table: WordMiniTemp; playback ends reach it through the playback hub
// under module code 6.
class MiniWordWindow : public QWidget
{
    Q_OBJECT
public:
    // The window (made on first use; it goes when the main window goes).
    static MiniWordWindow *instance();
    // The window if it was made, else nullptr.
    static MiniWordWindow *existing();
    ~MiniWordWindow() override;

    Query *drill() const { return ABSQuery_Mini; }
    AutoSpeakCycle &cycle() { return *m_cycle; }
    QMenu *popupMenu() const { return MiniForm_PopupMenu; }
    LessonPopupMenu *lessonMenu() const { return m_lessonMenu; }
    LessonNames lesson() const { return m_names; }
    bool muted() const { return m_mute; }
    bool randomOrder() const { return m_randomOrder; }
    bool speaksChinese() const { return m_speakChinese; }

public Q_SLOTS:
    // The timers' handlers (the timers call them; tests may too).
    void Timer1Timer();
    void AutoSpeakTimer01Timer();
    void AutoSpeakTimer02Timer();
    void AutoSpeakTimer03Timer();
    void Timer_HintTimer();
    // A lesson clicked in the "选择课程" sub-menu.
    void chooseLesson(const vezi::LessonChoice &choice);

Q_SIGNALS:
    // A finished lesson sub-menu was put into the pop-up menu.
    void lessonMenuAttached();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    MiniWordWindow();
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
    void resetCounts();
    bool autoPlay() const;
    void setAutoPlay(bool on);
    void applicationStateChanged(Qt::ApplicationState state);

    // Menu commands.
    void M_AutoPlayClick();
    void M_StopClick();
    void M_RandomOrderClick();
    void M_SpeakChineseClick();
    void M_MuteClick();
    void M_Timers_AddClick();
    void M_Timers_DecClick();
    void M_JGTimer_AddClick();
    void M_JGTimer_DecClick();
    void M_ReturnClick();

    QFrame *MinisPanel = nullptr;
    QLabel *sPanel2 = nullptr;
    QLabel *LearnDisp_Label = nullptr;
    QLabel *ChineseDisp_Label = nullptr;

    QMenu *MiniForm_PopupMenu = nullptr;
    QAction *M_AutoPlay = nullptr;
    QAction *M_Stop = nullptr;
    QAction *M_RandomOrder = nullptr;
    QAction *M_SpeakChinese = nullptr;
    QAction *M_Mute = nullptr;
    QMenu *N5 = nullptr;
    QAction *M_Timers_Add = nullptr;
    QAction *M_Timers_Dec = nullptr;
    QAction *M_Timers = nullptr;
    QMenu *N8 = nullptr;
    QAction *M_JGTimer_Add = nullptr;
    QAction *M_JGTimer_Dec = nullptr;
    QAction *M_JGTimer = nullptr;
    QAction *M_Return = nullptr;
    LessonPopupMenu *m_lessonMenu = nullptr;

    LessonLoadTimer *Timer1 = nullptr;
    QTimer *AutoSpeakTimer01 = nullptr;
    QTimer *AutoSpeakTimer02 = nullptr;
    QTimer *AutoSpeakTimer03 = nullptr;
    QTimer *Timer_Hint = nullptr;

    Query *ABSQuery_Mini = nullptr;
    std::unique_ptr<AutoSpeakCycle> m_cycle;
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

#pragma once

#include "BarFrames.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <array>
#include <memory>

class QLabel;
class QStatusBar;
class QToolButton;

namespace vezi {

class BarFrame;
class FrameBar;
class LessonMenus;
class MainDatabases;
class ModuleHost;
class SkinManager;

// The main window: navigation bar on the right, the work area where the
// module host places the one module frame (or the home page while none is
// open), and the status bar with the study clock, the skin buttons and the
// home, backup and restore buttons.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // The living main window, or nullptr.
    static MainWindow *instance();

    ModuleHost &host() const { return *m_host; }
    // nullptr when the database components could not be made (reported at start).
    MainDatabases *databases() const { return m_databases; }
    FrameBar *frameBar() const { return m_frameBar; }
    // The word and sentence lesson menus.
    LessonMenus *lessonMenus() const { return m_lessonMenus; }
    QWidget *workArea() const { return m_workArea; }
    // The button frame of the open navigation group, or nullptr.
    BarFrame *openGroupFrame() const { return m_openGroupFrame.data(); }
    int pendingHomeButton() const { return m_pendingHome; }
    bool firstPageTipAllowed() const { return m_tipAllowed; }
    bool firstPageTipPending() const { return m_tipPending; }

    // Go home: hides the hint balloon, closes the active module (its clean-up
    // runs), shows the home page and releases the open group's buttons.
    void goHome();
    // Applies a skin variant (0..4) to the whole program; values outside
    // change nothing.  A skin button also stores the variant.
    void applySkinVariant(int variant);

signals:
    // The window is about to close for good (after the learner said Yes):
    // owners of menus built into the main window's popups detach them now.
    void closing();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildNavigation();
    void buildWorkArea();
    void buildStatusBar();
    void buildLessonMenus();
    void restyle();
    void formShow();

    void groupClicked(int group);
    void groupOpened(int group, QWidget *frame);
    void groupClosed(int group);
    void barButtonClicked(int group, int number);
    void openModule(int code);
    void showMiniWindow(int code);
    void homeButtonClicked(int number);
    void buttonClickTimerFired();
    void firstPageTipTimerFired();
    void studyClockTick();
    void showHomePanel();
    void centreHomePanel();
    bool handleKey(QKeyEvent *event);

    ModuleHost *m_host = nullptr;
    MainDatabases *m_databases = nullptr;
    LessonMenus *m_lessonMenus = nullptr;
    SkinManager *m_ownSkin = nullptr;

    FrameBar *m_frameBar = nullptr;
    QWidget *m_workArea = nullptr;
    QWidget *m_homePanel = nullptr;
    QLabel *m_titleLabel = nullptr;
    std::array<QToolButton *, 5> m_homeButtons{};
    QStatusBar *m_statusBar = nullptr;
    QLabel *m_welcomeLabel = nullptr;
    QLabel *m_studyClockLabel = nullptr;
    std::array<QToolButton *, 5> m_skinButtons{};
    QToolButton *m_firstPageButton = nullptr;
    QToolButton *m_backupButton = nullptr;
    QToolButton *m_restoreButton = nullptr;

    QTimer *m_studyClockTimer = nullptr;
    QTimer *m_buttonClickTimer = nullptr;
    QTimer *m_f12Timer = nullptr;
    QTimer *m_firstPageTipTimer = nullptr;

    QPointer<BarFrame> m_openGroupFrame;
    int m_pendingHome = 0;
    bool m_tipAllowed = false;
    bool m_tipPending = true;
    bool m_shownOnce = false;
    bool m_closingForGood = false;
    QElapsedTimer m_startTick;
};

} // namespace vezi

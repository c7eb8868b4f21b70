#pragma once

#include "BarFrames.h"
#include "HelpWindow.h"
#include "SettingsDialog.h"
#include "shell/Services.h"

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
class HelpWindow;
class LessonMenus;
class MainDatabases;
class ModuleHost;
class ProgramServices;
class SettingsDialog;

// The main window: navigation bar on the right, the work area where the
// module host places the one module frame (or the home page while none is
// open), and the status bar with the study clock, the skin buttons and the
// home, backup and restore buttons.  The modules see it as the services'
// Workbench while it lives.
class MainWindow : public QMainWindow, public Workbench
{
    Q_OBJECT
public:
    explicit MainWindow(ProgramServices &services, QWidget *parent = nullptr);
    ~MainWindow() override;

    ProgramServices &services() const { return m_services; }
    ModuleHost &host() const { return *m_host; }
    // nullptr when the database components could not be made (reported at start).
    FrameBar *frameBar() const { return m_frameBar; }
    // The word and sentence lesson menus.
    LessonMenus *lessonMenus() const { return m_lessonMenus; }
    QWidget *workArea() const override { return m_workArea; }
    QString caption() const override { return windowTitle(); }
    LessonPopupMenu *lessonMenu(ItemKind kind) const override;
    LessonPopupMenu *lastBuiltLessonMenu() const override;
    // The help window once made, else nullptr.
    HelpWindow *helpWindow() const { return m_helpWindow.data(); }
    // The settings dialog (SystemSet), made on first use.
    SettingsDialog *settingsDialog();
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
    // The mini word window closed: its bar button springs back up.
    void releaseMiniWindowButton();
    void homeButtonClicked(int number);
    void buttonClickTimerFired();
    void firstPageTipTimerFired();
    void studyClockTick();
    void showHomePanel();
    void centreHomePanel();
    bool handleKey(QKeyEvent *event);

    ProgramServices &m_services;
    ModuleHost *m_host = nullptr;
    LessonMenus *m_lessonMenus = nullptr;
    QPointer<HelpWindow> m_helpWindow;
    QPointer<SettingsDialog> m_settingsDialog;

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

#pragma once

#include "data/LessonMenu.h"

#include <QString>

class QMenu;
class QWidget;

namespace vezi {

class BalloonHint;
class Dialogs;
class IniFile;
class LessonPopupMenu;
class MainDatabases;
class ModuleHost;
class ModuleRegistry;
class PlaybackHub;
class SkinManager;
class SoundPlay;
class SoundRecorder;

// The main window as a module sees it.  Modules never include the window
// itself; the program hands them this.
class Workbench
{
public:
    virtual ~Workbench() = default;

    // The area the module frames fill; dialogs of a module centre over it.
    virtual QWidget *workArea() const = 0;
    // The program window's title, the caption of a module's message boxes.
    virtual QString caption() const = 0;
    // The word or the sentence lesson menu; nullptr while it is not built.
    virtual LessonPopupMenu *lessonMenu(ItemKind kind) const = 0;
    // The lesson menu built last ("选择课程" of the full-screen window), or nullptr.
    virtual LessonPopupMenu *lastBuiltLessonMenu() const = 0;
};

// "浏览记忆全屏", the full-screen display a word or sentence drill mirrors
// its current item to.  Made on first open().
class FullScreenDisplay
{
public:
    virtual ~FullScreenDisplay() = default;

    // Makes the window when needed, covers the screen and takes the focus.
    virtual void open() = 0;
    // Made and visible.
    virtual bool isOpen() const = 0;
    virtual void setTexts(const QString &lesson, const QString &word, const QString &meaning) = 0;
    virtual void setPosition(const QString &text) = 0;
    // "自动播放" off and "停止播放" on while the module's cycle plays.
    virtual void setPlayingMenus(bool playing) = 0;
    virtual void stopPlaying() = 0;
    virtual void takeFocus() = 0;
    // The "保存单词到" menu (the learner's word groups), made on first use.
    virtual QMenu *userWordMenu() = 0;
};

// What the program shares with every module: the settings file, the dialogs,
// the databases, the player and recorder, the playback hub, the skin, the
// balloon hint, the module host and registry, the full-screen display and —
// while a main window runs — the main window.  One object of a derived class
// is built in main() (tests build their own) and handed to each module when
// the host creates it; nothing reaches these through globals.
class Services
{
public:
    virtual ~Services() = default;

    // The settings file and the dialogs the derived class was given.
    IniFile &settings() const;
    Dialogs &dialogs() const;
    // Word_Data, Menu_Data, User_Data, UnFinishedDB, the drills' scratch
    // tables, …
    MainDatabases &databases() const { return *m_databases; }
    SoundPlay &player() const { return *m_player; }
    SoundRecorder &recorder() const { return *m_recorder; }
    PlaybackHub &hub() const { return *m_hub; }
    SkinManager &skin() const { return *m_skin; }
    BalloonHint &hint() const { return *m_hint; }
    ModuleHost &host() const { return *m_host; }
    ModuleRegistry &modules() const { return *m_modules; }
    FullScreenDisplay &fullScreen() const { return *m_fullScreen; }

    // The main window, or nullptr while none runs (a frame made on its own).
    Workbench *workbench() const { return m_workbench; }
    void setWorkbench(Workbench *workbench) { m_workbench = workbench; }
    // The workbench's work area, else fallback.
    QWidget *workArea(QWidget *fallback = nullptr) const;
    // The workbench's title, else "".
    QString caption() const { return m_workbench ? m_workbench->caption() : QString(); }
    // The workbench's lesson menu of kind, else nullptr.
    LessonPopupMenu *lessonMenu(ItemKind kind) const
    {
        return m_workbench ? m_workbench->lessonMenu(kind) : nullptr;
    }

protected:
    IniFile *m_settings = nullptr;
    Dialogs *m_dialogs = nullptr;
    MainDatabases *m_databases = nullptr;
    SoundPlay *m_player = nullptr;
    SoundRecorder *m_recorder = nullptr;
    PlaybackHub *m_hub = nullptr;
    SkinManager *m_skin = nullptr;
    BalloonHint *m_hint = nullptr;
    ModuleHost *m_host = nullptr;
    ModuleRegistry *m_modules = nullptr;
    FullScreenDisplay *m_fullScreen = nullptr;
    Workbench *m_workbench = nullptr;
};

} // namespace vezi

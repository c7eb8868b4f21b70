#pragma once

#include "ModuleFrame.h"
#include "ModuleRegistry.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSet>
#include <QStringList>
#include <atomic>

class QWidget;

namespace vezi {

class IniFile;
class ModuleFrame;
class Services;

// The module frames' component names, as the shared routines compare them.
QStringList moduleFrameNames();

// Position of name in names, −1 when absent (exact, case-sensitive).
int findName(const QString &name, const QStringList &names);

// Where a frame goes in a work area of the given size: the letter and syllable
// charts get 804 × 626 pixels, centred, when the work area is wider than 814
// and higher than 636; every other frame (and those two in a smaller area)
// fills the work area less 5 pixels on each side.
QRect frameBounds(const QString &frameName, const QSize &workArea);

// The module host: keeps the one module frame alive in the work area and the
// shared state every module reads (active frame, active module code, active
// group, auto-play flag, shared playback speed, start-up hint counter, menus
// ready, lesson selection).  The program's services own one; modules reach it
// through Services::host().
class ModuleHost : public QObject
{
    Q_OBJECT
public:
    // services: handed to every frame the host makes; its registry says
    // which frame a code opens.
    explicit ModuleHost(Services &services, QObject *parent = nullptr);
    ~ModuleHost() override;

    void setWorkArea(QWidget *workArea);
    QWidget *workArea() const { return m_workArea.data(); }
    // Length of the fade-in of a newly placed frame (0: none).
    void setFadeDuration(int ms) { m_fadeMs = ms; }

    // Opens the frame module registered under code: closes the active frame
    // (its clean-up runs), creates the new frame, places it, calls its start
    // routine and then sets the active module code.  A code without a
    // registered frame module changes nothing and returns nullptr.
    ModuleFrame *openModule(int code);
    // Closes the active frame (clean-up, code 0, destroyed).  False when none.
    bool closeActiveFrame();
    // Closes the frame being replaced, if a switch left one.
    bool closePreviousFrame();
    // Applies the bounds rule to the active frame again (work-area resize).
    void relayout();

    ModuleFrame *activeFrame() const { return m_active.data(); }
    ModuleFrame *previousFrame() const { return m_previous.data(); }
    QString activeFrameName() const;
    // findName of the active frame's name in names.
    int activeFrameIndex(const QStringList &names) const;

    int activeModuleCode() const { return m_code; }
    void setActiveModuleCode(int code);
    int activeGroup() const { return m_group; }
    void setActiveGroup(int group) { m_group = group; }

    bool autoPlay() const { return m_autoPlay; }
    void setAutoPlay(bool on) { m_autoPlay = on; }
    // Tempo change of lesson playback in percent (−50..+50).
    int playbackSpeed() const { return m_speed; }
    void setPlaybackSpeed(int percent);
    // Reads SystemSet/Tempo into the shared playback speed.
    void loadPlaybackSpeed();

    // SystemSet/Hint_TS as read at start; modules show their first-use hints
    // while it is above 0.
    int hintCounter() const { return m_hintCounter; }
    void setHintCounter(int value) { m_hintCounter = value; }
    bool showsHints() const { return m_hintCounter > 0; }

    // Lesson-menu builds bracket themselves with begin/end (from any thread);
    // menus are ready while no build runs.
    bool menusReady() const { return m_buildsRunning.load() == 0; }
    void beginMenuBuild() { ++m_buildsRunning; }
    void endMenuBuild();


signals:
    // The new frame has its bounds and parent; it is about to be shown.
    void framePlaced(vezi::ModuleFrame *frame);
    void aboutToStart(vezi::ModuleFrame *frame, int group);
    // Its start routine returned; the active module code is not yet set.
    void started(vezi::ModuleFrame *frame, int group);
    void activeModuleCodeChanged(int code);
    // A frame was cleaned up and is about to be destroyed.
    void frameClosing(vezi::ModuleFrame *frame);
    // A frame closed while no lesson-menu build ran: release the shared
    // catalogue tables and disconnect the shared databases.
    void releaseSharedData();

private:
    bool closeFrame(QPointer<ModuleFrame> &ref);
    void placeFrame(ModuleFrame *frame);
    void fadeIn(ModuleFrame *frame);

    Services &m_services;
    QPointer<QWidget> m_workArea;
    QPointer<ModuleFrame> m_active;
    QPointer<ModuleFrame> m_previous;
    int m_code = ModuleCode::None;
    int m_group = 0;
    bool m_autoPlay = false;
    int m_speed = 0;
    int m_hintCounter = 0;
    int m_fadeMs = 100;
    std::atomic<int> m_buildsRunning{0};
    QSet<ModuleFrame *> m_closing;
};

} // namespace vezi

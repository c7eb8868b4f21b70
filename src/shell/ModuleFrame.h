#pragma once

#include "core/Dialogs.h"

#include <QFrame>

class QKeyEvent;

namespace vezi {

class Services;
class SkinManager;

// Base of every learning module shown in the main window's work area.  The
// module host creates the frame, places it, calls start() once, and later
// calls cleanUp() before it destroys the frame (module switch, home page,
// settings group, program close).  A frame never destroys itself.
//
// The host sets the active module code only after start() returns, so start()
// always sees code 0.  Do not ask the host to close the frame from inside one
// of the frame's own handlers; post it (QTimer::singleShot(0, ...)) instead.
class ModuleFrame : public QFrame
{
    Q_OBJECT
public:
    ModuleFrame(Services &services, QWidget *parent = nullptr);
    ~ModuleFrame() override;

    // What the program shares with its modules (player, settings, host, …).
    Services &services() const { return m_services; }

    // The module's start routine: read its settings, open its data, fill its
    // controls.  Called once, right after the frame is placed.
    virtual void start() = 0;
    // The module's clean-up before destruction: save-on-close, close its
    // queries, stop its sounds.  Called once, with the active module code
    // already 0.
    virtual void cleanUp() {}
    // Keys the main window sees before any control (Enter, Space, arrows);
    // return true when the frame acted on the key.
    virtual bool hostKey(QKeyEvent *event);
    // The skin changed: recolour displays that do not follow the palette
    // (waveforms, spectra, side panels).
    virtual void applySkin(const SkinManager &skin);

protected:
    // The program's usual message (caption "提示") through the services'
    // dialogs.
    void showHint(const QString &text, Dialogs::Icon icon = Dialogs::Icon::Information) const;

private:
    Services &m_services;
};

} // namespace vezi

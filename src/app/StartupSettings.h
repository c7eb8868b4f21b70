#pragma once

#include <Qt>
#include <optional>

namespace vezi {

class IniFile;

// The settings the main window reads and counts down at start, and the stored
// window state.  All live in section SystemSet.
namespace StartupSettings {

// Hint_TS (default 0) as read; a value above 0 is written back less 1, so a
// value of n gives n starts with first-use hints.
int takeHintCounter(IniFile &ini);
// FirstPageTS (default 0): above 0 allows the first-page tip in this run and
// is written back less 1.
bool takeFirstPageTip(IniFile &ini);
// FirstRun (default true): true once, then written false.
bool takeFirstRun(IniFile &ini);

// MyFormState: 0 → normal, 1 → maximised; anything else leaves the window as
// it is (nullopt).
std::optional<Qt::WindowState> storedWindowState(const IniFile &ini);
// Writes 0 for a normal window and 1 for a maximised one; a minimised window
// writes nothing.  Returns whether it wrote.
bool writeWindowState(IniFile &ini, Qt::WindowStates state);

// SkinColor (default 0).
int storedSkin(const IniFile &ini);
bool writeSkin(IniFile &ini, int variant);

} // namespace StartupSettings
} // namespace vezi

/*
 * Thin wrappers over SystemSettings keys. The take… functions read a start-up counter or flag and
 * write it down in the same call, so each start consumes one step. The rest read and write the
 * window state and skin.
 */
#include "StartupSettings.h"

#include "core/IniFile.h"
#include "core/SystemSettings.h"

namespace vezi::StartupSettings {

int takeHintCounter(IniFile &ini)
{
    // The value is returned as it was read. Example: 2 returns 2 and stores 1, the next start
    // returns 1 and stores 0, and later starts return 0 without writing.
    const int value = SystemSettings::HintCountdown.read(ini);
    if (value > 0)
        SystemSettings::HintCountdown.write(ini, value - 1);
    return value;
}

bool takeFirstPageTip(IniFile &ini)
{
    const int value = SystemSettings::FirstPageCountdown.read(ini);
    if (value <= 0)
        return false;
    SystemSettings::FirstPageCountdown.write(ini, value - 1);
    return true;
}

bool takeFirstRun(IniFile &ini)
{
    if (!SystemSettings::FirstRun.read(ini))
        return false;
    SystemSettings::FirstRun.write(ini, false);
    return true;
}

std::optional<Qt::WindowState> storedWindowState(const IniFile &ini)
{
    switch (SystemSettings::WindowState.read(ini)) {
    case 0: return Qt::WindowNoState;
    case 1: return Qt::WindowMaximized;
    default: return std::nullopt;
    }
}

bool writeWindowState(IniFile &ini, Qt::WindowStates state)
{
    if (state & Qt::WindowMinimized)
        return false;
    // Full screen is stored as maximised, so it is restored as a maximised window.
    SystemSettings::WindowState.write(ini, (state & (Qt::WindowMaximized | Qt::WindowFullScreen)) ? 1 : 0);
    return true;
}

int storedSkin(const IniFile &ini)
{
    return SystemSettings::SkinVariant.read(ini);
}

bool writeSkin(IniFile &ini, int variant)
{
    return SystemSettings::SkinVariant.write(ini, variant);
}

} // namespace vezi::StartupSettings

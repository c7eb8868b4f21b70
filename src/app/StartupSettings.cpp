#include "StartupSettings.h"

#include "core/IniFile.h"

namespace vezi::StartupSettings {

namespace {
const QString kSection = QStringLiteral("SystemSet");
}

int takeHintCounter(IniFile &ini)
{
    const int value = ini.readInteger(kSection, QStringLiteral("Hint_TS"), 0);
    if (value > 0)
        ini.writeInteger(kSection, QStringLiteral("Hint_TS"), value - 1);
    return value;
}

bool takeFirstPageTip(IniFile &ini)
{
    const int value = ini.readInteger(kSection, QStringLiteral("FirstPageTS"), 0);
    if (value <= 0)
        return false;
    ini.writeInteger(kSection, QStringLiteral("FirstPageTS"), value - 1);
    return true;
}

bool takeFirstRun(IniFile &ini)
{
    if (!ini.readBool(kSection, QStringLiteral("FirstRun"), true))
        return false;
    ini.writeBool(kSection, QStringLiteral("FirstRun"), false);
    return true;
}

std::optional<Qt::WindowState> storedWindowState(const IniFile &ini)
{
    switch (ini.readInteger(kSection, QStringLiteral("MyFormState"), 0)) {
    case 0: return Qt::WindowNoState;
    case 1: return Qt::WindowMaximized;
    default: return std::nullopt;
    }
}

bool writeWindowState(IniFile &ini, Qt::WindowStates state)
{
    if (state & Qt::WindowMinimized)
        return false;
    ini.writeInteger(kSection, QStringLiteral("MyFormState"),
                     (state & (Qt::WindowMaximized | Qt::WindowFullScreen)) ? 1 : 0);
    return true;
}

int storedSkin(const IniFile &ini)
{
    return ini.readInteger(kSection, QStringLiteral("SkinColor"), 0);
}

bool writeSkin(IniFile &ini, int variant)
{
    return ini.writeInteger(kSection, QStringLiteral("SkinColor"), variant);
}

} // namespace vezi::StartupSettings

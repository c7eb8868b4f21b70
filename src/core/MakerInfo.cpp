/*
 * Gives the makers' fixed name, and reads the web site and support mail from the settings with
 * surrounding blanks trimmed.
 */
#include "MakerInfo.h"

#include "SystemSettings.h"

namespace vezi::MakerInfo {

QString name()
{
    return QStringLiteral("vezi 开发组");
}

QString webSite(const IniFile &settings)
{
    return SystemSettings::HomePage.read(settings).trimmed();
}

QString supportMail(const IniFile &settings)
{
    return SystemSettings::SupportMail.read(settings).trimmed();
}

} // namespace vezi::MakerInfo

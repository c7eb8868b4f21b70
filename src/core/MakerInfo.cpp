#include "MakerInfo.h"

#include "core/IniFile.h"

namespace vezi::MakerInfo {

namespace {
QString setting(const IniFile &settings, const char *key)
{
    return settings.readString(QStringLiteral("SystemSet"), QString::fromLatin1(key), QString()).trimmed();
}
} // namespace

QString name()
{
    return QStringLiteral("vezi 开发组");
}

QString webSite(const IniFile &settings)
{
    return setting(settings, "HomePage");
}

QString supportMail(const IniFile &settings)
{
    return setting(settings, "SupportMail");
}

QString webSite()
{
    return webSite(IniFile::shared());
}

QString supportMail()
{
    return supportMail(IniFile::shared());
}

} // namespace vezi::MakerInfo

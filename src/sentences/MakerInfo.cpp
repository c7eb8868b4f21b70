/*
 * Gives the maker credits: a fixed group name, plus a web site and support mail read from the
 * shared settings.
 */
#include "MakerInfo.h"

#include "core/IniFile.h"

namespace vezi::MakerInfo {

namespace {
QString setting(const char *key)
{
    // A missing key reads as an empty string. Surrounding whitespace is trimmed.
    return IniFile::shared().readString(QStringLiteral("SystemSet"), QString::fromLatin1(key), QString()).trimmed();
}
} // namespace

QString name()
{
    return QStringLiteral("vezi 开发组");
}

QString webSite()
{
    return setting("HomePage");
}

QString supportMail()
{
    return setting("SupportMail");
}

} // namespace vezi::MakerInfo

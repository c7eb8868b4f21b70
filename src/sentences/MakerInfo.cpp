#include "MakerInfo.h"

#include "app/ShellText.h"
#include "core/IniFile.h"

namespace vezi::MakerInfo {

namespace {
QString setting(const char *key, const char *defaultValue)
{
    const QString value = IniFile::shared().readString(QStringLiteral("SystemSet"), QString::fromLatin1(key),
                                                       QString::fromLatin1(defaultValue));
    return value.trimmed().isEmpty() ? QString::fromLatin1(defaultValue) : value.trimmed();
}
} // namespace

QString name()
{
    return QStringLiteral("vezi 开发组");
}

QString webSite()
{
    return setting("HomePage", Product::WebSite);
}

QString supportMail()
{
    return setting("SupportMail", Product::SupportMail);
}

} // namespace vezi::MakerInfo

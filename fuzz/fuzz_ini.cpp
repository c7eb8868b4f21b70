// The settings reader: any bytes as Config.ini, then reads of every kind and
// one write, which must leave a file that reads back the written value.
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include "core/IniFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Config.ini"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            __builtin_trap();
        f.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    vezi::IniFile ini(path);
    (void)ini.readInteger(QStringLiteral("WordSteno"), QStringLiteral("JGTime"), 2);
    (void)ini.readInteger(QStringLiteral("WordSteno"), QStringLiteral("JGTime"), 2, 0, 60);
    (void)ini.readBool(QStringLiteral("SystemSet"), QStringLiteral("FirstRun"), true);
    (void)ini.readString(QStringLiteral("DataKeys"), QStringLiteral("Word"), QString());
    if (!ini.writeInteger(QStringLiteral("SystemSet"), QStringLiteral("SkinColor"), 4))
        __builtin_trap();
    vezi::IniFile again(path);
    if (again.readInteger(QStringLiteral("SystemSet"), QStringLiteral("SkinColor"), 0) != 4)
        __builtin_trap();
    return 0;
}

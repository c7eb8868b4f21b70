// The .xls reader (FreeXL reads from a file, so the data goes through one).
#include "FuzzCommon.h"

#include <QFile>
#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f.xls"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    try {
        auto book = vezi::openXls(path);
        readAll(*book);
    } catch (const vezi::SpreadsheetError &) {
    }
    return 0;
}

// The CSV / TSV reader; the first byte picks the separator.
#include "FuzzCommon.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const QChar separator = data[0] & 1 ? QChar(u'\t') : QChar(u',');
    try {
        auto book = vezi::openDelimited(QByteArray(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1)),
                                        separator, QStringLiteral("s"));
        readAll(*book);
    } catch (const vezi::SpreadsheetError &) {
    }
    return 0;
}

// The whole .xlsx reader on arbitrary bytes (seeds: make_seeds).
#include "FuzzCommon.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    try {
        auto book = vezi::openXlsx(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
        readAll(*book);
    } catch (const vezi::SpreadsheetError &) {
    }
    return 0;
}

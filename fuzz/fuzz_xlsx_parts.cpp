// The XML side of the .xlsx reader: a valid archive whose one part (chosen by
// the first byte) holds the fuzz data, so the fuzzer works on the XML rather
// than on the zip layer.
#include "FuzzCommon.h"
#include "XlsxFixture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    static const QList<QPair<QString, QByteArray>> base = vezi::test::xlsxEntries(
        {vezi::test::XlsxSheet{QStringLiteral("S"), {{"a", "#n:1", "#b:1"}, {"#i:b", "c"}}, {}},
         vezi::test::XlsxSheet{QStringLiteral("T"), {{"d"}}, {}}});
    auto entries = base;
    const int part = data[0] % entries.size();
    entries[part].second = QByteArray(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    try {
        auto book = vezi::openXlsx(vezi::test::zipEntries(entries));
        readAll(*book);
    } catch (const vezi::SpreadsheetError &) {
    }
    return 0;
}

// The text-field cipher: any text as a stored field.  Deciphering must not
// crash, and what it gives must survive a round trip through the cipher.
#include "data/Cipher.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const qsizetype keyLength = data[0] % 16;
    const qsizetype offset = 1 + keyLength;
    if (qsizetype(size) < offset)
        return 0;
    const QByteArray key(reinterpret_cast<const char *>(data + 1), keyLength);
    const QString stored = QString::fromUtf8(reinterpret_cast<const char *>(data + offset), qsizetype(size) - offset);

    const QByteArray plain = vezi::Cipher::decipherHex(stored, key);
    if (plain.contains('\0'))
        __builtin_trap(); // cut at the first zero byte
    if (!plain.isEmpty() && vezi::Cipher::decipherHex(vezi::Cipher::encipherHex(plain, key), key) != plain)
        __builtin_trap();
    for (auto page : {vezi::Cipher::CodePage::Korean, vezi::Cipher::CodePage::Chinese})
        (void)vezi::Cipher::decipherText(stored, page, key);
    return 0;
}

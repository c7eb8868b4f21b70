/*
 * Implements the lesson text-field cipher with Nettle's DES, and the code-page conversion with
 * iconv. To store a field, encipherText converts the text to code-page bytes, zero-pads them to
 * whole blocks, encrypts each block and writes hex. decipherText undoes the same steps in reverse
 * order. Conversion descriptors are opened lazily, one per thread, code page and direction, and
 * are reset to their initial state before each use.
 */
#include "Cipher.h"

#include <QList>

#include <nettle/des.h>

#include <array>
#include <cerrno>
#include <iconv.h>

namespace vezi::Cipher {

namespace {
constexpr int kBlock = 8;

struct DesKey
{
    des_ctx ctx{};
    explicit DesKey(const QByteArray &keyString)
    {
        const QByteArray block = keyBlock(keyString);
        // Nettle reports weak keys but still schedules them; the cipher must
        // work for whatever key block a key string folds into.
        des_set_key(&ctx, reinterpret_cast<const uint8_t *>(block.constData()));
    }
};

// Returns -1 for any character that is not a hex digit, which makes decipherHex give up.
int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'a' && u <= 'f') return u - 'a' + 10;
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    return -1;
}

const char *iconvName(CodePage page)
{
    return page == CodePage::Korean ? "CP949" : "CP936";
}

// Opening a conversion loads glibc's code-page module, which costs
// milliseconds; every thread keeps its conversions open instead (a
// conversion may not be shared between threads).
class Converters
{
public:
    ~Converters()
    {
        for (iconv_t cd : m_open)
            if (cd != iconv_t(-1))
                iconv_close(cd);
    }
    // direction 0: UTF-32LE -> code page; 1: code page -> UTF-8.
    iconv_t get(CodePage page, int direction)
    {
        // Slots 0 and 1 hold the two Korean directions and slots 2 and 3 the two Chinese ones.
        iconv_t &cd = m_open[(page == CodePage::Korean ? 0 : 2) + direction];
        if (cd == iconv_t(-1)) {
            cd = direction == 0 ? iconv_open(iconvName(page), "UTF-32LE")
                                : iconv_open("UTF-8", iconvName(page));
        }
        // The reset clears any shift state left by an earlier conversion that stopped on an error.
        iconv(cd, nullptr, nullptr, nullptr, nullptr); // initial shift state
        return cd;
    }

private:
    std::array<iconv_t, 4> m_open{iconv_t(-1), iconv_t(-1), iconv_t(-1), iconv_t(-1)};
};

iconv_t converter(CodePage page, int direction)
{
    // Each thread opens its own descriptors, and the Converters destructor closes them when that
    // thread ends.
    thread_local Converters converters;
    return converters.get(page, direction);
}
} // namespace

QByteArray keyBlock(const QByteArray &keyString)
{
    // Example: with "ABCDEFGHI", 'A' through 'G' fill bytes 1 to 7, 'H' goes to byte 0, and 'I'
    // wraps round to byte 1 again, giving 0x41 + 0x49 = 0x8A. The sums wrap modulo 256.
    std::array<unsigned char, kBlock> block{};
    for (qsizetype i = 0; i < keyString.size(); ++i)
        block[(i + 1) % kBlock] = static_cast<unsigned char>(block[(i + 1) % kBlock]
                                                             + static_cast<unsigned char>(keyString[i]));
    return QByteArray(reinterpret_cast<const char *>(block.data()), kBlock);
}

QByteArray decipherHex(const QString &cipherText, const QByteArray &keyString)
{
    if (cipherText.isEmpty())
        return {};
    QByteArray bytes;
    bytes.reserve(cipherText.size() / 2 + kBlock);
    for (qsizetype i = 0; i < cipherText.size(); i += 2) {
        const int hi = hexValue(cipherText[i]);
        if (hi < 0)
            return {};
        // Example: "ABC" gives the bytes 0xAB and 0x0C, which are then zero-filled to one block.
        if (i + 1 < cipherText.size()) {
            const int lo = hexValue(cipherText[i + 1]);
            if (lo < 0)
                return {};
            bytes.append(char(hi * 16 + lo));
        } else {
            bytes.append(char(hi)); // a lone last digit is a byte by itself
        }
    }
    if (bytes.size() % kBlock)
        bytes.append(QByteArray(kBlock - bytes.size() % kBlock, '\0'));

    DesKey key(keyString);
    QByteArray plain(bytes.size(), '\0');
    // Nettle's DES functions take a whole number of 8-byte blocks, and each block is deciphered
    // independently.
    des_decrypt(&key.ctx, size_t(bytes.size()), reinterpret_cast<uint8_t *>(plain.data()),
                reinterpret_cast<const uint8_t *>(bytes.constData()));
    // The cut removes the zero fill. Any zero byte inside the plain text also ends the result
    // there.
    const qsizetype zero = plain.indexOf('\0');
    return zero < 0 ? plain : plain.left(zero);
}

QString encipherHex(const QByteArray &plain, const QByteArray &keyString)
{
    QByteArray padded = plain;
    const qsizetype rest = padded.size() % kBlock;
    // Empty input becomes a single block of zeros, so the hex text is never empty; it then has 16
    // digits.
    if (padded.isEmpty() || rest)
        padded.append(QByteArray(padded.isEmpty() ? kBlock : kBlock - rest, '\0'));
    DesKey key(keyString);
    QByteArray out(padded.size(), '\0');
    des_encrypt(&key.ctx, size_t(padded.size()), reinterpret_cast<uint8_t *>(out.data()),
                reinterpret_cast<const uint8_t *>(padded.constData()));
    return QString::fromLatin1(out.toHex().toUpper());
}

QByteArray toCodePage(const QString &text, CodePage page)
{
    if (text.isEmpty())
        return {};
    iconv_t cd = converter(page, 0);
    // When the code page cannot be opened, the text is reduced to Latin-1 instead.
    if (cd == iconv_t(-1))
        return text.toLatin1();
    const QList<uint> ucs = text.toUcs4();
    QByteArray out;
    out.reserve(text.size() * 2);
    char buffer[16];
    // Each code point is converted alone, as four little-endian bytes, so a character with no form
    // costs only itself and becomes '?'.
    for (uint cp : ucs) {
        char in[4] = {char(cp & 0xff), char((cp >> 8) & 0xff), char((cp >> 16) & 0xff),
                      char((cp >> 24) & 0xff)};
        char *inPtr = in;
        size_t inLeft = sizeof in;
        char *outPtr = buffer;
        size_t outLeft = sizeof buffer;
        if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == size_t(-1)) {
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            out.append('?');
        } else {
            out.append(buffer, qsizetype(sizeof buffer - outLeft));
        }
    }
    return out;
}

QString missingCharacters(const QString &text, CodePage page)
{
    QString missing;
    QList<uint> seen;
    for (uint cp : text.toUcs4()) {
        // '?' itself is skipped because it converts to "?" and would look like a missing
        // character.
        if (cp == '?' || seen.contains(cp))
            continue;
        seen.append(cp);
        const QString one = QString::fromUcs4(reinterpret_cast<const char32_t *>(&cp), 1);
        if (toCodePage(one, page) == QByteArrayLiteral("?"))
            missing += one;
    }
    return missing;
}

QString fromCodePage(const QByteArray &bytes, CodePage page)
{
    if (bytes.isEmpty())
        return {};
    iconv_t cd = converter(page, 1);
    if (cd == iconv_t(-1))
        return QString::fromLatin1(bytes);
    QByteArray out;
    out.reserve(bytes.size() * 2);
    // The bytes are copied because iconv takes a non-const input pointer.
    QByteArray in = bytes;
    char *inPtr = in.data();
    size_t inLeft = size_t(in.size());
    char buffer[256];
    while (inLeft > 0) {
        char *outPtr = buffer;
        size_t outLeft = sizeof buffer;
        const size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        out.append(buffer, qsizetype(sizeof buffer - outLeft));
        if (r == size_t(-1)) {
            // E2BIG only means the buffer is full; its contents were appended above, so the loop
            // continues with fresh room.
            if (errno == E2BIG)
                continue;
            // An invalid or truncated sequence: show "?" and skip one byte
            // (iconv may already have taken the last one).
            out.append('?');
            if (inLeft > 0) {
                ++inPtr;
                --inLeft;
            }
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    // The conversion output is UTF-8, so it is decoded as UTF-8 here.
    return QString::fromUtf8(out);
}

QString encipherText(const QString &text, CodePage page, const QByteArray &fieldKey)
{
    return encipherHex(toCodePage(text, page), fieldKey);
}

QString decipherText(const QString &stored, CodePage page, const QByteArray &fieldKey)
{
    // The stored hex is deciphered first and then read in the code page, reversing the order used
    // by encipherText.
    return fromCodePage(decipherHex(stored, fieldKey), page);
}

} // namespace vezi::Cipher

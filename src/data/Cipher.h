#pragma once

#include <QByteArray>
#include <QString>

namespace vezi {

// The text-field cipher of the lesson data: DES in electronic code book mode,
// key block folded from a key string, zero padding, hexadecimal text.
namespace Cipher {

// The 8-byte DES key built from a key string: byte i (1-based) of the string
// is added, modulo 256, to block byte (i mod 8).
QByteArray keyBlock(const QByteArray &keyString);

// Reads hex digit pairs (a lone last digit forms a byte by itself), decrypts
// each 8-byte block (the last one zero-filled) and cuts before the first zero
// byte.  An empty text or a character that is no hex digit gives an empty result.
QByteArray decipherHex(const QString &cipherText, const QByteArray &keyString);

// Zero-fills the bytes to whole 8-byte blocks (empty input: one block of
// zeros), encrypts each block and writes upper-case hex digits.
QString encipherHex(const QByteArray &plain, const QByteArray &keyString);

enum class CodePage { Korean = 949, Chinese = 936 };

// Text <-> bytes of a code page.  A character without a form becomes "?".
QByteArray toCodePage(const QString &text, CodePage page);
QString fromCodePage(const QByteArray &bytes, CodePage page);
// The characters of text that have no form in the code page (so they would
// come back as "?"), each once, in the order they first appear.
QString missingCharacters(const QString &text, CodePage page);

// The stored form of a text field and back.
QString encipherText(const QString &text, CodePage page, const QByteArray &fieldKey);
QString decipherText(const QString &stored, CodePage page, const QByteArray &fieldKey);

} // namespace Cipher
} // namespace vezi

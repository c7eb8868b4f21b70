/*
 * Each secret is rebuilt on every call: derive reads a cipher text and a key string from the
 * DataKeys section, falling back to the compiled values for any key that is absent. It then
 * deciphers the hex text with the key string's UTF-8 bytes. The four public functions differ only
 * in the pair they hand to derive, so all four share one settings section and one deciphering
 * path.
 */
#include "Secrets.h"

#include "Cipher.h"
#include "core/IniFile.h"

namespace vezi::Secrets {

namespace {
const QString kSection = QStringLiteral("DataKeys");

// Names the two settings keys of one secret together with the compiled values used when those keys
// are missing from the settings.
struct Pair
{
    const char *cipherKey;  // settings key of the cipher text
    const char *keyKey;     // settings key of the key string
    const char *cipherText; // built-in cipher text
    const char *keyString;  // built-in key string
};

// Built-in values; they match the data files the build produces.
constexpr Pair kDatabase{"DatabaseCipher", "DatabaseKey",
                         "3AFF5319A0F61B1D031CDBF391C015E672C2FD0402D797D86E930E4CE827CE24",
                         "vezi:data-files/2026+Hangul.Keys"};
constexpr Pair kCuTable{"CuTableCipher", "CuTableKey",
                        "96BF6D698037FA045758BD17DB812BACAA3918A3F16909B8",
                        "vezi:cu-table/APPK"};
constexpr Pair kWordField{"WordFieldCipher", "WordFieldKey",
                          "0B02A5277EAB025BC9DDE21E28C58790C7390CC5FE6E33A11120404D191606C4",
                          "vezi:word-field/2026#Hg.Study!"};
constexpr Pair kSentenceField{"SentenceFieldCipher", "SentenceFieldKey",
                              "3518EFAA1B53605AEB5552DE07433B4605340D94AF12FD2597D5A76DC25708E4",
                              "vezi:sentence-fld/2026#Gr!!"};

// The cipher text and the key string are looked up independently, so a settings file that
// overrides only one of them is combined with the other's built-in value.
QByteArray derive(const IniFile &settings, const Pair &pair)
{
    const QString cipherText = settings.readString(kSection, QString::fromLatin1(pair.cipherKey),
                                                   QString::fromLatin1(pair.cipherText));
    const QString keyString = settings.readString(kSection, QString::fromLatin1(pair.keyKey),
                                                  QString::fromLatin1(pair.keyString));
    return Cipher::decipherHex(cipherText, keyString.toUtf8());
}
} // namespace

QByteArray databasePassword(const IniFile &settings) { return derive(settings, kDatabase); }
QByteArray cuTablePassword(const IniFile &settings) { return derive(settings, kCuTable); }
QByteArray wordFieldKey(const IniFile &settings) { return derive(settings, kWordField); }
QByteArray sentenceFieldKey(const IniFile &settings) { return derive(settings, kSentenceField); }

} // namespace vezi::Secrets

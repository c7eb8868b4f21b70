/*
 * Wraps Cipher's text functions with one field key fixed at construction. The Korean code page is
 * used for the text column and the Chinese code page for the meaning column, in both directions.
 */
#include "ItemCipher.h"

#include "Cipher.h"
#include "Secrets.h"

namespace vezi {

// The word field key is chosen for ItemKind::Word and the sentence field key for the other kind.
ItemCipher::ItemCipher(const IniFile &settings, ItemKind kind)
    : m_key(kind == ItemKind::Word ? Secrets::wordFieldKey(settings) : Secrets::sentenceFieldKey(settings))
{
}

QString ItemCipher::text(const QString &stored) const
{
    return Cipher::decipherText(stored, Cipher::CodePage::Korean, m_key);
}

QString ItemCipher::meaning(const QString &stored) const
{
    return Cipher::decipherText(stored, Cipher::CodePage::Chinese, m_key);
}

QString ItemCipher::storedText(const QString &text) const
{
    return Cipher::encipherText(text, Cipher::CodePage::Korean, m_key);
}

QString ItemCipher::storedMeaning(const QString &meaning) const
{
    return Cipher::encipherText(meaning, Cipher::CodePage::Chinese, m_key);
}

} // namespace vezi

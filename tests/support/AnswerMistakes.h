#pragma once

#include "core/HangulSyllable.h"

#include <QString>

namespace vezi::test {

// The text with the vowel of its first Hangul syllable changed (ㅏ becomes
// ㅓ, any other vowel ㅏ): the typing mistake the answer feedback explains.
// Empty when the text has no Hangul syllable.
inline QString withVowelChanged(const QString &text)
{
    QList<uint> chars = text.toUcs4();
    for (uint &c : chars) {
        if (const auto h = HangulSyllable::decompose(c)) {
            c = HangulSyllable::compose(h->initialIndex, h->vowelIndex == 0 ? 4 : 0, h->finalIndex);
            return QString::fromUcs4(reinterpret_cast<const char32_t *>(chars.constData()), chars.size());
        }
    }
    return QString();
}

} // namespace vezi::test

#pragma once

#include "core/HangulSyllable.h"

#include <QString>

namespace vezi::test {

// The keys a learner presses on a Latin keyboard, 2-set layout, to type
// `text`: each Hangul syllable as its jamo's keys (compound vowels and
// double finals as two keys, doubled consonants shifted), anything else as
// itself.
inline QString twoSetKeys(const QString &text)
{
    static const char *const initials[19] = {"r", "R", "s", "e", "E", "f", "a", "q", "Q", "t",
                                             "T", "d", "w", "W", "c", "z", "x", "v", "g"};
    static const char *const vowels[21] = {"k",  "o",  "i", "O", "j",  "p",  "u",  "P", "h", "hk", "ho",
                                           "hl", "y",  "n", "nj", "np", "nl", "b",  "m", "ml", "l"};
    static const char *const finals[28] = {"",  "r",  "R",  "rt", "s", "sw", "sg", "e", "f", "fr",
                                           "fa", "fq", "ft", "fx", "fv", "fg", "a", "q", "qt", "t",
                                           "T", "d",  "w",  "c",  "z", "x",  "v", "g"};
    QString keys;
    for (char32_t c : text.toUcs4()) {
        if (const auto s = HangulSyllable::decompose(c)) {
            keys += QLatin1String(initials[s->initialIndex]);
            keys += QLatin1String(vowels[s->vowelIndex]);
            keys += QLatin1String(finals[s->finalIndex]);
        } else {
            keys += QString::fromUcs4(&c, 1);
        }
    }
    return keys;
}

} // namespace vezi::test

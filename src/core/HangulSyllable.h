#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace vezi {

// One precomposed Hangul syllable (U+AC00 … U+D7A3) taken apart into its
// initial consonant, its vowel and its final consonant.  The parts are given
// as compatibility jamo (ㄱ, ㅏ, …), the letters a learner sees on a keyboard
// and in a textbook; a syllable without a final consonant has an empty final.
struct HangulSyllable
{
    enum class Part { Initial, Vowel, Final };

    int initialIndex = 0; // 0 … 18
    int vowelIndex = 0;   // 0 … 20
    int finalIndex = 0;   // 0 … 27, 0 = no final consonant
    QString initial;
    QString vowel;
    QString final; // empty when the syllable has none

    static bool isSyllable(char32_t c);
    static std::optional<HangulSyllable> decompose(char32_t c);
    // The syllable of the three indexes (each in its range).
    static char32_t compose(int initialIndex, int vowelIndex, int finalIndex);

    // The part's name as the program tells it to a learner: "初声（辅音）",
    // "元音", "收音（终声）".
    static QString partName(Part part);
    // The jamo of `part` (empty for a missing final consonant).
    QString jamo(Part part) const;
    // The parts in which two syllables differ, in the order initial, vowel,
    // final; empty when either is no Hangul syllable or both are the same.
    static QList<Part> differingParts(char32_t a, char32_t b);
};

} // namespace vezi

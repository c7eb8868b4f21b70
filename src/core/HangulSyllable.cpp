/*
 * Splits a precomposed Hangul syllable into its three block indexes by arithmetic on its offset
 * from the first syllable, and maps each index to a compatibility jamo through tables kept in
 * block order. compose() runs the same arithmetic backwards, and the naming and comparing helpers
 * build on decompose().
 */
#include "HangulSyllable.h"

namespace vezi {

namespace {

constexpr char32_t kFirstSyllable = 0xAC00;
constexpr char32_t kLastSyllable = 0xD7A3;
constexpr int kVowels = 21;
constexpr int kFinals = 28;

// Compatibility jamo, in the order of the syllable block's indexes.
const char16_t kInitials[] = u"ㄱㄲㄴㄷㄸㄹㅁㅂㅃㅅㅆㅇㅈㅉㅊㅋㅌㅍㅎ";
const char16_t kVowelJamo[] = u"ㅏㅐㅑㅒㅓㅔㅕㅖㅗㅘㅙㅚㅛㅜㅝㅞㅟㅠㅡㅢㅣ";
const char16_t kFinalJamo[] = u" ㄱㄲㄳㄴㄵㄶㄷㄹㄺㄻㄼㄽㄾㄿㅀㅁㅂㅄㅅㅆㅇㅈㅊㅋㅌㅍㅎ";

} // namespace

bool HangulSyllable::isSyllable(char32_t c)
{
    return c >= kFirstSyllable && c <= kLastSyllable;
}

std::optional<HangulSyllable> HangulSyllable::decompose(char32_t c)
{
    if (!isSyllable(c))
        return std::nullopt;
    // Example: 한 is U+D55C, offset 10588; 10588 / 588 gives initial 18 (ㅎ), and the remainder 4
    // gives vowel 4 / 28 = 0 (ㅏ) and final 4 % 28 = 4 (ㄴ).
    const int s = int(c - kFirstSyllable);
    HangulSyllable h;
    h.initialIndex = s / (kVowels * kFinals);
    h.vowelIndex = (s % (kVowels * kFinals)) / kFinals;
    h.finalIndex = s % kFinals;
    h.initial = QChar(kInitials[h.initialIndex]);
    h.vowel = QChar(kVowelJamo[h.vowelIndex]);
    // Entry 0 of the finals table is a blank placeholder that is never read, so a syllable without
    // a final consonant keeps an empty string.
    if (h.finalIndex > 0)
        h.final = QChar(kFinalJamo[h.finalIndex]);
    return h;
}

char32_t HangulSyllable::compose(int initialIndex, int vowelIndex, int finalIndex)
{
    return kFirstSyllable + char32_t((initialIndex * kVowels + vowelIndex) * kFinals + finalIndex);
}

QString HangulSyllable::partName(Part part)
{
    switch (part) {
    case Part::Initial:
        return QStringLiteral("初声（辅音）");
    case Part::Vowel:
        return QStringLiteral("元音");
    case Part::Final:
        // Final breaks out so that the return after the switch covers every path.
        break;
    }
    return QStringLiteral("收音（终声）");
}

QString HangulSyllable::jamo(Part part) const
{
    switch (part) {
    case Part::Initial:
        return initial;
    case Part::Vowel:
        return vowel;
    case Part::Final:
        break;
    }
    return final;
}

QList<HangulSyllable::Part> HangulSyllable::differingParts(char32_t a, char32_t b)
{
    const auto x = decompose(a);
    const auto y = decompose(b);
    QList<Part> parts;
    if (!x || !y)
        return parts;
    if (x->initialIndex != y->initialIndex)
        parts << Part::Initial;
    if (x->vowelIndex != y->vowelIndex)
        parts << Part::Vowel;
    if (x->finalIndex != y->finalIndex)
        parts << Part::Final;
    return parts;
}

} // namespace vezi

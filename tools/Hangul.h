#pragma once

#include <QString>
#include <vector>

namespace vezi::tools {

// The open syllables of the phonetic chart: the 14 basic consonants (rows, in
// the order of FY_01 … FY_14) with the 10 basic vowels (columns, in the order
// of YY_01 … YY_10), composed by Unicode arithmetic.
namespace Hangul {

inline constexpr int ChartRows = 14;
inline constexpr int ChartColumns = 10;

struct ChartSyllable
{
    int row = 0;    // 1 … 14
    int column = 0; // 1 … 10
    QString code;   // "Tab_001" … "Tab_140"
    QString text;   // 가 … 히
};

// The syllable of consonant row r and vowel column c (both 1-based); empty
// outside the chart.
QString syllable(int row, int column);
// "Tab_" followed by (row - 1) * 10 + column as three digits; empty outside
// the chart.
QString syllableCode(int row, int column);
// All 140, row by row.
std::vector<ChartSyllable> chartSyllables();

// A precomposed syllable split into its letters, as indices of the Unicode
// syllable block: initial 0 … 18 (ㄱ ㄲ ㄴ ㄷ ㄸ ㄹ ㅁ ㅂ ㅃ ㅅ ㅆ ㅇ ㅈ ㅉ ㅊ ㅋ ㅌ ㅍ ㅎ),
// medial 0 … 20 (ㅏ ㅐ ㅑ ㅒ ㅓ ㅔ ㅕ ㅖ ㅗ ㅘ ㅙ ㅚ ㅛ ㅜ ㅝ ㅞ ㅟ ㅠ ㅡ ㅢ ㅣ) and
// final 0 … 27 (0: none, then ㄱ ㄲ ㄳ ㄴ ㄵ ㄶ ㄷ ㄹ ㄺ ㄻ ㄼ ㄽ ㄾ ㄿ ㅀ ㅁ ㅂ ㅄ ㅅ ㅆ ㅇ ㅈ ㅊ ㅋ ㅌ ㅍ ㅎ).
struct Letters
{
    int initial = 0;
    int medial = 0;
    int final = 0;
};
inline constexpr int InitialCount = 19;
inline constexpr int MedialCount = 21;
inline constexpr int FinalCount = 28;

bool isSyllable(QChar c);
// The letters of c; false when c is no precomposed syllable.
bool decompose(QChar c, Letters *letters);
QChar compose(const Letters &letters);

} // namespace Hangul
} // namespace vezi::tools

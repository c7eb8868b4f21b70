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

} // namespace Hangul
} // namespace vezi::tools

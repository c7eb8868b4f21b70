#include "Hangul.h"

#include <array>

namespace vezi::tools::Hangul {

namespace {
// Indices in the Unicode syllable block (initial consonants 0 … 18, medial
// vowels 0 … 20) of the chart's consonants ㄱ ㄴ ㄷ ㄹ ㅁ ㅂ ㅅ ㅇ ㅈ ㅊ ㅋ ㅌ ㅍ ㅎ
// and vowels ㅏ ㅑ ㅓ ㅕ ㅗ ㅛ ㅜ ㅠ ㅡ ㅣ.
constexpr std::array<int, ChartRows> kInitials{0, 2, 3, 5, 6, 7, 9, 11, 12, 14, 15, 16, 17, 18};
constexpr std::array<int, ChartColumns> kMedials{0, 2, 4, 6, 8, 12, 13, 17, 18, 20};
constexpr char16_t kSyllableBase = 0xAC00;
constexpr int kMedialCount = MedialCount;
constexpr int kFinalCount = FinalCount;
constexpr int kSyllableCount = InitialCount * MedialCount * FinalCount;

bool inChart(int row, int column)
{
    return row >= 1 && row <= ChartRows && column >= 1 && column <= ChartColumns;
}
} // namespace

QString syllable(int row, int column)
{
    if (!inChart(row, column))
        return {};
    const int index = (kInitials[size_t(row - 1)] * kMedialCount + kMedials[size_t(column - 1)]) * kFinalCount;
    return QString(QChar(char16_t(kSyllableBase + index)));
}

QString syllableCode(int row, int column)
{
    if (!inChart(row, column))
        return {};
    return QStringLiteral("Tab_%1").arg((row - 1) * ChartColumns + column, 3, 10, QLatin1Char('0'));
}

std::vector<ChartSyllable> chartSyllables()
{
    std::vector<ChartSyllable> all;
    all.reserve(ChartRows * ChartColumns);
    for (int r = 1; r <= ChartRows; ++r)
        for (int c = 1; c <= ChartColumns; ++c)
            all.push_back({r, c, syllableCode(r, c), syllable(r, c)});
    return all;
}

bool isSyllable(QChar c)
{
    return c.unicode() >= kSyllableBase && c.unicode() < kSyllableBase + kSyllableCount;
}

bool decompose(QChar c, Letters *letters)
{
    if (!isSyllable(c))
        return false;
    const int index = c.unicode() - kSyllableBase;
    letters->initial = index / (kMedialCount * kFinalCount);
    letters->medial = index / kFinalCount % kMedialCount;
    letters->final = index % kFinalCount;
    return true;
}

QChar compose(const Letters &letters)
{
    return QChar(char16_t(kSyllableBase
                          + (letters.initial * kMedialCount + letters.medial) * kFinalCount + letters.final));
}

} // namespace vezi::tools::Hangul

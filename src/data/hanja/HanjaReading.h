#pragma once

#include <QString>

namespace vezi {

// One reading of a Sino-Korean word: its hanja as the dictionary writes them
// (學校) and the Simplified form a mainland reader writes (学校).  An empty
// reading stands for a word without hanja.
struct HanjaReading
{
    QString hanja;
    QString simplified;

    bool isEmpty() const { return hanja.isEmpty(); }
    bool operator==(const HanjaReading &) const = default;

    // "学校（學校）"; the Simplified form alone when both are written alike
    // ("自由"); empty for no reading.  This is also the stored form (the
    // HanZi column).
    QString display() const;
    // "汉字词：学校（學校）" as the word pages show it; empty for no reading.
    QString line() const;
    // Reads display() back.
    static HanjaReading fromStored(const QString &stored);
};

} // namespace vezi

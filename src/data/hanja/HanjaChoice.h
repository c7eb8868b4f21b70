#pragma once

#include "HanjaReading.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace vezi {

class HanjaDictionary;

// Which hanja reading, if any, belongs to a word, judged by its Chinese
// meaning.  A word has many homophones in the dictionary (학교: 學校 and
// 學敎), and many native words have some (사랑: 舍廊), so a reading is
// taken only when its Simplified form shares enough characters with the
// meaning: at least two, and at least half of the reading (학교 "学校" →
// 學校; 기차 "火车" shares one of two and gets none; 사랑 "爱" none).  When
// two readings of different Simplified forms share equally, the word gets
// none.  Single syllables share a character with a meaning too easily and
// get a reading only from a hint.  A hint in the word (학교(學校)) is the
// reading whatever the meaning says.
namespace HanjaChoice {

// A word as the books and the learner write it: "학교(學校)" is the word
// 학교 with the hint 學校; a bracket of Hangul ("숙제(를) 하다") is no hint
// and is left out of the word.
struct WordForm
{
    QString hangul; // without brackets and spaces
    QString hint;   // the hanja in brackets; empty without
};
WordForm wordForm(const QString &text);

// Where a word's readings are looked up: the word itself, then the stem of
// a 하다 / 되다 / 시키다 verb of two syllables or more (운동하다 → 운동).
QStringList lookupKeys(const QString &hangul);

// The readings of the word's first key that has any, in dictionary order
// (all of them, matching or not).
std::vector<HanjaReading> readings(HanjaDictionary &dictionary, const QString &text);

struct Matches
{
    // The readings that match the meaning, the best first.
    std::vector<HanjaReading> readings;
    // Whether the first one is the word's reading (no tie).
    bool chosen = false;
};
Matches matching(HanjaDictionary &dictionary, const QString &text, const QString &meaning);

// The word's reading; empty when none is right.  A hint comes back with its
// Simplified form from the dictionary (the reading it names, else syllable
// by syllable).
HanjaReading choose(HanjaDictionary &dictionary, const QString &text, const QString &meaning);

// How many characters of the reading's Simplified form the meaning has
// (outside its brackets), counted by position.
int sharedCharacters(const HanjaReading &reading, const QString &meaning);

} // namespace HanjaChoice
} // namespace vezi

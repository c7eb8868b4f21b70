#pragma once

#include <QRandomGenerator>
#include <QStringList>
#include <array>

namespace vezi {

// The widget-free rules of the word review module ("单词复习"): the
// listening-choice questions with their distractors and fixed option
// arrangement, the remaining list's bookkeeping and the dictation display
// modes.
namespace ReviewDrill {

// Places the asked row at `correctPos` (0 = A … 3 = D) and the distractor
// rows d1, d2, d3 around it in the fixed arrangement:
//   0: cur d1 d2 d3   1: d1 cur d2 d3   2: d2 d1 cur d3   3: d3 d1 d2 cur
// A missing distractor (fewer than three) leaves its option at 0: no word.
std::array<int, 4> arrange(int current, int correctPos, const QList<int> &distractors);

struct Question
{
    int current = 0;                    // drill row asked (1-based)
    int correctPos = 0;                 // 0 = A … 3 = D
    std::array<int, 4> options{};       // drill rows of A … D, 0 = empty option
};

// Asks the first entry of `remaining`: the distractor pool is `full`
// without (the first occurrence of) that row; up to three distractors are
// drawn from it without repetition, then the correct position uniformly
// from 0 … 3.  A lesson of fewer than four words gets as many distractors as
// it has other words.  `remaining` must not be empty.
Question ask(const QStringList &full, const QStringList &remaining, QRandomGenerator &rng);

// After an answer: right removes the first entry, wrong moves it to the end.
void answered(QStringList &remaining, bool right);

// Which of word, pronunciation and meaning the dictation page shows in its
// display mode 1 "音标词意", 2 "纯 词 意" or 3 "纯 听 力".  The word stays
// hidden in every mode until the answer is judged.
struct Visibility
{
    bool word = false;
    bool roman = false;
    bool meaning = false;
};
Visibility dictationVisibility(int mode);

} // namespace ReviewDrill
} // namespace vezi

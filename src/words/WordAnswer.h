#pragma once

#include <QString>

namespace vezi {

// How a word typed on the spelling or the dictation page is judged, without
// widgets.  Blanks around the answer do not count; everything else (letter
// case, inner spaces, every jamo) must match the word exactly.  The two
// pages differ only in an answer that is nothing but blanks: spelling waits
// for the learner to type something, dictation counts it as wrong.
namespace WordAnswer {

enum class EmptyAnswer {
    Ignored, // no verdict: the learner has not answered yet
    Wrong,   // a verdict: the learner did not know the word
};

struct Verdict
{
    bool judged = false; // false: nothing to judge, nothing happens
    bool right = false;
    QString answer; // the answer as judged (its blanks around removed)
};

Verdict judge(const QString &typed, const QString &word, EmptyAnswer empty);

} // namespace WordAnswer
} // namespace vezi

#pragma once

#include <QString>

namespace vezi {

// The alignment mask of a sentence ("对位练习"): every character is replaced
// one for one.  The space, the ASCII digits and letters and the marks
// . , ? ! - 。 ， ？ ！ 、 ’ stay as they are, ‘ becomes ’, and every other
// character (each Hangul syllable among them) becomes "※".  A character
// outside the Basic Multilingual Plane counts as one character.
QString MaskSentenceText(const QString &sentence);
// The mask of a sentence the learner is typing: the characters the answer
// so far has right (aligned against the sentence's beginning, blanks before
// the answer ignored) show as themselves, the others as in the mask.
QString MaskSentenceText(const QString &sentence, const QString &typed);

// The sentence module's input practice: what is shown while the learner
// types.  Answers are judged by AnswerJudge.
namespace SentenceInput {

enum DisplayMode {
    NoMode = 0,
    Compare = 1,   // "对照练习": sentence and translation shown
    Align = 2,     // "对位练习": the sentence's mask and the translation shown
    Dictation = 3, // "听写练习": both hidden
};

struct Display
{
    QString sentence;          // text of the sentence label
    bool sentenceVisible = true;
    bool translationVisible = true;
};

// What the sentence label holds and which labels show in a mode, with
// `typed` what the answer box holds (it lifts the mask of mode 2 where it is
// right).  A mode outside 1 … 3 shows the sentence as mode 1 does.
Display display(int mode, const QString &sentence, const QString &typed = QString());

} // namespace SentenceInput
} // namespace vezi

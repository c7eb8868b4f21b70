#pragma once

#include <QString>
#include <QStringList>

namespace vezi {

// The one rule by which every typed answer is judged: spelling, dictation,
// the three sentence-typing views and `vezi-cli judge`.  No widgets.
//
// - Blanks around the answer never count; an answer that is nothing but
//   blanks is no answer at all (Verdict::Empty): nothing is judged.
// - A bracketed hint of the item — "학교(學校)", "숙제(를) 하다" — is shown,
//   never required: the answer is right without it, and right with it typed
//   (in its brackets or as plain text, "숙제를 하다").
// - Runs of blanks count as one blank.  Letter case and every jamo count.
// - A word's final mark ("감사합니다.") does not count; a sentence's marks
//   do not count anywhere ("안녕하세요" for "안녕하세요?").  A blank that
//   splits a word, or a missing blank between two words, still makes the
//   answer wrong.
//
// What did not count is named in the notes of a right answer; the notes of
// a wrong one are the explanations of AnswerDiff on the two texts compared.
class AnswerJudge
{
public:
    enum class Kind { Word, Sentence };
    enum class Verdict { Empty, Right, Wrong };

    struct Result
    {
        Verdict verdict = Verdict::Empty;
        // The two texts as they were compared (hints and, for a sentence,
        // marks left out): what the difference view shows for a wrong answer.
        QString answer;
        QString expected;
        QStringList notes;

        bool judged() const { return verdict != Verdict::Empty; }
        bool right() const { return verdict == Verdict::Right; }
    };

    static Result judge(Kind kind, const QString &expected, const QString &typed);

    // `text` without its bracketed hints ("(…)" or "（…）"), blanks around and
    // doubled blanks left where a hint was removed.  An unclosed bracket is
    // kept as text.
    static QString withoutHints(const QString &text);

    // "right", "wrong" or "empty": the first line of `vezi-cli judge`.
    static QString verdictName(Verdict verdict);
};

} // namespace vezi

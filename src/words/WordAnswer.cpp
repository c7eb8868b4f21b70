/*
 * Judges a typed word by trimming its outer blanks and comparing it exactly. The EmptyAnswer
 * choice decides whether a blank answer stays unjudged or is judged.
 */
#include "WordAnswer.h"

namespace vezi {

WordAnswer::Verdict WordAnswer::judge(const QString &typed, const QString &word, EmptyAnswer empty)
{
    Verdict verdict;
    verdict.answer = typed.trimmed();
    if (verdict.answer.isEmpty() && empty == EmptyAnswer::Ignored)
        return verdict;
    verdict.judged = true;
    verdict.right = verdict.answer == word;
    return verdict;
}

} // namespace vezi

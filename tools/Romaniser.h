#pragma once

#include <QString>

namespace vezi::tools {

// Korean in the Revised Romanisation, written as the text is pronounced by
// the standard rules: liaison, nasalisation, ㄹ after ㅁ ㅇ ㄱ ㄷ ㅂ read as ㄴ,
// ㄴ next to ㄹ read as ㄹ, aspiration next to ㅎ, ㅎ dropped before a vowel,
// palatalisation of ㄷ ㅌ before 이, double finals and the seven final sounds.
// Tensing is not written.  The rules work inside a word; words keep their
// spaces.  Output is lower case without hyphens.
namespace Romaniser {

// The text without its bracketed hints ("학교(學校)" -> "학교",
// "숙제(를) 하다" -> "숙제 하다"), blanks simplified.
QString withoutHints(const QString &text);

// One word (no spaces): Hangul syllables are romanised, ASCII letters and
// digits are kept in lower case, anything else is left out.
QString romaniseWord(const QString &word);

// withoutHints(text), then every word by romaniseWord, joined by one space.
QString romanise(const QString &text);

// A romanisation as written by an author, brought to the compared form:
// lower case, sentence marks (. , ? ! ~) left out, blanks simplified.
QString normalised(const QString &romanisation);

} // namespace Romaniser
} // namespace vezi::tools

#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace vezi {

// Where a typed answer differs from the text it should have been: the two
// texts aligned character by character (a weighted edit distance with its
// traceback), a mark on every character of both, and short explanations in
// the learner's words.  Hangul syllables are compared whole; where two
// syllables stand for each other the explanation names the part that
// differs (initial consonant, vowel or final consonant).  Spaces are
// characters like any other.
class AnswerDiff
{
public:
    enum class Mark {
        Same,    // in both texts
        Wrong,   // stands where another character should be
        Missing, // in the expected text only
        Extra,   // in the answer only
    };

    // One step of the alignment: a character of the expected text, of the
    // answer, or of both (indexes into expected()/answer(), −1 for none).
    struct Step
    {
        int expected = -1;
        int answer = -1;
        Mark mark = Mark::Same;
    };

    struct Char
    {
        QString text; // one character (a surrogate pair stays together)
        Mark mark = Mark::Same;
    };

    // Aligns `answer` against `expected` as they are (the caller trims).
    static AnswerDiff compare(const QString &answer, const QString &expected);

    // Which characters of `sentence` the learner has already typed right,
    // with `typed` the start of an answer still being written: the typed
    // text is aligned against the best-matching beginning of the sentence.
    // One flag per character of the sentence.
    static QList<bool> typedRight(const QString &typed, const QString &sentence);

    const QList<Char> &expected() const { return m_expected; }
    const QList<Char> &answer() const { return m_answer; }
    const QList<Step> &steps() const { return m_steps; }

    bool isSame() const { return m_same; }
    // The answer differs only in where it has spaces.
    bool spacingOnly() const { return m_spacingOnly; }
    // The answer has the right words in another order.
    bool wordOrderOnly() const { return m_wordOrderOnly; }
    // The explanations, in the order of the text, each a short sentence
    // such as "第6个字“예”应为“에”：元音 ㅖ 应为 ㅔ", "第2个字后少了一个空格" or
    // "第7个字后多了“요”".  Empty when the texts are the same.
    const QStringList &explanations() const { return m_explanations; }

private:
    void explain();

    QList<Char> m_expected;
    QList<Char> m_answer;
    QList<Step> m_steps;
    QStringList m_explanations;
    bool m_same = true;
    bool m_spacingOnly = false;
    bool m_wordOrderOnly = false;
};

} // namespace vezi

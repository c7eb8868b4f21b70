#include "AnswerJudge.h"

#include "AnswerDiff.h"

#include <QList>

#include <algorithm>
#include <cstdlib>

namespace vezi {

namespace {

bool opensHint(QChar c)
{
    return c == u'(' || c == u'（';
}

bool closesHint(QChar c)
{
    return c == u')' || c == u'）';
}

// Runs of blanks made one plain space, blanks around removed.
QString simplified(const QString &text)
{
    QString out;
    out.reserve(text.size());
    bool blank = false;
    for (QChar c : text) {
        if (c.isSpace()) {
            blank = true;
            continue;
        }
        if (blank && !out.isEmpty())
            out += u' ';
        blank = false;
        out += c;
    }
    return out;
}

// The hints' brackets dropped, what they hold kept: "숙제(를) 하다" typed out
// in full is "숙제를 하다".
QString hintsSpelledOut(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (!opensHint(c) && !closesHint(c))
            out += c;
    return out;
}

// The text as compared: for a sentence every mark is a word boundary (so
// "네,저는" and "네, 저는" compare equal); for a word only a final mark is
// dropped.  Blanks as simplified() leaves them.
QString comparable(AnswerJudge::Kind kind, const QString &text)
{
    if (kind == AnswerJudge::Kind::Sentence) {
        QString out = text;
        for (QChar &c : out)
            if (c.isPunct())
                c = u' ';
        return simplified(out);
    }
    QString out = simplified(text);
    while (!out.isEmpty() && out.back().isPunct() && !closesHint(out.back()))
        out.chop(1);
    return simplified(out);
}

QString marksOf(const QString &text)
{
    QString out;
    for (QChar c : text)
        if (c.isPunct())
            out += c;
    return out;
}

QString withoutMarks(const QString &text)
{
    QString out;
    for (QChar c : text)
        if (!c.isPunct())
            out += c;
    return out.trimmed();
}

// What did not count in a right answer, in the learner's words.
QStringList ignoredDifferences(const QString &answer, const QString &expected)
{
    QStringList notes;
    if (marksOf(answer) != marksOf(expected))
        notes << QStringLiteral("标点符号不同，不算错：原文是“") + expected + QStringLiteral("”");
    if (withoutMarks(answer) != withoutMarks(expected))
        notes << QStringLiteral("空格不同，不算错：词与词之间空一格即可");
    return notes;
}

} // namespace

QString AnswerJudge::withoutHints(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (opensHint(text.at(i))) {
            qsizetype close = i + 1;
            while (close < text.size() && !closesHint(text.at(close)))
                ++close;
            if (close < text.size()) {
                i = close;
                continue;
            }
        }
        out += text.at(i);
    }
    return simplified(out);
}

AnswerJudge::Result AnswerJudge::judge(Kind kind, const QString &expected, const QString &typed)
{
    Result result;
    const QString answer = typed.trimmed();
    if (answer.isEmpty())
        return result;

    const QString bare = withoutHints(expected.trimmed());
    const QString spelledOut = simplified(hintsSpelledOut(expected));
    const QString answerBare = withoutHints(answer);
    const QList<QString> accepted{comparable(kind, bare), comparable(kind, spelledOut)};
    const bool right = accepted.contains(comparable(kind, answerBare)) || accepted.contains(comparable(kind, answer));

    if (right) {
        result.verdict = Verdict::Right;
        result.answer = answer;
        // The form of the item the learner meant: as written when the answer
        // has the hint in brackets, spelled out when it has it as text.
        if (answer != answerBare)
            result.expected = simplified(expected);
        else if (comparable(kind, answer) != comparable(kind, bare))
            result.expected = spelledOut;
        else
            result.expected = bare;
        if (result.answer != result.expected)
            result.notes = ignoredDifferences(result.answer, result.expected);
        return result;
    }

    result.verdict = Verdict::Wrong;
    result.answer = comparable(kind, answerBare);
    // Of the two forms of the item, the one nearer the answer in length:
    // "숙제을 하다" is compared with "숙제를 하다", "숙제 하디" with "숙제 하다".
    const QString withHint = comparable(kind, spelledOut);
    const QString withoutHint = comparable(kind, bare);
    result.expected = std::abs(withHint.size() - result.answer.size()) < std::abs(withoutHint.size() - result.answer.size())
        ? withHint
        : withoutHint;
    if (result.answer.isEmpty())
        result.answer = answer;
    result.notes = AnswerDiff::compare(result.answer, result.expected).explanations();
    return result;
}

QString AnswerJudge::verdictName(Verdict verdict)
{
    switch (verdict) {
    case Verdict::Empty:
        break;
    case Verdict::Right:
        return QStringLiteral("right");
    case Verdict::Wrong:
        return QStringLiteral("wrong");
    }
    return QStringLiteral("empty");
}

} // namespace vezi

#include "AnswerDiff.h"

#include "HangulSyllable.h"

#include <QStringView>

#include <algorithm>
#include <limits>
#include <vector>

namespace vezi {

namespace {

// Costs of the alignment.  A Hangul syllable standing for another costs
// less the fewer parts they differ in, so a syllable with a wrong vowel is
// paired with the syllable it was meant to be rather than counted as one
// missing and one extra.  A space never stands for a letter: a space too
// many or too few is always named as such.
constexpr int kGap = 4;
constexpr int kNever = 2 * kGap + 1;

bool isBlank(char32_t c)
{
    return c < 0x10000 ? QChar(char16_t(c)).isSpace() : false;
}

bool differsInCaseOnly(char32_t a, char32_t b)
{
    return a < 0x10000 && b < 0x10000 && a != b
        && QChar(char16_t(a)).toLower() == QChar(char16_t(b)).toLower();
}

int substitution(char32_t a, char32_t b)
{
    if (a == b)
        return 0;
    if (isBlank(a) != isBlank(b))
        return kNever;
    const auto parts = HangulSyllable::differingParts(a, b);
    if (!parts.isEmpty())
        return 1 + int(parts.size());
    if (differsInCaseOnly(a, b))
        return 2;
    return kGap;
}

QList<char32_t> codePoints(const QString &s)
{
    QList<char32_t> out;
    for (char32_t c : QStringView(s).toUcs4())
        out << c;
    return out;
}

QString textOf(char32_t c)
{
    return QString::fromUcs4(&c, 1);
}

// The alignment of `answer` against `expected` by edit distance, with its
// traceback.  With `prefixOnly` the answer is matched against the
// beginning of the expected text that suits it best, the rest of the
// expected text left out of the steps.
QList<AnswerDiff::Step> align(const QList<char32_t> &answer, const QList<char32_t> &expected, bool prefixOnly)
{
    using Mark = AnswerDiff::Mark;
    const int n = int(answer.size());
    const int m = int(expected.size());
    const int w = m + 1;
    std::vector<int> d(size_t(n + 1) * size_t(w));
    auto at = [&](int i, int j) -> int & { return d[size_t(i) * size_t(w) + size_t(j)]; };
    for (int j = 0; j <= m; ++j)
        at(0, j) = j * kGap;
    for (int i = 1; i <= n; ++i) {
        at(i, 0) = i * kGap;
        for (int j = 1; j <= m; ++j)
            at(i, j) = std::min({at(i - 1, j - 1) + substitution(answer[i - 1], expected[j - 1]),
                                 at(i, j - 1) + kGap, at(i - 1, j) + kGap});
    }
    int end = m;
    if (prefixOnly) {
        for (int j = 0; j <= m; ++j)
            if (at(n, j) < at(n, end))
                end = j;
    }

    QList<AnswerDiff::Step> steps;
    int i = n;
    int j = end;
    // Backwards from the end; where a gap and a pairing cost the same the
    // gap is taken, so of two equal characters the later one is the one
    // missing or too many ("요요" for "요" marks the second).
    while (i > 0 || j > 0) {
        if (j > 0 && at(i, j) == at(i, j - 1) + kGap) {
            steps.prepend({j - 1, -1, Mark::Missing});
            --j;
        } else if (i > 0 && at(i, j) == at(i - 1, j) + kGap) {
            steps.prepend({-1, i - 1, Mark::Extra});
            --i;
        } else {
            const int sub = substitution(answer[i - 1], expected[j - 1]);
            steps.prepend({j - 1, i - 1, sub == 0 ? Mark::Same : Mark::Wrong});
            --i;
            --j;
        }
    }
    return steps;
}

QString withoutBlanks(const QString &s)
{
    QString out;
    for (QChar c : s)
        if (!c.isSpace())
            out += c;
    return out;
}

QString quoted(const QString &s)
{
    return QStringLiteral("“") + s + QStringLiteral("”");
}

// "一个空格", "2个空格" for a run of blanks; the run in quotes otherwise.
QString runText(const QString &run)
{
    if (withoutBlanks(run).isEmpty())
        return run.size() == 1 ? QStringLiteral("一个空格") : QString::number(run.size()) + QStringLiteral("个空格");
    return quoted(run);
}

// Where a run of missing or extra characters sits: after the n-th
// character of the expected text (blanks not counted).
QString placeAfter(int lettersBefore)
{
    if (lettersBefore == 0)
        return QStringLiteral("开头");
    return QStringLiteral("第") + QString::number(lettersBefore) + QStringLiteral("个字后");
}

QString syllableExplanation(char32_t typed, char32_t expected)
{
    const auto a = HangulSyllable::decompose(typed);
    const auto b = HangulSyllable::decompose(expected);
    QStringList parts;
    for (HangulSyllable::Part part : HangulSyllable::differingParts(typed, expected)) {
        QString name = HangulSyllable::partName(part);
        if (!name.endsWith(QStringLiteral("）")))
            name += QLatin1Char(' ');
        const QString was = a->jamo(part);
        const QString should = b->jamo(part);
        if (was.isEmpty())
            parts << QStringLiteral("少了") + name + should;
        else if (should.isEmpty())
            parts << QStringLiteral("多了") + name + was;
        else
            parts << name + was + QStringLiteral(" 应为 ") + should;
    }
    return parts.join(QStringLiteral("，"));
}

} // namespace

AnswerDiff AnswerDiff::compare(const QString &answer, const QString &expected)
{
    const QList<char32_t> a = codePoints(answer);
    const QList<char32_t> e = codePoints(expected);
    AnswerDiff diff;
    for (char32_t c : e)
        diff.m_expected << Char{textOf(c), Mark::Same};
    for (char32_t c : a)
        diff.m_answer << Char{textOf(c), Mark::Same};
    diff.m_steps = align(a, e, false);
    for (const Step &s : diff.m_steps) {
        if (s.expected >= 0)
            diff.m_expected[s.expected].mark = s.mark;
        if (s.answer >= 0)
            diff.m_answer[s.answer].mark = s.mark;
        if (s.mark != Mark::Same)
            diff.m_same = false;
    }
    diff.explain();
    return diff;
}

QList<bool> AnswerDiff::typedRight(const QString &typed, const QString &sentence)
{
    const QList<char32_t> e = codePoints(sentence);
    QList<bool> right(e.size(), false);
    for (const Step &s : align(codePoints(typed), e, true))
        if (s.mark == Mark::Same)
            right[s.expected] = true;
    return right;
}

void AnswerDiff::explain()
{
    m_explanations.clear();
    if (m_same)
        return;
    QString expectedText;
    QString answerText;
    for (const Char &c : m_expected)
        expectedText += c.text;
    for (const Char &c : m_answer)
        answerText += c.text;
    if (answerText.isEmpty()) {
        m_explanations << QStringLiteral("没有输入答案");
        return;
    }
    m_spacingOnly = withoutBlanks(answerText) == withoutBlanks(expectedText);
    if (m_spacingOnly) {
        m_explanations << QStringLiteral("只有空格（分写）不对");
    } else {
        QStringList typedWords = answerText.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QStringList expectedWords = expectedText.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (typedWords != expectedWords && typedWords.size() > 1) {
            std::sort(typedWords.begin(), typedWords.end());
            std::sort(expectedWords.begin(), expectedWords.end());
            m_wordOrderOnly = typedWords == expectedWords;
        }
        if (m_wordOrderOnly)
            m_explanations << QStringLiteral("词语顺序不对");
    }

    int letters = 0; // non-blank characters of the expected text passed so far
    for (qsizetype k = 0; k < m_steps.size();) {
        const Step &s = m_steps[k];
        if (s.mark == Mark::Same) {
            if (!isBlank(m_expected[s.expected].text.toUcs4().value(0)))
                ++letters;
            ++k;
            continue;
        }
        if (s.mark == Mark::Wrong) {
            const char32_t typed = m_answer[s.answer].text.toUcs4().value(0);
            const char32_t should = m_expected[s.expected].text.toUcs4().value(0);
            if (!isBlank(should))
                ++letters;
            QString line = QStringLiteral("第") + QString::number(letters) + QStringLiteral("个字")
                + quoted(m_answer[s.answer].text) + QStringLiteral("应为") + quoted(m_expected[s.expected].text);
            if (HangulSyllable::isSyllable(typed) && HangulSyllable::isSyllable(should))
                line += QStringLiteral("：") + syllableExplanation(typed, should);
            else if (differsInCaseOnly(typed, should))
                line += QStringLiteral("：大小写不对");
            m_explanations << line;
            ++k;
            continue;
        }
        // A run of missing or of extra characters.
        const Mark kind = s.mark;
        const int before = letters;
        QString run;
        for (; k < m_steps.size() && m_steps[k].mark == kind; ++k) {
            if (kind == Mark::Missing) {
                run += m_expected[m_steps[k].expected].text;
                if (!isBlank(m_expected[m_steps[k].expected].text.toUcs4().value(0)))
                    ++letters;
            } else {
                run += m_answer[m_steps[k].answer].text;
            }
        }
        m_explanations << placeAfter(before) + (kind == Mark::Missing ? QStringLiteral("少了") : QStringLiteral("多了"))
                + runText(run);
    }
}

} // namespace vezi

#pragma once

#include "core/AnswerDiff.h"
#include "core/AnswerJudge.h"

#include <QFrame>

class QLabel;

namespace vezi {

// Shows where a typed answer went wrong: the text it should have been with
// the differing characters marked, the learner's answer under it with the
// same marks, and the explanations.  The drills with a typed answer show it
// after a wrong answer and clear it after a right one and for every new item.
class AnswerDiffView : public QFrame
{
    Q_OBJECT
public:
    // How many explanations are listed before "……".
    static constexpr int kMaxNotes = 4;

    explicit AnswerDiffView(QWidget *parent = nullptr);

    // Compares the (trimmed) answer with the expected text and shows the
    // result; hides the view when they are the same.
    void showDiff(const QString &answer, const QString &expected);
    // A verdict: the difference of a wrong answer; for a right one what did
    // not count (a mark, a blank), as notes only; nothing when it is exact.
    void showJudgement(const AnswerJudge::Result &result);
    // Hides the view and forgets the last comparison.
    void clearDiff();
    // Whether a difference is on show.
    bool hasDiff() const { return m_hasDiff; }
    const AnswerDiff &diff() const { return m_diff; }

    // The rich text of the two lines: the expected text with its wrong and
    // missing characters marked; the answer with its wrong and extra
    // characters marked and a "_" where a character is missing.
    static QString expectedHtml(const AnswerDiff &diff);
    static QString answerHtml(const AnswerDiff &diff);

private:
    QLabel *m_expected = nullptr;
    QLabel *m_answer = nullptr;
    QLabel *m_notes = nullptr;
    AnswerDiff m_diff;
    bool m_hasDiff = false;
};

} // namespace vezi

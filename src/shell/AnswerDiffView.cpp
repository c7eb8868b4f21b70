/*
 * Shows, in a framed panel that stays hidden until needed, the expected answer and the learner's
 * answer as rich text with each differing character marked, and explanatory notes below them.
 * showDiff compares the two strings through AnswerDiff and hides the panel again when they match.
 * showJudgement sends wrong results to showDiff and shows a right result only when it carries
 * notes, as plain escaped text. Both marked lines are built character by character from the diff,
 * with each mark turned into an inline-styled span.
 */
#include "AnswerDiffView.h"

#include "Fonts.h"

#include <QGridLayout>
#include <QLabel>

namespace vezi {

namespace {

using Mark = AnswerDiff::Mark;

// Wrong characters red on pink, missing ones brown on yellow, extra ones
// red and struck through; every mark is underlined too, so it shows without
// colour.  A marked space gets a background, so it is visible.
QString style(Mark mark)
{
    switch (mark) {
    case Mark::Same:
        break;
    case Mark::Wrong:
        return QStringLiteral("color:#c00000;background-color:#ffd6d6;text-decoration:underline;font-weight:bold;");
    case Mark::Missing:
        return QStringLiteral("color:#9a5800;background-color:#ffe9a8;text-decoration:underline;font-weight:bold;");
    case Mark::Extra:
        return QStringLiteral("color:#c00000;background-color:#ffd6d6;text-decoration:line-through;");
    }
    return {};
}

QString escaped(const QString &text)
{
    // A lone space becomes &nbsp;, so a marked space keeps its width and its background instead of
    // collapsing in the rich-text label.
    if (text == QStringLiteral(" "))
        return QStringLiteral("&nbsp;");
    return text.toHtmlEscaped();
}

QString span(const QString &text, Mark mark)
{
    // Unmarked characters are only escaped, so the lines stay plain wherever the answer agrees.
    if (mark == Mark::Same)
        return escaped(text);
    return QStringLiteral("<span style=\"") + style(mark) + QStringLiteral("\">") + escaped(text)
        + QStringLiteral("</span>");
}

// The notes one a line, as plain text in the rich-text label.
QString notesHtml(const QStringList &notes)
{
    // Each note is escaped before joining, so markup characters in a note show literally.
    QStringList escaped;
    for (const QString &n : notes)
        escaped << n.toHtmlEscaped();
    return escaped.join(QStringLiteral("<br>"));
}

QLabel *rowLabel(QWidget *parent, const QString &text)
{
    auto *l = new QLabel(text, parent);
    l->setFont(Fonts::chineseFont(11));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

QLabel *lineLabel(QWidget *parent, const QString &name, const QFont &font)
{
    auto *l = new QLabel(parent);
    l->setObjectName(name);
    l->setFont(font);
    l->setTextFormat(Qt::RichText);
    l->setWordWrap(true);
    return l;
}

} // namespace

AnswerDiffView::AnswerDiffView(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("AnswerDiffView"));
    setFrameShape(QFrame::StyledPanel);
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(6, 3, 6, 3);
    grid->setVerticalSpacing(1);
    m_expected = lineLabel(this, QStringLiteral("AnswerDiffExpected"), Fonts::koreanFont(14));
    m_answer = lineLabel(this, QStringLiteral("AnswerDiffAnswer"), Fonts::koreanFont(14));
    m_notes = lineLabel(this, QStringLiteral("AnswerDiffNotes"), Fonts::chineseFont(11));
    grid->addWidget(rowLabel(this, QStringLiteral("正确：")), 0, 0);
    grid->addWidget(m_expected, 0, 1);
    grid->addWidget(rowLabel(this, QStringLiteral("你的：")), 1, 0);
    grid->addWidget(m_answer, 1, 1);
    grid->addWidget(m_notes, 2, 1);
    grid->setColumnStretch(1, 1);
    // Starts hidden; only showDiff and showJudgement show it.
    hide();
}

void AnswerDiffView::showDiff(const QString &answer, const QString &expected)
{
    m_diff = AnswerDiff::compare(answer, expected);
    m_hasDiff = !m_diff.isSame();
    if (!m_hasDiff) {
        clearDiff();
        return;
    }
    m_expected->setText(expectedHtml(m_diff));
    m_answer->setText(answerHtml(m_diff));
    QStringList notes = m_diff.explanations();
    // Past kMaxNotes the notes are cut, and an ellipsis line is added at the end.
    if (notes.size() > kMaxNotes) {
        notes = notes.mid(0, kMaxNotes);
        notes << QStringLiteral("……");
    }
    m_notes->setText(notesHtml(notes));
    show();
}

void AnswerDiffView::showJudgement(const AnswerJudge::Result &result)
{
    if (!result.right()) {
        showDiff(result.answer, result.expected);
        return;
    }
    clearDiff();
    // A right answer without notes leaves the view cleared and hidden.
    if (result.notes.isEmpty())
        return;
    m_expected->setText(result.expected.toHtmlEscaped());
    m_answer->setText(result.answer.toHtmlEscaped());
    m_notes->setText(notesHtml(result.notes));
    show();
}

void AnswerDiffView::clearDiff()
{
    m_diff = AnswerDiff();
    m_hasDiff = false;
    m_expected->clear();
    m_answer->clear();
    m_notes->clear();
    hide();
}

QString AnswerDiffView::expectedHtml(const AnswerDiff &diff)
{
    QString html;
    // The expected line uses each expected character's own mark.
    for (const AnswerDiff::Char &c : diff.expected())
        html += span(c.text, c.mark);
    return html;
}

QString AnswerDiffView::answerHtml(const AnswerDiff &diff)
{
    QString html;
    // Walks the diff's steps rather than the answer's characters. A step with an answer index
    // shows that character with its mark, and a step with a negative index stands for a character
    // the answer lacks, shown as a marked underscore.
    for (const AnswerDiff::Step &s : diff.steps()) {
        if (s.answer >= 0)
            html += span(diff.answer()[s.answer].text, s.mark);
        else
            html += span(QStringLiteral("_"), Mark::Missing);
    }
    return html;
}

} // namespace vezi

/*
 * Shared behaviour of the typed-answer word pages. The frame's Steps build the radios and the
 * answer row, and this class wires them to the drill table, the hooks and a pause timer. A word
 * goes from present() or showNextWord() to showWord(). Enter leads to judgeAnswer(), which reports
 * to the hooks and hands the verdict to Steps::judged. The pause's end or m_typed.next then leads
 * to nextWord() and Steps::moveOn. m_requeuing, handed to moveOn, makes showNextWord() do nothing
 * while a word is being moved to the drill's end.
 */
#include "TypedWordPage.h"

#include "HanjaLine.h"

#include "WordPagePanels.h"

#include "data/db/Query.h"
#include "shell/AnswerSession.h"
#include "shell/NamedWidgets.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include <initializer_list>
#include <utility>

namespace vezi {

namespace {

const QString kDone = QStringLiteral("完成:");
const QString kTotal = QStringLiteral("总共:");

} // namespace

TypedWordPage::TypedWordPage(Services &services, Query &drill, Steps steps, Hooks hooks, Setup setup,
                             QWidget *parent)
    : QWidget(parent)
    , m_services(services)
    , m_drill(drill)
    , m_hooks(std::move(hooks))
    , m_steps(std::move(steps))
    , m_setup(std::move(setup))
{
    setObjectName(m_setup.pageName);
    m_layout = new QVBoxLayout(this);
    // Called back only after the building: the derived page is complete.
    m_subModeButtons = m_steps.modeRadios(this, m_layout, m_setup.prefix, m_setup.subModeCaptions, [this](int mode) {
        showSubMode(mode);
        // Focus moves to the answer box only when this page is the one shown, so ticking a radio
        // on a hidden page does not take focus.
        if (m_hooks.shown())
            m_typed.edit->setFocus();
    });
}

void TypedWordPage::buildAnswer(QVBoxLayout *layout, bool countsRight)
{
    m_steps.build(
        m_typed, this, layout, m_setup.prefix, [this] { judgeAnswer(); }, [this] { m_hooks.speakWord(); },
        countsRight);
    // Read at this point, so the derived page must create its labels before it calls
    // buildAnswer().
    m_typed.revealed = {m_wordLabel, m_romanLabel, m_meaningLabel};
    m_typed.feedbackSound = m_setup.feedbackSound;
    m_typed.lessonDoneQuestion = m_setup.lessonDoneQuestion;
    m_typed.pauseTimer = widgets::timer(this, m_setup.prefix + QStringLiteral("_Timer"), AnswerSession::RightPauseMs);
    m_typed.next = [this] { nextWord(); };
    // The pause's timeout and m_typed.next both end in nextWord(), so moving on is the same
    // whether the pause ran out or the steps moved on themselves.
    connect(m_typed.pauseTimer, &QTimer::timeout, this, &TypedWordPage::nextWord);
}

void TypedWordPage::tickSubMode(int stored)
{
    // For example, 2 ticks the second radio. 0, negative values or values above the radio count
    // tick nothing.
    if (stored >= 1 && stored <= int(m_subModeButtons.size()))
        m_subModeButtons[size_t(stored - 1)]->setChecked(true);
}

int TypedWordPage::subMode() const
{
    return DrillFrame::tickedMode(m_subModeButtons);
}

void TypedWordPage::reset()
{
    m_typed.pauseTimer->stop();
    for (QLabel *l : {m_wordLabel, m_romanLabel, m_meaningLabel})
        l->clear();
    m_hanjaLine->clear();
    DrillFrame::clearVerdict(m_typed);
    DrillFrame::clearAnswer(m_typed);
    m_typed.doneLabel->setText(kDone);
    m_typed.totalLabel->setText(kTotal);
}

void TypedWordPage::stopPause()
{
    m_typed.pauseTimer->stop();
}

void TypedWordPage::present()
{
    // A freshly loaded lesson clears any move-to-end still flagged, so later showNextWord() calls
    // act again.
    m_requeuing = false;
    showWord();
}

bool TypedWordPage::showNextWord()
{
    if (m_requeuing)
        return false;
    DrillFrame::clearVerdict(m_typed);
    DrillFrame::clearAnswer(m_typed);
    showWord();
    return true;
}

void TypedWordPage::updateProgress()
{
    const int total = m_hooks.lessonTotal();
    // An inactive drill counts as zero rows left. For example, a total of 20 with 5 rows left is
    // passed to AnswerSession::done as (20, 5).
    const int rows = m_drill.isActive() ? m_drill.recordCount() : 0;
    showCounts(kDone + QString::number(AnswerSession::done(total, rows)), kTotal + QString::number(total));
}

void TypedWordPage::showCounts(const QString &done, const QString &total)
{
    m_typed.doneLabel->setText(done);
    m_typed.totalLabel->setText(total);
}

void TypedWordPage::judgeAnswer()
{
    // Ignored when the page is hidden, the drill has no current word, or a verdict is already
    // showing. A second Enter during the pause therefore does not judge twice.
    if (!m_hooks.shown() || !WordPageDrill::hasWord(m_drill) || m_typed.session.showingVerdict())
        return;
    const AnswerJudge::Result verdict =
        AnswerJudge::judge(AnswerJudge::Kind::Word, m_drill.text(QStringLiteral("DanCi")), m_typed.edit->text());
    // An unjudged answer, such as an empty box, changes nothing, so the learner can keep typing.
    if (!verdict.judged())
        return;
    // The hook hears the verdict before the steps show it and start the pause.
    m_hooks.judged(verdict.right());
    m_steps.judged(m_typed, verdict, m_hooks.lessonTotal());
}

void TypedWordPage::nextWord()
{
    m_steps.moveOn(m_typed, m_requeuing);
}

} // namespace vezi

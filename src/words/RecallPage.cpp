/*
 * Builds the recall page from the shared word-and-meaning panels and the frame's judging row, and
 * runs the self-judging of the drill's current row. The event filter catches presses on the three
 * labels and passes them to reveal(), which fills the label from the drill and counts what is
 * uncovered; once word and meaning are both out, the buttons move from asking (page 0) to the
 * verdict (page 1). "正 确" removes the row or, on the last row, ends the lesson; "错 误" shows page 2
 * and replays the word. Everything outside the page is reached through the hooks.
 */
#include "RecallPage.h"

#include "HanjaLine.h"

#include "WordPagePanels.h"

#include "data/WordDrillStore.h"
#include "data/db/Query.h"
#include "shell/AnswerSession.h"
#include "shell/Fonts.h"
#include "shell/NamedWidgets.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <utility>

namespace vezi {

namespace {

using namespace widgets;

const QString kRecallPrompt = QStringLiteral(" 提示:听发音回想单词，点击单词位置查看。");
const QString kJudgePrompt = QStringLiteral(" 听到的与所想的一样吗？");
const QString kStudyPrompt = QStringLiteral("  请大声朗读三遍，并认真记忆！");
const QString kDone = QStringLiteral("完成:");
const QString kTotal = QStringLiteral("总共:");

} // namespace

RecallPage::RecallPage(Query &drill, const IniFile &settings, Hooks hooks, const JudgeRowBuilder &buildJudgeRow,
                       QWidget *parent)
    : QWidget(parent)
    , m_drill(drill)
    , m_hooks(std::move(hooks))
{
    setObjectName(QStringLiteral("sTabSheet1"));
    auto *layout = new QVBoxLayout(this);
    m_panels = WordPagePanels::wordAndMeaning(this, QStringLiteral("HX"), settings);
    m_wordLabel = m_panels.word;
    m_romanLabel = m_panels.roman;
    m_meaningLabel = m_panels.meaning;
    m_hanjaLine = m_panels.hanja;
    // The minimum height keeps a cleared label tall enough to click, and the filter sends presses
    // on these three labels to reveal().
    for (QLabel *l : {m_wordLabel, m_romanLabel, m_meaningLabel}) {
        l->setCursor(Qt::PointingHandCursor);
        l->setMinimumHeight(24);
        l->installEventFilter(this);
    }
    layout->addWidget(m_panels.wordPanel);
    layout->addWidget(m_panels.meaningPanel);
    m_promptLabel = label(this, QStringLiteral("sLabel7"));
    layout->addWidget(m_promptLabel);
    layout->addStretch();

    m_judge = buildJudgeRow(this, layout);
    connect(m_judge.right, &QPushButton::clicked, this, &RecallPage::rightClicked);
    connect(m_judge.wrong, &QPushButton::clicked, this, &RecallPage::wrongClicked);
    connect(m_judge.next, &QPushButton::clicked, this, &RecallPage::nextClicked);
    connect(m_judge.speak, &QPushButton::clicked, this, [this] { m_hooks.playWord(); });
}

RecallPage::~RecallPage() = default;

void RecallPage::reset()
{
    clearWord();
    m_judge.doneLabel->setText(kDone);
    m_judge.totalLabel->setText(kTotal);
    m_reveal = 0;
}

void RecallPage::ask()
{
    setButtons(0, kRecallPrompt);
}

void RecallPage::clearWord()
{
    for (QLabel *l : {m_wordLabel, m_romanLabel, m_meaningLabel})
        l->clear();
    m_hanjaLine->clear();
}

void RecallPage::showNewWord()
{
    updateProgress();
    m_reveal = 0;
    // Nothing is uncovered yet, so nothing to judge.
    setButtons(0, kRecallPrompt);
    m_hooks.playWord();
}

void RecallPage::applyFonts()
{
    m_wordLabel->setFont(Fonts::koreanFont(28));
    m_romanLabel->setFont(Fonts::koreanFont(14));
    m_meaningLabel->setFont(Fonts::chineseFont(16));
}

void RecallPage::updateProgress()
{
    const int total = m_hooks.lessonTotal();
    // An inactive drill counts as having no rows left.
    const int rows = m_drill.isActive() ? m_drill.recordCount() : 0;
    m_judge.doneLabel->setText(kDone + QString::number(AnswerSession::done(total, rows)));
    m_judge.totalLabel->setText(kTotal + QString::number(total));
}

void RecallPage::reveal(QLabel *target)
{
    // Clicks are ignored while the page is not the frame's current one or the drill has no current
    // row.
    if (!m_hooks.shown() || !m_drill.isActive() || m_drill.isEmpty())
        return;
    // The romanisation is shown but never counted, so only the word and the meaning decide when
    // judging opens.
    if (target == m_romanLabel) {
        m_romanLabel->setText(m_drill.text(QStringLiteral("YinBiao")));
        return;
    }
    // Only the first uncovering of a label counts. Clicking the word twice leaves m_reveal at 1;
    // the meaning then makes it 2 and the verdict buttons appear.
    const bool wasEmpty = target->text().isEmpty();
    target->setText(target == m_wordLabel ? m_drill.text(QStringLiteral("DanCi")) : WordDrill::meaningText(m_drill));
    if (target == m_meaningLabel)
        m_hanjaLine->showFor(m_drill);
    if (wasEmpty)
        ++m_reveal;
    // This only happens from the asking page, so after "错 误" (page 2) further clicks do not bring
    // the verdict back.
    if (m_reveal > 1 && m_judge.pages->currentIndex() == 0)
        setButtons(1, kJudgePrompt);
}

void RecallPage::setButtons(int page, const QString &prompt)
{
    m_judge.pages->setCurrentIndex(page);
    m_promptLabel->setText(prompt);
}

void RecallPage::rightClicked()
{
    m_hooks.judged(true);
    // With one row left, this right answer finishes the lesson: the row is not removed and "完成:"
    // shows the lesson total.
    if (m_drill.recordCount() < 2) {
        recallDone();
        return;
    }
    setButtons(0, kRecallPrompt);
    WordDrill::removeCurrent(m_drill);
}

void RecallPage::wrongClicked()
{
    m_hooks.judged(false);
    setButtons(2, kStudyPrompt);
    // Clicking the button runs its playWord connection, so the word plays just as after a press of
    // "发 音".
    m_judge.speak->click();
}

void RecallPage::nextClicked()
{
    setButtons(0, kRecallPrompt);
    // An empty drill has no row to send to the end.
    if (!m_drill.isEmpty())
        m_hooks.requeueCurrent();
}

void RecallPage::recallDone()
{
    m_judge.doneLabel->setText(kDone + QString::number(m_hooks.lessonTotal()));
    m_hooks.lessonDone();
}

bool RecallPage::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress
        && (watched == m_wordLabel || watched == m_romanLabel || watched == m_meaningLabel)) {
        reveal(static_cast<QLabel *>(watched));
        // The press is consumed here, so it never reaches the label itself.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// The word's and the meaning's panels take 35 % of the page's height each.
void RecallPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_panels.shareHeight(height());
}

} // namespace vezi

/*
 * Runs the word-by-word recall page. Each word is shown as the ticked sub-mode allows, and a
 * countdown ticked every 100 ms by ZC_JSTimer waits for the learner. The judge row is a stack:
 * page 0 asks, page 1 follows remember, and page 2 follows forget, wrong or time running out.
 * m_recall supplies the prompt for each state. Verdicts leave through the hooks. Right removes the
 * word from the drill, or ends the lesson on its last word, and next moves the word to the drill's
 * end.
 */
#include "WordByWordPage.h"

#include "HanjaLine.h"

#include "WordPagePanels.h"
#include "WordSettings.h"
#include "data/WordDrillStore.h"
#include "data/db/Query.h"
#include "shell/DrillFrame.h"
#include "shell/Fonts.h"
#include "shell/NamedWidgets.h"
#include "shell/Services.h"

#include <QDateTime>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <initializer_list>
#include <utility>

namespace vezi {

namespace {

using namespace widgets;
namespace Rows = WordMemorisationSettings;

} // namespace

WordByWordPage::WordByWordPage(Services &services, Query &drill, const Builders &builders, Hooks hooks,
                               QWidget *parent)
    : QWidget(parent)
    , m_services(services)
    , m_drill(drill)
    , m_hooks(std::move(hooks))
    , m_recall([] { return QDateTime::currentMSecsSinceEpoch(); })
{
    setObjectName(QStringLiteral("sTabSheet3"));
    auto *layout = new QVBoxLayout(this);
    // A sub-mode change only toggles which labels are visible. The word itself is not refilled.
    m_subModeButtons = builders.subModeRadios(this, layout, [this](int mode) {
        WordLabels::showForSubMode(m_wordLabel, m_romanLabel, m_meaningLabel, mode);
    });
    m_wordLabel = label(this, "ZC_DispLabel", Fonts::koreanFont(28));
    m_romanLabel = label(this, "ZC_RomanLabel", Fonts::koreanFont(14));
    m_meaningLabel = label(this, "ZC_ChineseLabel", Fonts::chineseFont(16));
    m_hanjaLine = new HanjaLine(m_meaningLabel, services.settings(), QStringLiteral("ZC_HanZiLabel"), this);
    m_promptLabel = label(this, "sLabel7");
    layout->addWidget(WordPagePanels::panelOf(this, {m_wordLabel, m_romanLabel}), WordPagePanels::PanelShare);
    layout->addWidget(WordPagePanels::panelOf(this, {m_meaningLabel, m_hanjaLine}), WordPagePanels::PanelShare);
    auto *rest = new QVBoxLayout;
    rest->addWidget(m_promptLabel);
    // The judge row's stack, buttons and counts go under the prompt, in the same lower share as
    // it.
    m_judge = builders.judgeRow(this, rest);
    layout->addLayout(rest, WordPagePanels::RestShare);
    connect(m_judge.remember, &QPushButton::clicked, this, &WordByWordPage::rememberClicked);
    connect(m_judge.forget, &QPushButton::clicked, this, &WordByWordPage::forgetClicked);
    connect(m_judge.right, &QPushButton::clicked, this, &WordByWordPage::rightClicked);
    connect(m_judge.wrong, &QPushButton::clicked, this, &WordByWordPage::wrongClicked);
    connect(m_judge.next, &QPushButton::clicked, this, &WordByWordPage::nextClicked);
    connect(m_judge.speak, &QPushButton::clicked, this, [this] { m_hooks.speakWord(); });

    m_countdownTimer = named(new QTimer(this), "ZC_JSTimer");
    // 100 ms between ticks. The time left is held by m_recall, and each tick only asks it whether
    // time is up.
    m_countdownTimer->setInterval(100);
    connect(m_countdownTimer, &QTimer::timeout, this, &WordByWordPage::countdownTick);
}

void WordByWordPage::reset()
{
    for (QLabel *l : {m_wordLabel, m_romanLabel, m_meaningLabel, m_promptLabel})
        l->clear();
    m_hanjaLine->clear();
    m_countdownTimer->stop();
    // Back to the asking page so that a newly shown page never opens on a revealed answer.
    m_judge.pages->setCurrentIndex(0);
    m_judge.doneLabel->setText(QStringLiteral("完成:"));
    m_judge.totalLabel->setText(QStringLiteral("总共:"));
}

void WordByWordPage::open()
{
    // Resets the recall state so the prompt shows the asking text before any word appears.
    m_recall.ask();
    setPrompt(m_recall.prompt());
    const int sub = Rows::WordByWordSubMode.read(m_services.settings());
    // Values outside 1 … 3 tick no radio.
    if (sub >= 1 && sub <= 3)
        m_subModeButtons[size_t(sub - 1)]->setChecked(true);
}

void WordByWordPage::present()
{
    m_requeuing = false;
    WordLabels::fill(m_drill, m_wordLabel, m_romanLabel, m_meaningLabel, m_hanjaLine, subMode());
    // Each newly shown word starts on the asking page with a fresh countdown.
    startCountdown();
}

bool WordByWordPage::showNextWord()
{
    // Nothing is refilled while the current word is only being moved to the drill's end.
    if (m_requeuing)
        return false;
    WordLabels::fill(m_drill, m_wordLabel, m_romanLabel, m_meaningLabel, m_hanjaLine, subMode());
    m_requeuing = false;
    startCountdown();
    return true;
}

void WordByWordPage::stopCountdown()
{
    m_countdownTimer->stop();
}

void WordByWordPage::showCounts(const QString &done, const QString &total)
{
    m_judge.doneLabel->setText(done);
    m_judge.totalLabel->setText(total);
}

int WordByWordPage::subMode() const
{
    return DrillFrame::tickedMode(m_subModeButtons);
}

void WordByWordPage::setPrompt(const QString &prompt)
{
    m_promptLabel->setText(prompt);
}

void WordByWordPage::showAllLabels()
{
    for (QLabel *l : {m_wordLabel, m_romanLabel, m_meaningLabel})
        l->show();
}

void WordByWordPage::startCountdown()
{
    m_judge.pages->setCurrentIndex(0);
    m_recall.ask();
    setPrompt(m_recall.prompt());
    m_countdownTimer->start();
}

void WordByWordPage::countdownTick()
{
    // tick() reports whether time is up. Until it is, each tick refreshes the prompt with what
    // m_recall now says.
    if (m_recall.tick())
        countdownTimeUp();
    else
        setPrompt(m_recall.prompt());
}

void WordByWordPage::countdownTimeUp()
{
    // Only a page that is shown reports the missed word, so a countdown left running behind
    // another page counts no wrong verdict. The reveal below still happens.
    if (m_hooks.shown())
        m_hooks.judged(false);
    m_countdownTimer->stop();
    // Time running out ends on the same page 2 that forget and wrong lead to.
    m_judge.pages->setCurrentIndex(2);
    m_recall.forgotten();
    setPrompt(m_recall.prompt());
    m_hooks.speakWord();
    showAllLabels();
}

void WordByWordPage::rememberClicked()
{
    // Remembering gives no verdict yet. It only reveals the word and waits on page 1 for right or
    // wrong.
    m_judge.pages->setCurrentIndex(1);
    m_recall.remembered();
    setPrompt(m_recall.prompt());
    m_countdownTimer->stop();
    showAllLabels();
    m_hooks.speakWord();
}

void WordByWordPage::forgetClicked()
{
    // Forgetting counts as wrong at once, unlike remember, which defers the verdict.
    m_hooks.judged(false);
    m_judge.pages->setCurrentIndex(2);
    m_recall.forgotten();
    setPrompt(m_recall.prompt());
    m_countdownTimer->stop();
    showAllLabels();
    m_hooks.speakWord();
}

void WordByWordPage::rightClicked()
{
    // The verdict is reported before the checks, so it counts even when the drill has no current
    // word.
    m_hooks.judged(true);
    if (!WordPageDrill::hasWord(m_drill))
        return;
    // With one row left the word ends the lesson instead of being removed. With 5 rows, the row is
    // removed, leaving 4, and the timer is not restarted here.
    if (m_drill.recordCount() < 2) {
        lessonDone();
        return;
    }
    WordDrill::removeCurrent(m_drill);
    m_judge.pages->setCurrentIndex(0);
    m_recall.ask();
    setPrompt(m_recall.prompt());
}

void WordByWordPage::wrongClicked()
{
    m_hooks.judged(false);
    m_judge.pages->setCurrentIndex(2);
    m_recall.forgotten();
    setPrompt(m_recall.prompt());
    // No timer stop here, unlike the forget and time-up paths.
    m_hooks.speakWord();
}

void WordByWordPage::nextClicked()
{
    m_judge.pages->setCurrentIndex(0);
    // Prompt and countdown are reset before the word moves, because showNextWord() does nothing
    // while m_requeuing is set.
    m_recall.ask();
    setPrompt(m_recall.prompt());
    m_countdownTimer->start();
    if (WordPageDrill::hasWord(m_drill))
        WordDrill::requeueCurrent(m_drill, m_requeuing);
}

void WordByWordPage::lessonDone()
{
    m_countdownTimer->stop();
    // The done count is shown as the whole lesson's total before the frame's lessonDone hook runs.
    m_judge.doneLabel->setText(QStringLiteral("完成:") + QString::number(m_hooks.lessonTotal()));
    m_hooks.lessonDone();
}

} // namespace vezi

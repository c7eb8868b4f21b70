/*
 * Builds the spelling page on TypedWordPage. The base is given its page name, the PX prefix, the
 * sub-mode captions, the feedback-sound setting and the question asked after the last word. The
 * constructor then lays out the word and romanisation panel, the meaning panel with its Hanja
 * line, and the typed-answer area. Showing a word and applying a sub-mode are handed to
 * WordLabels, so the base's judging and moving-on steps reach the labels through these two
 * overrides.
 */
#include "SpellingPage.h"

#include "HanjaLine.h"

#include "WordPagePanels.h"
#include "WordSettings.h"
#include "shell/Fonts.h"
#include "shell/NamedWidgets.h"
#include "shell/Services.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <utility>

namespace vezi {

namespace {

using namespace widgets;
namespace Rows = WordMemorisationSettings;

} // namespace

SpellingPage::SpellingPage(Services &services, Query &drill, Steps steps, Hooks hooks, QWidget *parent)
    : TypedWordPage(services, drill, std::move(steps), std::move(hooks),
                    {.pageName = QStringLiteral("sTabSheet4"),
                     .prefix = QStringLiteral("PX"),
                     .subModeCaptions = WordLabels::subModeCaptions(),
                     .feedbackSound = Rows::FeedbackSound,
                     .lessonDoneQuestion = QStringLiteral("在拼写记忆中已经学习完，点击“确定”选择新的课程进行学习，"
                                                          "点击“取消”则重新开始逐词记忆学习。")},
                    parent)
{
    // The base has already put the sub-mode radios at the top of this layout, so the panels go
    // below them.
    QVBoxLayout *layout = pageLayout();
    m_wordLabel = label(this, "PX_DispLabel", Fonts::koreanFont(28));
    m_romanLabel = label(this, "PX_RomanLabel", Fonts::koreanFont(14));
    m_meaningLabel = label(this, "PX_ChineseLabel", Fonts::chineseFont(16));
    m_hanjaLine = new HanjaLine(m_meaningLabel, services.settings(), QStringLiteral("PX_HanZiLabel"), this);
    layout->addWidget(WordPagePanels::panelOf(this, {m_wordLabel, m_romanLabel}), WordPagePanels::PanelShare);
    layout->addWidget(WordPagePanels::panelOf(this, {m_meaningLabel, m_hanjaLine}), WordPagePanels::PanelShare);
    auto *rest = new QVBoxLayout;
    // Must come after the labels: buildAnswer() records m_wordLabel, m_romanLabel and
    // m_meaningLabel as the labels revealed with the verdict, and they would still be null if it
    // ran first.
    buildAnswer(rest, false);
    m_typed.edit->setFont(Fonts::koreanFont(16));
    layout->addLayout(rest, WordPagePanels::RestShare);
}

void SpellingPage::open()
{
    // A stored value outside 1 … 3 ticks nothing, so whatever radio is already ticked stays
    // ticked.
    tickSubMode(Rows::SpellingSubMode.read(m_services.settings()));
}

void SpellingPage::showWord()
{
    // The ticked sub-mode decides which of the filled labels are visible. With none ticked,
    // subMode() passes 0.
    WordLabels::fill(m_drill, m_wordLabel, m_romanLabel, m_meaningLabel, m_hanjaLine, subMode());
}

void SpellingPage::showSubMode(int mode)
{
    WordLabels::showForSubMode(m_wordLabel, m_romanLabel, m_meaningLabel, mode);
}

} // namespace vezi

/*
 * Builds the dictation page on top of TypedWordPage. It hands the base the page's object name, the
 * "TXie" name prefix, the three sub-mode captions, the feedback-sound setting and the lesson-done
 * question. The base supplies the layout, the answer box and the sub-mode buttons. This page adds
 * the word and meaning panels, plays the word when a lesson is presented, and on each word change
 * clears and refills the labels, hiding the ones the sub-mode holds back. The panels are sized
 * again from the page's height on every resize.
 */
#include "DictationPage.h"

#include "HanjaLine.h"

#include "ReviewDrill.h"
#include "WordSettings.h"
#include "data/WordDrillStore.h"
#include "data/db/Query.h"
#include "shell/Fonts.h"
#include "shell/Services.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <initializer_list>
#include <utility>

namespace vezi {

namespace {

namespace Rows = WordReviewSettings;

} // namespace

DictationPage::DictationPage(Services &services, Query &drill, Steps steps, Hooks hooks, QWidget *parent)
    : TypedWordPage(services, drill, std::move(steps), std::move(hooks),
                    {.pageName = QStringLiteral("sTabSheet3"),
                     .prefix = QStringLiteral("TXie"),
                     .subModeCaptions = {QStringLiteral("音标词意"), QStringLiteral("纯 词 意"), QStringLiteral("纯 听 力")},
                     .feedbackSound = Rows::FeedbackSound,
                     .lessonDoneQuestion = QStringLiteral("在听写记忆中已经学习完，点击“确定”选择新的课程进行学习，"
                                                          "点击“取消”则重新开始逐词记忆学习。")},
                    parent)
{
    QVBoxLayout *layout = pageLayout();
    m_panels = WordPagePanels::wordAndMeaning(this, QStringLiteral("TXie"), services.settings());
    m_wordLabel = m_panels.word;
    m_romanLabel = m_panels.roman;
    m_meaningLabel = m_panels.meaning;
    m_hanjaLine = m_panels.hanja;
    layout->addWidget(m_panels.wordPanel);
    layout->addWidget(m_panels.meaningPanel);
    buildAnswer(layout, true);
    m_typed.mark->setFixedWidth(32);
}

void DictationPage::open()
{
    // "音标词意" stays choosable: greyed out, it could never be chosen
    // again once the learner had left it.
    m_subModeButtons[0]->setEnabled(true);
    // The sub-mode ticked is the one stored in the settings, not the one shown when the page was
    // last left.
    tickSubMode(Rows::DictationSubMode.read(m_services.settings()));
}

void DictationPage::present()
{
    // The base presents first. Clicking the speak button then plays the word just as the learner's
    // own click would, so the word is heard without any input.
    TypedWordPage::present();
    m_typed.speakButton->click();
}

void DictationPage::applyFonts()
{
    m_wordLabel->setFont(Fonts::koreanFont(28));
    m_romanLabel->setFont(Fonts::koreanFont(14));
    m_typed.edit->setFont(Fonts::koreanFont(16));
    m_meaningLabel->setFont(Fonts::chineseFont(16));
}

void DictationPage::showSubMode(int mode)
{
    const ReviewDrill::Visibility v = ReviewDrill::dictationVisibility(mode);
    m_wordLabel->setVisible(v.word);
    m_romanLabel->setVisible(v.roman);
    m_meaningLabel->setVisible(v.meaning);
}

void DictationPage::showWord()
{
    const Query &q = m_drill;
    // Everything is cleared first, so an inactive or empty drill leaves blank labels instead of
    // the previous word.
    for (QLabel *l : {m_wordLabel, m_romanLabel, m_meaningLabel})
        l->clear();
    m_hanjaLine->clear();
    // Visibility is applied before the texts are filled, so a hidden label never flashes its text.
    showSubMode(subMode());
    if (q.isActive() && !q.isEmpty()) {
        m_wordLabel->setText(q.text(QStringLiteral("DanCi")));
        // A null romanisation leaves its label blank.
        if (!q.isNull(QStringLiteral("YinBiao")))
            m_romanLabel->setText(q.text(QStringLiteral("YinBiao")));
        m_meaningLabel->setText(WordDrill::meaningText(q));
        m_hanjaLine->showFor(q);
    }
    // The counts are updated and the answer box takes the keyboard even when there is no word.
    updateProgress();
    m_typed.edit->setFocus();
}

void DictationPage::resizeEvent(QResizeEvent *event)
{
    TypedWordPage::resizeEvent(event);
    // The base handles the resize first. The panels then share the page's new height.
    m_panels.shareHeight(height());
}

} // namespace vezi

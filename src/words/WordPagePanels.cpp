/*
 * Fills the word, romanisation, meaning and hanja controls of the word pages from the drill's
 * current record, showing only those the ticked sub-mode calls for. The sub-mode numbers 1 to 3
 * follow the order of subModeCaptions(). The drill helpers check that there is a word before
 * stepping through it. wordAndMeaning() builds the word and meaning panels, and shareHeight()
 * sizes them against the page.
 */
#include "WordPagePanels.h"

#include "HanjaLine.h"

#include "data/WordDrillStore.h"
#include "data/db/Query.h"

#include "shell/NamedWidgets.h"

#include <QLabel>

#include <cmath>

namespace vezi {

QStringList WordLabels::subModeCaptions()
{
    return {QStringLiteral("单词认知"), QStringLiteral("词义认知"), QStringLiteral("听力认知")};
}

void WordLabels::showForSubMode(QLabel *word, QLabel *roman, QLabel *meaning, int subMode)
{
    // Sub-mode 1 shows only the word, 2 the romanisation and meaning, and any other number, such
    // as 3, hides all three; the hanja line is not touched here.
    word->setVisible(subMode == 1);
    roman->setVisible(subMode == 2);
    meaning->setVisible(subMode == 2);
}

void WordLabels::fill(const Query &drill, QLabel *word, QLabel *roman, QLabel *meaning, HanjaLine *hanja,
                      int subMode)
{
    // The labels are cleared before the empty check, so an empty drill leaves them blank, not
    // showing the previous word.
    word->clear();
    roman->clear();
    meaning->clear();
    hanja->clear();
    showForSubMode(word, roman, meaning, subMode);
    if (drill.isEmpty())
        return;
    word->setText(drill.text(QStringLiteral("DanCi")));
    roman->setText(drill.text(QStringLiteral("YinBiao")));
    meaning->setText(WordDrill::meaningText(drill));
    hanja->showFor(drill);
}

bool WordPageDrill::hasWord(const Query &drill)
{
    return drill.isActive() && !drill.isEmpty();
}

bool WordPageDrill::step(Query &drill, int step)
{
    if (!hasWord(drill))
        return false;
    // Any step that is not negative, 0 included, moves on by one record.
    if (step < 0)
        drill.prior();
    else
        drill.next();
    return true;
}

WordPagePanels::WordAndMeaning WordPagePanels::wordAndMeaning(QWidget *page, const QString &prefix,
                                                              const IniFile &settings)
{
    WordAndMeaning out;
    out.wordPanel = new QWidget(page);
    auto *wordLayout = new QVBoxLayout(out.wordPanel);
    out.word = widgets::label(out.wordPanel, prefix + QStringLiteral("_DispLabel"));
    out.roman = widgets::label(out.wordPanel, prefix + QStringLiteral("_RomanLabel"));
    // The stretches 2 and 1 give the word two thirds of the panel's height and the romanisation
    // one third.
    wordLayout->addWidget(out.word, 2);
    wordLayout->addWidget(out.roman, 1);
    out.meaningPanel = new QWidget(page);
    out.meaning = widgets::label(out.meaningPanel, prefix + QStringLiteral("_ChineseLabel"));
    // The hanja line is given the meaning label it sits under.
    out.hanja = new HanjaLine(out.meaning, settings, prefix + QStringLiteral("_HanZiLabel"), out.meaningPanel);
    auto *meaningLayout = new QVBoxLayout(out.meaningPanel);
    meaningLayout->addWidget(out.meaning, 1);
    meaningLayout->addWidget(out.hanja);
    return out;
}

void WordPagePanels::WordAndMeaning::shareHeight(int pageHeight) const
{
    // For a 600-pixel page each panel is 210 high; 601 gives 210.35, rounded to 210.
    const int h = int(std::lround(pageHeight * 0.35));
    wordPanel->setFixedHeight(h);
    meaningPanel->setFixedHeight(h);
}

} // namespace vezi

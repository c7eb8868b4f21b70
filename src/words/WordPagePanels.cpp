#include "WordPagePanels.h"

#include "data/WordDrillStore.h"
#include "data/db/Query.h"

#include "shell/NamedWidgets.h"

#include <QLabel>

namespace vezi {

void WordLabels::showForSubMode(QLabel *word, QLabel *roman, QLabel *meaning, int subMode)
{
    word->setVisible(subMode == 1);
    roman->setVisible(subMode == 2);
    meaning->setVisible(subMode == 2);
}

void WordLabels::fill(const Query &drill, QLabel *word, QLabel *roman, QLabel *meaning, int subMode)
{
    word->clear();
    roman->clear();
    meaning->clear();
    showForSubMode(word, roman, meaning, subMode);
    if (drill.isEmpty())
        return;
    word->setText(drill.text(QStringLiteral("DanCi")));
    roman->setText(drill.text(QStringLiteral("YinBiao")));
    meaning->setText(WordDrill::meaningText(drill));
}

WordPagePanels::WordAndMeaning WordPagePanels::wordAndMeaning(QWidget *page, const QString &prefix)
{
    WordAndMeaning out;
    out.wordPanel = new QWidget(page);
    auto *wordLayout = new QVBoxLayout(out.wordPanel);
    out.word = widgets::label(out.wordPanel, prefix + QStringLiteral("_DispLabel"));
    out.roman = widgets::label(out.wordPanel, prefix + QStringLiteral("_RomanLabel"));
    wordLayout->addWidget(out.word, 2);
    wordLayout->addWidget(out.roman, 1);
    out.meaningPanel = new QWidget(page);
    out.meaning = widgets::label(out.meaningPanel, prefix + QStringLiteral("_ChineseLabel"));
    (new QVBoxLayout(out.meaningPanel))->addWidget(out.meaning);
    return out;
}

} // namespace vezi

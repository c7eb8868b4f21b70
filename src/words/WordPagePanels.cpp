#include "WordPagePanels.h"

#include "data/WordDrillStore.h"
#include "data/db/Query.h"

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

} // namespace vezi

#pragma once

#include <QLayout>
#include <QVBoxLayout>
#include <QWidget>

#include <initializer_list>

class QLabel;
class QString;

namespace vezi {
class Query;
}

namespace vezi::WordPagePanels {

// The word panel and the meaning panel of word memorisation's follow-read,
// word-by-word and spelling pages each take this share (in %) of the page
// height; the other controls share the rest.
inline constexpr int PanelShare = 35;
inline constexpr int RestShare = 100 - 2 * PanelShare;

// A borderless panel of `page` holding `top` (a layout, else the first of
// `widgets`), which takes the panel's spare height, above the others.  The
// panel keeps its share of the page while the labels in it are hidden.
inline QWidget *panelOf(QWidget *page, std::initializer_list<QWidget *> widgets, QLayout *top = nullptr)
{
    auto *panel = new QWidget(page);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    if (top)
        layout->addLayout(top, 1);
    for (QWidget *w : widgets)
        layout->addWidget(w, layout->count() == 0 ? 1 : 0);
    return panel;
}

// Word review's two panels: the word above its romanisation (2 : 1 of the
// panel's height), and the meaning.  The labels are "<prefix>_DispLabel",
// "<prefix>_RomanLabel" and "<prefix>_ChineseLabel"; the caller adds the
// panels to its layout.
struct WordAndMeaning
{
    QWidget *wordPanel = nullptr;
    QLabel *word = nullptr;
    QLabel *roman = nullptr;
    QWidget *meaningPanel = nullptr;
    QLabel *meaning = nullptr;
};
WordAndMeaning wordAndMeaning(QWidget *page, const QString &prefix);

} // namespace vezi::WordPagePanels

namespace vezi {

// The word labels of word memorisation's word-by-word and spelling pages:
// the word, its romanisation and its meaning.
namespace WordLabels {

// Which of them a sub-mode shows: the word ("单词认知"), the romanisation
// and the meaning ("词义认知"), or none ("听力认知").
void showForSubMode(QLabel *word, QLabel *roman, QLabel *meaning, int subMode);
// The drill's current word in them (blank without one), shown as the
// sub-mode says.
void fill(const Query &drill, QLabel *word, QLabel *roman, QLabel *meaning, int subMode);

} // namespace WordLabels

} // namespace vezi

#pragma once

#include <QLayout>
#include <QStringList>
#include <QVBoxLayout>
#include <QWidget>

#include <initializer_list>

class QLabel;
class QString;

namespace vezi {
class HanjaLine;
class IniFile;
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
// panel's height), and the meaning above its hanja line.  The labels are
// "<prefix>_DispLabel", "<prefix>_RomanLabel", "<prefix>_ChineseLabel" and
// "<prefix>_HanZiLabel"; the caller adds the panels to its layout.
struct WordAndMeaning
{
    QWidget *wordPanel = nullptr;
    QLabel *word = nullptr;
    QLabel *roman = nullptr;
    QWidget *meaningPanel = nullptr;
    QLabel *meaning = nullptr;
    HanjaLine *hanja = nullptr;

    // The page holding them is `pageHeight` high: each panel takes 35 % of it.
    void shareHeight(int pageHeight) const;
};
WordAndMeaning wordAndMeaning(QWidget *page, const QString &prefix, const IniFile &settings);

} // namespace vezi::WordPagePanels

namespace vezi {

// The word labels of word memorisation's word-by-word and spelling pages:
// the word, its romanisation and its meaning.
namespace WordLabels {

// The sub-modes' captions, for the radios: "单词认知", "词义认知", "听力认知".
QStringList subModeCaptions();
// Which of them a sub-mode shows: the word ("单词认知"), the romanisation
// and the meaning ("词义认知"), or none ("听力认知").
void showForSubMode(QLabel *word, QLabel *roman, QLabel *meaning, int subMode);
// The drill's current word in them (blank without one), shown as the
// sub-mode says; the hanja line under the meaning with it.
void fill(const Query &drill, QLabel *word, QLabel *roman, QLabel *meaning, HanjaLine *hanja, int subMode);

} // namespace WordLabels

// The word pages' look at and steps through the frame's drill.
namespace WordPageDrill {

// The drill is open and has a current word (it stays closed when the
// lesson's book could not be opened).
bool hasWord(const Query &drill);
// One word back (`step` < 0) or on, as far as the drill goes.  False, and
// nothing done, without a current word.
bool step(Query &drill, int step);

} // namespace WordPageDrill

} // namespace vezi

#pragma once

#include <QLayout>
#include <QVBoxLayout>
#include <QWidget>

#include <initializer_list>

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

} // namespace vezi::WordPagePanels

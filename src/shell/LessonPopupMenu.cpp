/*
 * Builds a book → unit → lesson popup from a shared, read-only menu tree and reports a clicked
 * lesson through lessonChosen. setTree swaps the tree and the checked names, then makes only the
 * book entries. Each book and unit sub-menu fills itself from its aboutToShow the first time it
 * opens. Every deferred fill and every lesson click holds its own copy of the tree pointer and
 * does nothing once setTree has attached a different tree. fillMenu copies the same structure into
 * another menu, whose clicks still reach this object's signal.
 */
#include "LessonPopupMenu.h"

namespace vezi {

namespace {
// The caption is the 1-based position, "." and the name, with each "&" doubled so it shows as
// itself: position 0 and "A&B" give "1.A&&B", displayed as "1.A&B".
QString caption(int position, const QString &name)
{
    // "&" would turn the next letter into an accelerator.
    QString text = QString::number(position + 1) + u'.' + name;
    return text.replace(u'&', QStringLiteral("&&"));
}
} // namespace

LessonPopupMenu::LessonPopupMenu(QWidget *parent)
    : QMenu(parent)
{
    setToolTipsVisible(true);
}

void LessonPopupMenu::setTree(std::shared_ptr<const LessonMenuTree> tree,
                              std::optional<LessonNames> checked)
{
    m_tree = std::move(tree);
    m_checked = std::move(checked);
    clear();
    fillBooks(this);
}

void LessonPopupMenu::fillMenu(QMenu *target)
{
    target->clear();
    target->setToolTipsVisible(true);
    fillBooks(target);
}

void LessonPopupMenu::fillBooks(QMenu *menu)
{
    if (!m_tree)
        return;
    // Each lambda keeps its own shared copy, so the tree it indexes stays alive even after setTree
    // replaces m_tree; comparing that copy with m_tree later tells whether the menu still shows
    // this tree.
    const auto tree = m_tree;
    for (int b = 0; b < int(tree->books.size()); ++b) {
        const auto &book = tree->books[size_t(b)];
        QMenu *sub = menu->addMenu(caption(b, book.name));
        sub->setToolTipsVisible(true);
        sub->menuAction()->setToolTip(book.name);
        sub->menuAction()->setCheckable(true);
        sub->menuAction()->setChecked(m_checked && m_checked->book == book.name);
        // Filled when first opened; a book without units keeps an empty menu.
        connect(sub, &QMenu::aboutToShow, sub, [this, sub, b, tree] {
            // isEmpty makes the fill happen only on the first open; a stale tree (tree != m_tree)
            // fills nothing.
            if (sub->isEmpty() && tree == m_tree)
                fillUnits(sub, b);
        });
    }
}

void LessonPopupMenu::fillUnits(QMenu *menu, int b)
{
    const auto tree = m_tree;
    const auto &book = tree->books[size_t(b)];
    for (int u = 0; u < int(book.units.size()); ++u) {
        const auto &unit = book.units[size_t(u)];
        QMenu *sub = menu->addMenu(caption(u, unit.name));
        sub->setToolTipsVisible(true);
        sub->menuAction()->setToolTip(unit.name);
        sub->menuAction()->setCheckable(true);
        sub->menuAction()->setChecked(m_checked && m_checked->unit == unit.name);
        // Same lazy fill one level down, keyed by both book and unit positions so the lessons can
        // be looked up again when it opens.
        connect(sub, &QMenu::aboutToShow, sub, [this, sub, b, u, tree] {
            if (sub->isEmpty() && tree == m_tree)
                fillLessons(sub, b, u);
        });
    }
}

void LessonPopupMenu::fillLessons(QMenu *menu, int b, int u)
{
    const auto tree = m_tree;
    const QStringList &lessons = tree->books[size_t(b)].units[size_t(u)].lessons;
    for (int l = 0; l < lessons.size(); ++l) {
        QAction *action = menu->addAction(caption(l, lessons[l]));
        action->setToolTip(lessons[l]);
        action->setCheckable(true);
        action->setChecked(m_checked && m_checked->lesson == lessons[l]);
        // The click handler is connected with this menu as context, so clicks in a menu filled by
        // fillMenu still emit this menu's lessonChosen.
        connect(action, &QAction::triggered, this, [this, b, u, l, tree] {
            if (tree != m_tree)
                return;
            // The choice is rebuilt through choiceAt, so a position that no longer exists, or a
            // lesson with an empty name, emits nothing.
            if (const auto choice = choiceAt(b, u, l))
                Q_EMIT lessonChosen(tree->kind, *choice);
        });
    }
}

std::optional<LessonChoice> LessonPopupMenu::choiceAt(int b, int u, int l) const
{
    if (!m_tree || b < 0 || b >= int(m_tree->books.size()))
        return std::nullopt;
    const auto &book = m_tree->books[size_t(b)];
    if (u < 0 || u >= int(book.units.size()))
        return std::nullopt;
    const auto &unit = book.units[size_t(u)];
    // An empty lesson name counts as no lesson, even though its menu entry exists and can be
    // clicked.
    if (l < 0 || l >= unit.lessons.size() || unit.lessons[l].isEmpty())
        return std::nullopt;
    return LessonChoice{b, book.name, u, unit.name, l, unit.lessons[l]};
}

} // namespace vezi

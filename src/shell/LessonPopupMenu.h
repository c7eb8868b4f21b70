#pragma once

#include "data/LessonMenu.h"

#include <QMenu>
#include <memory>
#include <optional>

namespace vezi {

// A book -> unit -> lesson popup menu filled from a finished menu tree.
// Captions are the 1-based position, "." and the name; an item is checked
// when its name equals the name the active module holds for that level.
// Only the book level is made when a tree is attached; a book's units and a
// unit's lessons are made when their sub-menu first opens, so attaching even
// a very large catalogue never holds up the window.
class LessonPopupMenu : public QMenu
{
    Q_OBJECT
public:
    explicit LessonPopupMenu(QWidget *parent = nullptr);

    // Replaces every item in one step.
    void setTree(std::shared_ptr<const LessonMenuTree> tree, std::optional<LessonNames> checked);
    std::shared_ptr<const LessonMenuTree> tree() const { return m_tree; }
    std::optional<LessonNames> checkedNames() const { return m_checked; }

    // Fills another menu with the same items (the full-screen window's
    // "选择课程" entry); its lesson clicks arrive through this menu's signal.
    void fillMenu(QMenu *target);

    // What a click on the lesson at these positions chooses (for tests and
    // keyboard-free callers).
    std::optional<LessonChoice> choiceAt(int book, int unit, int lesson) const;

Q_SIGNALS:
    void lessonChosen(vezi::ItemKind kind, const vezi::LessonChoice &choice);

private:
    void fillBooks(QMenu *menu);
    void fillUnits(QMenu *menu, int book);
    void fillLessons(QMenu *menu, int book, int unit);

    std::shared_ptr<const LessonMenuTree> m_tree;
    std::optional<LessonNames> m_checked;
};

} // namespace vezi

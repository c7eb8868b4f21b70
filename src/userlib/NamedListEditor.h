#pragma once

#include <QGroupBox>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

class QListWidget;
class QToolButton;

namespace vezi {

class Dialogs;

// A named list of the library screen in its box, with the buttons "增加",
// "改名", "删除" and "导入" below it: the units, or the groups of the chosen
// unit.  The editor asks for names, refuses empty and taken ones, and keeps
// the list in step with the library; what a name means there is told by the
// owner through Hooks.  "导入" is left to the owner (importButton()).
class NamedListEditor : public QGroupBox
{
    Q_OBJECT
public:
    struct Config
    {
        QString boxLabel;    // caption of the box around the list
        QString nameLabel;   // the input label when adding ("单元名称")
        QString renameTitle; // "单元名改名"
        QString renameLabel; // "新单元名称"
        // objectNames of the list and of the add, rename, delete and import buttons
        const char *listName = "";
        std::array<const char *, 4> buttonNames{};
        // The last item cannot be deleted: its delete button is off while it is alone.
        bool keepsLast = false;
        // A failed rename is shown as a hint and the new name asked again (a
        // unit's new name can clash with a group of another unit); otherwise
        // it is reported and the rename ends.
        bool renameFailureAsksAgain = false;
    };

    // What the names mean in the library.  The library calls may throw DbError.
    struct Hooks
    {
        std::function<bool()> canAdd;          // e.g. a group needs a chosen unit
        std::function<QStringList()> names;    // the items, in order
        // The stored name of a typed one (a group's begins with its unit's) and back.
        std::function<QString(const QString &typed)> fullName;
        std::function<QString(const QString &full)> typedName;
        // Whether the name is taken in the library (the list itself is checked first when adding).
        std::function<bool(const QString &full, bool adding)> taken;
        std::function<void(const QString &full)> add;
        std::function<void(const QString &from, const QString &to)> rename;
        // Whether the item went (the library may keep it, emptied).
        std::function<bool(const QString &full)> remove;
        // An item was chosen, added or renamed: show what it holds.
        std::function<void()> chosen;
        // After a delete, whether or not the item went.
        std::function<void()> removed;
    };

    NamedListEditor(Dialogs &dialogs, const Config &config, Hooks hooks, QWidget *parent = nullptr);

    QListWidget *list() const { return m_list; }
    QToolButton *addButton() const { return m_buttons[0]; }
    QToolButton *renameButton() const { return m_buttons[1]; }
    QToolButton *deleteButton() const { return m_buttons[2]; }
    QToolButton *importButton() const { return m_buttons[3]; }

    // The chosen item's name, or "".
    QString current() const;
    // Fills the list from the library and chooses the first item; a failure
    // is reported and an empty answer leaves the list as it was.
    void reload();
    // The same, choosing the item called name when the library still has it.
    void reloadChoosing(const QString &name);
    void clear();

    void addClicked();
    void renameClicked();
    void deleteClicked();

private:
    void hint(const QString &text);
    void failure(const QString &text);
    // The trimmed name typed; nullopt when cancelled or empty (said so).
    std::optional<QString> askName(const QString &title, const QString &label, const QString &initial);
    void updateDeleteButton();

    Dialogs &m_dialogs;
    Config m_config;
    Hooks m_hooks;
    QListWidget *m_list = nullptr;
    std::array<QToolButton *, 4> m_buttons{};
    // Set while the editor itself changes the list: no chosen() then.
    bool m_filling = false;
};

} // namespace vezi

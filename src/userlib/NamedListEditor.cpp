/*
 * Shows a list of names in a group box with four tool buttons under it, and runs the add, rename
 * and delete dialogs for that list. Each action asks for a name, checks it against the list and
 * the owner's Hooks, and changes the library through those hooks before it changes the list. The
 * import button is only created and laid out here. Whenever the editor changes the list itself, it
 * sets m_filling so the row-change handler stays quiet, then calls chosen() once the list is
 * settled. DbError from any hook is caught and shown as a warning.
 */
#include "NamedListEditor.h"

#include "core/Dialogs.h"
#include "data/db/DbError.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace vezi {

namespace {
const QString kTitle = QStringLiteral("提示");

QString existsText(const QString &name)
{
    return QStringLiteral("『 ") + name + QStringLiteral(" 』已经存在，请重新输入！");
}
} // namespace

NamedListEditor::NamedListEditor(Dialogs &dialogs, const Config &config, Hooks hooks, QWidget *parent)
    : QGroupBox(config.boxLabel, parent)
    , m_dialogs(dialogs)
    , m_config(config)
    , m_hooks(std::move(hooks))
{
    auto *column = new QVBoxLayout(this);
    m_list = new QListWidget(this);
    m_list->setObjectName(QString::fromLatin1(config.listName));
    column->addWidget(m_list, 1);
    auto *row = new QHBoxLayout;
    const std::array<QString, 4> captions{QStringLiteral("增加"), QStringLiteral("改名"), QStringLiteral("删除"),
                                          QStringLiteral("导入")};
    // m_buttons, captions and config.buttonNames all have four slots in the same order: add,
    // rename, delete, import.
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        auto *b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(config.buttonNames[i]));
        b->setText(captions[i]);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        row->addWidget(b);
        m_buttons[i] = b;
    }
    column->addLayout(row);

    connect(addButton(), &QToolButton::clicked, this, &NamedListEditor::addClicked);
    connect(renameButton(), &QToolButton::clicked, this, &NamedListEditor::renameClicked);
    connect(deleteButton(), &QToolButton::clicked, this, &NamedListEditor::deleteClicked);
    // Only row changes made by the user reach chosen(), and row -1, which an emptied list reports,
    // is ignored.
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_filling && row >= 0)
            m_hooks.chosen();
    });
}

QString NamedListEditor::current() const
{
    return m_list->currentItem() ? m_list->currentItem()->text() : QString();
}

void NamedListEditor::hint(const QString &text)
{
    m_dialogs.message(kTitle, text, Dialogs::Icon::Information);
}

void NamedListEditor::failure(const QString &text)
{
    m_dialogs.message(kTitle, text, Dialogs::Icon::Warning);
}

std::optional<QString> NamedListEditor::askName(const QString &title, const QString &label, const QString &initial)
{
    const auto answer = m_dialogs.input(title, label, initial);
    if (!answer)
        return std::nullopt;
    // Trimming comes before the empty check, so a name made only of spaces is refused with a hint
    // instead of being returned.
    const QString name = answer->trimmed();
    if (name.isEmpty()) {
        hint(m_config.nameLabel + QStringLiteral("不能为空！"));
        return std::nullopt;
    }
    return name;
}

void NamedListEditor::updateDeleteButton()
{
    // With keepsLast, a single remaining item turns delete off: a count of 1 disables it and 2
    // enables it; without keepsLast the button is always on.
    deleteButton()->setEnabled(!m_config.keepsLast || m_list->count() > 1);
}

void NamedListEditor::reload()
{
    reloadChoosing({});
}

void NamedListEditor::reloadChoosing(const QString &name)
{
    QStringList names;
    try {
        names = m_hooks.names();
    } catch (const DbError &e) {
        failure(e.message());
        return;
    }
    // An empty answer returns before clear(), so the old items stay and chosen() is not called.
    if (names.isEmpty())
        return;
    m_filling = true;
    m_list->clear();
    m_list->addItems(names);
    // indexOf gives -1 for a name the library no longer has, or for the empty name from reload(),
    // and max turns that into row 0.
    m_list->setCurrentRow(std::max(0, int(names.indexOf(name))));
    m_filling = false;
    updateDeleteButton();
    m_hooks.chosen();
}

void NamedListEditor::clear()
{
    m_filling = true;
    m_list->clear();
    m_filling = false;
}

void NamedListEditor::addClicked()
{
    if (!m_hooks.canAdd())
        return;
    // Repeats until a free name has been added, the dialog is cancelled or left empty, or the
    // library fails; a taken name shows a hint and asks again.
    for (;;) {
        const auto name = askName(QStringLiteral("请输入"), m_config.nameLabel, QString());
        if (!name)
            return;
        const QString full = m_hooks.fullName(*name);
        try {
            // The shown list is checked before the library, so a name already listed needs no
            // library query.
            if (!m_list->findItems(full, Qt::MatchExactly).isEmpty() || m_hooks.taken(full, true)) {
                hint(existsText(*name));
                continue;
            }
            m_hooks.add(full);
        } catch (const DbError &e) {
            failure(e.message());
            return;
        }
        m_filling = true;
        m_list->addItem(full);
        m_list->setCurrentRow(m_list->count() - 1);
        m_filling = false;
        updateDeleteButton();
        m_hooks.chosen();
        return;
    }
}

void NamedListEditor::renameClicked()
{
    const QString old = current();
    if (old.isEmpty())
        return;
    const QString typed = m_hooks.typedName(old);
    for (;;) {
        const auto name = askName(m_config.renameTitle, m_config.renameLabel, typed);
        if (!name)
            return;
        const QString full = m_hooks.fullName(*name);
        // Typing the stored name again ends the rename silently, with no hint and no library call.
        if (full == old)
            return;
        try {
            if (m_hooks.taken(full, false)) {
                hint(existsText(*name));
                continue;
            }
            m_hooks.rename(old, full);
        } catch (const DbError &e) {
            // Whether the caught error asks again or ends the rename follows the config; either
            // way the list item keeps its old text.
            if (m_config.renameFailureAsksAgain) {
                hint(e.message());
                continue;
            }
            failure(e.message());
            return;
        }
        // The item text is changed only after the library rename has returned without throwing.
        m_list->currentItem()->setText(full);
        m_hooks.chosen();
        return;
    }
}

void NamedListEditor::deleteClicked()
{
    const QString name = current();
    if (name.isEmpty() || (m_config.keepsLast && m_list->count() <= 1))
        return;
    if (!m_dialogs.question(kTitle, QStringLiteral("确认要删除『 ") + name + QStringLiteral(" 』的所有数据吗？")))
        return;
    bool gone = false;
    try {
        gone = m_hooks.remove(name);
    } catch (const DbError &e) {
        failure(e.message());
        return;
    }
    // When remove returns false the row stays in the list, but removed() below still runs.
    if (gone) {
        const int row = m_list->currentRow();
        m_filling = true;
        delete m_list->takeItem(row);
        // Deleting row 2 of three items leaves a count of 2, so min(2, 1) selects row 1, the new
        // last; with nothing left it sets row -1.
        m_list->setCurrentRow(std::min(row, m_list->count() - 1));
        m_filling = false;
        updateDeleteButton();
    }
    m_hooks.removed();
}

} // namespace vezi

#pragma once

#include "shell/ModuleFrame.h"
#include "data/library/UserLibrary.h"

#include <QPointer>
#include <memory>
#include <vector>

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QTimer;
class QToolButton;

namespace vezi {

class HangulInput;

class Query;
class EntryGridModel;
class NamedListEditor;

// The learner's own library screen: units, the groups of the chosen unit and
// the entries of the chosen group (words with their hanja reading), with the
// editor below.  One component for
// both libraries; UserWordLibraryFrame and UserSentenceLibraryFrame configure it.
class UserLibraryFrame : public ModuleFrame
{
    Q_OBJECT
public:
    enum class Mode { Browse = 0, Adding = 1, Editing = 2 };

    UserLibraryFrame(ItemKind kind, Services &services, QWidget *owner);
    ~UserLibraryFrame() override;

    void start() override;
    void cleanUp() override;

    const LibraryConfig &config() const { return LibraryConfig::of(m_kind); }
    Mode mode() const { return m_mode; }
    QString currentUnit() const;
    QString currentGroup() const;

    // Handlers (the buttons call them).
    void importIntoUnitClicked();
    void importIntoGroupClicked();
    void addEntryClicked();
    void editEntryClicked();
    void deleteEntryClicked();
    void saveClicked();
    void cancelClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct EditorField
    {
        QWidget *widget = nullptr;
        QString field;
    };

    void buildUi();
    void buildLists();
    Database &database();
    UserLibrary &library();
    void loadEntries();
    void showCurrentEntry();
    void setEditing(bool editing);
    void clearEditor();
    QString fieldText(int index) const;
    void setFieldText(int index, const QString &text);
    QWidget *textBox() const { return m_fields.front().widget; }
    QWidget *meaningBox() const { return m_fields.back().widget; }
    void focusAfterCancel();
    void reloadEntries(qint64 selectId);
    void resizeGridColumns();
    // The words' "汉字词" column, seen while "显示汉字词" is on.
    void showHanjaColumn();
    void openImport(bool intoGroup);
    // Shows a failure of the library and keeps the screen as it was.
    void showFailure(const QString &text);

    ItemKind m_kind;
    std::unique_ptr<UserLibrary> m_library;
    Mode m_mode = Mode::Browse;
    QString m_startText;
    qint64 m_editId = 0;

public:
    // Components; objectName() keeps the name the skin table and tests use.
    QListWidget *m_unitList = nullptr;
    QListWidget *m_groupList = nullptr;
    QToolButton *m_addUnitButton = nullptr;
    QToolButton *m_renameUnitButton = nullptr;
    QToolButton *m_deleteUnitButton = nullptr;
    QToolButton *m_importIntoUnitButton = nullptr;
    QToolButton *m_addGroupButton = nullptr;
    QToolButton *m_renameGroupButton = nullptr;
    QToolButton *m_deleteGroupButton = nullptr;
    QToolButton *m_importIntoGroupButton = nullptr;
    QTableView *m_entryGrid = nullptr;
    Query *m_entryQuery = nullptr;
    QPushButton *m_addEntryButton = nullptr;
    QPushButton *m_editEntryButton = nullptr;
    QPushButton *m_deleteEntryButton = nullptr;
    QPushButton *m_saveButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QTimer *m_loadUnitsTimer = nullptr;
    QTimer *m_loadGroupsTimer = nullptr;
    QTimer *m_loadEntriesTimer = nullptr;

private:
    // The unit list and the group list with their buttons.
    NamedListEditor *m_units = nullptr;
    NamedListEditor *m_groups = nullptr;
    QWidget *m_listPanel = nullptr;
    EntryGridModel *m_model = nullptr;
    std::vector<EditorField> m_fields;
    HangulInput *m_koreanInput = nullptr; // on the Korean field
};

class UserWordLibraryFrame : public UserLibraryFrame
{
    Q_OBJECT
public:
    explicit UserWordLibraryFrame(Services &services, QWidget *parent = nullptr);
};

class UserSentenceLibraryFrame : public UserLibraryFrame
{
    Q_OBJECT
public:
    explicit UserSentenceLibraryFrame(Services &services, QWidget *parent = nullptr);
};

} // namespace vezi

/*
 * Shows the user's own word or sentence library: a unit list and a group list, a grid of the
 * chosen group's entries read through a Query, and an editor box with buttons to add, edit,
 * delete, save and cancel. Choosing a unit starts a one-shot timer that reloads the groups, and
 * choosing a group starts another that reloads the entries, so each load runs after the signal
 * that caused it. The grid and the query share the current row through EntryGridModel, and the
 * query's afterScroll refills the editor while browsing. setEditing(true) locks the grid and lists
 * until save or cancel. Library calls go through a UserLibrary built lazily for the current
 * database, and any DbError is shown as a warning.
 */
#include "UserLibraryFrame.h"
#include "shell/HangulInput.h"

#include "data/MainDatabases.h"
#include "LibraryImportDialog.h"
#include "NamedListEditor.h"
#include "core/Dialogs.h"
#include "core/SystemSettings.h"
#include "data/db/Database.h"
#include "data/db/DatasetModel.h"
#include "data/db/Query.h"
#include "data/hanja/WordHanZi.h"
#include "shell/BalloonHint.h"
#include "shell/Fonts.h"
#include "shell/Services.h"

#include <QEvent>
#include <cmath>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace vezi {

// The entry grid: the enciphered columns drawn deciphered; the meaning and
// the words' hanja in the Chinese font, the rest in the Korean one.
class EntryGridModel : public DatasetModel
{
public:
    EntryGridModel(const IniFile &settings, ItemKind kind, Dataset *dataset, QObject *parent)
        : DatasetModel(dataset, parent)
        , m_settings(settings)
        , m_kind(kind)
    {
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        // The font is picked by the column's field name: the meaning and hanja columns get the
        // Chinese font, every other column the Korean one.
        if (role == Qt::FontRole && dataset()) {
            const QString field = dataset()->fieldNames().value(fieldColumn(index.column()));
            const bool chinese = field.compare(LibraryConfig::of(m_kind).meaningField, Qt::CaseInsensitive) == 0
                || field.compare(QLatin1String(WordHanZi::Column), Qt::CaseInsensitive) == 0;
            return chinese ? m_chinese : m_korean;
        }
        QVariant v = DatasetModel::data(index, role);
        // Only display and tooltip text that is not empty gets deciphered; other roles and blank
        // cells go back as the base model gives them.
        if ((role != Qt::DisplayRole && role != Qt::ToolTipRole) || !dataset() || v.toString().isEmpty())
            return v;
        const LibraryConfig &c = LibraryConfig::of(m_kind);
        const QString field = dataset()->fieldNames().value(fieldColumn(index.column()));
        if (field.compare(c.textField, Qt::CaseInsensitive) == 0)
            return decipherItemText(m_settings, m_kind, v.toString());
        if (field.compare(c.meaningField, Qt::CaseInsensitive) == 0)
            return decipherItemMeaning(m_settings, m_kind, v.toString());
        return v;
    }

private:
    const IniFile &m_settings;
    ItemKind m_kind;
    QFont m_korean = Fonts::koreanFont();
    QFont m_chinese = Fonts::chineseFont();
};

namespace {
const QString kTitle = QStringLiteral("提示");

// The word grid's columns; "汉字词" last, so it can go without moving the others.
enum WordColumn { WordText, WordPartOfSpeech, WordMeaning, WordHanja };

QPushButton *bitButton(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

QTimer *oneShot(QObject *parent, const char *name)
{
    auto *t = new QTimer(parent);
    t->setObjectName(QString::fromLatin1(name));
    t->setSingleShot(true);
    // A 1 ms single-shot timer runs its load on a later pass of the event loop; starting it again
    // before it fires just restarts it, so a burst of choices gives one load.
    t->setInterval(1);
    return t;
}
} // namespace

UserLibraryFrame::UserLibraryFrame(ItemKind kind, Services &services, QWidget *owner)
    : ModuleFrame(services, owner)
    , m_kind(kind)
{
    setObjectName(kind == ItemKind::Word ? QStringLiteral("UserWordFrame") : QStringLiteral("UserSentenceFrame"));
    m_entryQuery = new Query(services.databases().userDatabase, this);
    m_entryQuery->setObjectName(QStringLiteral("ABSQuery1"));
    m_loadUnitsTimer = oneShot(this, "Timer1");
    m_loadGroupsTimer = oneShot(this, "Timer2");
    m_loadEntriesTimer = oneShot(this, "Timer3");
    connect(m_loadEntriesTimer, &QTimer::timeout, this, &UserLibraryFrame::loadEntries);
    buildUi();
    // These connections come after buildUi() because m_units and m_groups are created there.
    connect(m_loadUnitsTimer, &QTimer::timeout, m_units, &NamedListEditor::reload);
    connect(m_loadGroupsTimer, &QTimer::timeout, m_groups, &NamedListEditor::reload);
}

UserLibraryFrame::~UserLibraryFrame() = default;

void UserLibraryFrame::buildUi()
{
    const LibraryConfig &c = config();
    const bool words = m_kind == ItemKind::Word;
    auto *top = new QVBoxLayout(this);
    top->setContentsMargins(0, 0, 0, 0);

    m_entryGrid = new QTableView(this);
    m_entryGrid->setObjectName(QStringLiteral("DBGridEh1"));
    m_entryGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_entryGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_entryGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    // The header runs to the right edge however wide the row numbers are.
    m_entryGrid->horizontalHeader()->setStretchLastSection(true);
    m_model = new EntryGridModel(services().settings(), m_kind, m_entryQuery, this);
    if (words)
        m_model->setColumns({c.textField, c.posField, c.meaningField, QString::fromLatin1(WordHanZi::Column)},
                            {QStringLiteral("单词"), QStringLiteral("词性"), QStringLiteral("词意"), QStringLiteral("汉字词")});
    else
        m_model->setColumns({c.textField, c.meaningField}, {QStringLiteral("句子"), QStringLiteral("句意")});
    m_entryGrid->setModel(m_model);
    m_entryGrid->installEventFilter(this);
    // A grid selection moves the query's row only while browsing and only when it differs, and a
    // model row change selects the grid row only when it differs; these checks keep the two
    // handlers from echoing each other.
    connect(m_entryGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (current.isValid() && m_mode == Mode::Browse && current.row() != m_model->currentRow())
                    m_model->setCurrentRow(current.row());
            });
    connect(m_model, &DatasetModel::currentRowChanged, this, [this](int row) {
        if (row >= 0 && m_entryGrid->currentIndex().row() != row)
            m_entryGrid->selectRow(row);
    });
    // While adding or editing, scrolling the query must not overwrite what is being typed, so the
    // editor is refilled only in Browse mode.
    connect(m_entryQuery, &Dataset::afterScroll, this, [this] {
        if (m_mode == Mode::Browse)
            showCurrentEntry();
    });
    top->addWidget(m_entryGrid, 1);

    auto *strip = new QHBoxLayout;
    top->addLayout(strip);
    buildLists();
    strip->addWidget(m_listPanel);
    strip->addSpacing(4);

    auto *editor = new QGroupBox(c.editorLabel, this);
    auto *form = new QGridLayout(editor);
    form->setColumnMinimumWidth(0, 60);
    // m_fields keeps the boxes in row order, so fieldText(0) is the text and the last entry is the
    // meaning, which saveClicked relies on; the event filter set here gives Enter its
    // move-to-next-field handling.
    auto addRow = [&](int row, const QString &label, QWidget *box, const QString &field, int stretch) {
        form->addWidget(new QLabel(label, editor), row, 0, Qt::AlignRight | Qt::AlignVCenter);
        form->addWidget(box, row, 1);
        form->setRowStretch(row, stretch);
        m_fields.push_back({box, field});
        box->installEventFilter(this);
    };
    auto lineEdit = [&](const char *name, const QFont &font) {
        auto *e = new QLineEdit(editor);
        e->setObjectName(QString::fromLatin1(name));
        e->setFont(font);
        return e;
    };
    auto memo = [&](const char *name, const QFont &font) {
        auto *e = new QPlainTextEdit(editor);
        e->setObjectName(QString::fromLatin1(name));
        e->setFont(font);
        e->setTabChangesFocus(true);
        return e;
    };
    if (words) {
        addRow(0, QStringLiteral("单 词:"), lineEdit("sEdit1", Fonts::koreanFont()), c.textField, 3);
        addRow(1, QStringLiteral("词 性:"), lineEdit("sEdit2", Fonts::koreanFont()), c.posField, 3);
        addRow(2, QStringLiteral("词 意:"), memo("sMemo1", Fonts::chineseFont()), c.meaningField, 4);
    } else {
        addRow(0, QStringLiteral("句 子:"), memo("sMemo1", Fonts::koreanFont()), c.textField, 1);
        addRow(1, QStringLiteral("句 意:"), memo("sMemo2", Fonts::chineseFont()), c.meaningField, 1);
    }
    // The Korean field composes Hangul from Latin keys, as the answer boxes do.
    m_koreanInput = new HangulInput(textBox(), services().settings(), HangulInputSettings::LibraryKorean);
    form->addWidget(m_koreanInput->makeSwitch(editor), 0, 2, Qt::AlignTop);
    strip->addWidget(editor, 1);

    auto *buttons = new QVBoxLayout;
    m_addEntryButton = bitButton(this, "sBitBtn1", QStringLiteral("增加"));
    m_editEntryButton = bitButton(this, "sBitBtn2", QStringLiteral("修改"));
    m_deleteEntryButton = bitButton(this, "sBitBtn3", QStringLiteral("删除"));
    m_saveButton = bitButton(this, "sBitBtn4", QStringLiteral("保存"));
    m_cancelButton = bitButton(this, "sBitBtn5", QStringLiteral("放弃"));
    for (QPushButton *b : {m_addEntryButton, m_editEntryButton, m_deleteEntryButton, m_saveButton, m_cancelButton})
        buttons->addWidget(b);
    buttons->addStretch(1);
    strip->addLayout(buttons);

    connect(m_importIntoUnitButton, &QToolButton::clicked, this, &UserLibraryFrame::importIntoUnitClicked);
    connect(m_importIntoGroupButton, &QToolButton::clicked, this, &UserLibraryFrame::importIntoGroupClicked);
    connect(m_addEntryButton, &QPushButton::clicked, this, &UserLibraryFrame::addEntryClicked);
    connect(m_editEntryButton, &QPushButton::clicked, this, &UserLibraryFrame::editEntryClicked);
    connect(m_deleteEntryButton, &QPushButton::clicked, this, &UserLibraryFrame::deleteEntryClicked);
    connect(m_saveButton, &QPushButton::clicked, this, &UserLibraryFrame::saveClicked);
    connect(m_cancelButton, &QPushButton::clicked, this, &UserLibraryFrame::cancelClicked);
}

// The unit list and the group list: the same editor, told what a unit and a
// group are.  A group's full name begins with its unit's.
void UserLibraryFrame::buildLists()
{
    m_listPanel = new QWidget(this);
    // The list panel is kept at 450 px, so the editor box takes the width that is left over.
    m_listPanel->setFixedWidth(450);
    auto *lists = new QHBoxLayout(m_listPanel);
    lists->setContentsMargins(0, 0, 0, 0);

    NamedListEditor::Config unitSetup;
    unitSetup.boxLabel = config().unitListLabel;
    unitSetup.nameLabel = QStringLiteral("单元名称");
    unitSetup.renameTitle = QStringLiteral("单元名改名");
    unitSetup.renameLabel = QStringLiteral("新单元名称");
    unitSetup.listName = "sListBox1";
    unitSetup.buttonNames = {"sSpeedButton1", "sSpeedButton2", "sSpeedButton3", "sSpeedButton12"};
    unitSetup.keepsLast = true;
    unitSetup.renameFailureAsksAgain = true;
    NamedListEditor::Hooks unitHooks;
    unitHooks.canAdd = [] { return true; };
    unitHooks.names = [this] { return library().units(); };
    unitHooks.fullName = [](const QString &typed) { return typed; };
    unitHooks.typedName = [](const QString &full) { return full; };
    // A new unit's first group must not be taken either.
    unitHooks.taken = [this](const QString &unit, bool adding) {
        return library().unitExists(unit)
            || (adding && !library().unitOfGroup(UserLibrary::numberedGroup(unit, 1)).isEmpty());
    };
    unitHooks.add = [this](const QString &unit) { library().addUnit(unit); };
    unitHooks.rename = [this](const QString &from, const QString &to) { library().renameUnit(from, to); };
    // This always returns true, so a deleted unit always leaves the list.
    unitHooks.remove = [this](const QString &unit) {
        library().deleteUnit(unit);
        return true;
    };
    unitHooks.chosen = [this] { m_loadGroupsTimer->start(); };
    // The old unit's groups are cleared at once; the timer then loads the groups of whatever unit
    // is now chosen.
    unitHooks.removed = [this] {
        m_groups->clear();
        m_loadGroupsTimer->start();
    };
    m_units = new NamedListEditor(services().dialogs(), unitSetup, std::move(unitHooks), m_listPanel);

    NamedListEditor::Config groupSetup;
    groupSetup.boxLabel = QStringLiteral("单元分组");
    groupSetup.nameLabel = QStringLiteral("组名称");
    groupSetup.renameTitle = QStringLiteral("组名改名");
    groupSetup.renameLabel = QStringLiteral("新组称");
    groupSetup.listName = "sListBox2";
    groupSetup.buttonNames = {"sSpeedButton4", "sSpeedButton5", "sSpeedButton6", "sSpeedButton13"};
    NamedListEditor::Hooks groupHooks;
    groupHooks.canAdd = [this] { return !currentUnit().isEmpty(); };
    groupHooks.names = [this] { return library().groups(currentUnit()); };
    // A group's stored name is the unit name followed by the typed text, e.g. unit "A" with typed
    // "1" gives "A1"; typedName strips "A" again to fill the rename dialog.
    groupHooks.fullName = [this](const QString &typed) { return currentUnit() + typed; };
    groupHooks.typedName = [this](const QString &full) {
        const QString unit = currentUnit();
        return full.startsWith(unit) ? full.mid(unit.size()) : full;
    };
    // The adding flag is ignored here: any unit owning the full name makes it taken.
    groupHooks.taken = [this](const QString &group, bool) { return !library().unitOfGroup(group).isEmpty(); };
    groupHooks.add = [this](const QString &group) { library().addGroup(currentUnit(), group); };
    groupHooks.rename = [this](const QString &from, const QString &to) {
        library().renameGroup(currentUnit(), from, to);
    };
    groupHooks.remove = [this](const QString &group) { return library().deleteGroup(currentUnit(), group); };
    groupHooks.chosen = [this] { m_loadEntriesTimer->start(); };
    // The entries are reloaded right away instead of through the timer, so the grid stops showing
    // the deleted group's rows.
    groupHooks.removed = [this] { reloadEntries(0); };
    m_groups = new NamedListEditor(services().dialogs(), groupSetup, std::move(groupHooks), m_listPanel);

    lists->addWidget(m_units, 1);
    lists->addWidget(m_groups, 1);
    // The frame keeps the editors' widgets under its own names; the two import buttons are wired
    // to openImport in buildUi().
    m_unitList = m_units->list();
    m_addUnitButton = m_units->addButton();
    m_renameUnitButton = m_units->renameButton();
    m_deleteUnitButton = m_units->deleteButton();
    m_importIntoUnitButton = m_units->importButton();
    m_groupList = m_groups->list();
    m_addGroupButton = m_groups->addButton();
    m_renameGroupButton = m_groups->renameButton();
    m_deleteGroupButton = m_groups->deleteButton();
    m_importIntoGroupButton = m_groups->importButton();
}

Database &UserLibraryFrame::database()
{
    return *services().databases().userDatabase;
}

// A new UserLibrary is built when there is none or when the databases' userDatabase now points to
// a different Database, so a library bound to a replaced database is not reused.
UserLibrary &UserLibraryFrame::library()
{
    Database &db = database();
    if (!m_library || &m_library->database() != &db)
        m_library = std::make_unique<UserLibrary>(services().settings(), db, m_kind);
    return *m_library;
}

void UserLibraryFrame::showFailure(const QString &text)
{
    services().dialogs().message(kTitle, text, Dialogs::Icon::Warning);
}

// The hanja column and button states are set up before the unit timer fires, and the unit load
// then sets off the groups and then the entries through the chosen hooks.
void UserLibraryFrame::start()
{
    showHanjaColumn();
    setEditing(false);
    m_saveButton->setEnabled(false);
    m_cancelButton->setEnabled(false);
    m_loadUnitsTimer->start();
}

// The timers are stopped first so no queued load runs against the closed query; the next library()
// call builds a fresh library.
void UserLibraryFrame::cleanUp()
{
    m_loadUnitsTimer->stop();
    m_loadGroupsTimer->stop();
    m_loadEntriesTimer->stop();
    m_entryQuery->close();
    m_library.reset();
}

QString UserLibraryFrame::currentUnit() const
{
    return m_units->current();
}

QString UserLibraryFrame::currentGroup() const
{
    return m_groups->current();
}

void UserLibraryFrame::loadEntries()
{
    reloadEntries(0);
}

// Opens the entries of the chosen group again; goes to the row with selectId,
// or to the first row.
void UserLibraryFrame::reloadEntries(qint64 selectId)
{
    try {
        m_entryQuery->close();
        m_entryQuery->clearSql();
        m_entryQuery->addLine(QStringLiteral("select *"));
        m_entryQuery->addLine(QStringLiteral("From ") + config().entryTable);
        m_entryQuery->addLine(QStringLiteral("Where Lesson=:dept1"));
        m_entryQuery->addLine(QStringLiteral("Order by ID"));
        m_entryQuery->setParam(QStringLiteral("dept1"), currentGroup());
        m_entryQuery->open();
        m_entryQuery->first();
        if (selectId) {
            for (; !m_entryQuery->eof(); m_entryQuery->next()) {
                if (m_entryQuery->integer(QStringLiteral("ID")) == selectId)
                    break;
            }
            if (m_entryQuery->integer(QStringLiteral("ID")) != selectId)
                m_entryQuery->first();
        }
    } catch (const DbError &e) {
        // After an error the method still resizes the columns and refreshes the editor, which
        // clears it when the query did not open.
        showFailure(e.message());
    }
    resizeGridColumns();
    showCurrentEntry();
}

void UserLibraryFrame::showCurrentEntry()
{
    // A closed or empty query leaves the editor blank.
    if (!m_entryQuery->isActive() || m_entryQuery->isEmpty()) {
        clearEditor();
        return;
    }
    const LibraryConfig &c = config();
    for (int i = 0; i < int(m_fields.size()); ++i) {
        // The text and meaning fields are stored enciphered and are deciphered before they are
        // shown; other fields are shown as stored.
        const QString stored = m_entryQuery->text(m_fields[i].field);
        if (m_fields[i].field == c.textField)
            setFieldText(i, decipherItemText(services().settings(), m_kind, stored));
        else if (m_fields[i].field == c.meaningField)
            setFieldText(i, decipherItemMeaning(services().settings(), m_kind, stored));
        else
            setFieldText(i, stored);
    }
}

QString UserLibraryFrame::fieldText(int index) const
{
    QWidget *w = m_fields[index].widget;
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return e->text();
    // Every editor field is either a QLineEdit or a QPlainTextEdit, so anything that is not a line
    // edit is treated as the plain text edit.
    return static_cast<QPlainTextEdit *>(w)->toPlainText();
}

void UserLibraryFrame::setFieldText(int index, const QString &text)
{
    QWidget *w = m_fields[index].widget;
    if (auto *e = qobject_cast<QLineEdit *>(w))
        e->setText(text);
    else
        static_cast<QPlainTextEdit *>(w)->setPlainText(text);
}

void UserLibraryFrame::clearEditor()
{
    for (int i = 0; i < int(m_fields.size()); ++i)
        setFieldText(i, QString());
}

void UserLibraryFrame::setEditing(bool editing)
{
    m_addEntryButton->setEnabled(!editing);
    m_editEntryButton->setEnabled(!editing);
    m_deleteEntryButton->setEnabled(!editing);
    m_saveButton->setEnabled(editing);
    m_cancelButton->setEnabled(editing);
    m_entryGrid->setEnabled(!editing);
    m_listPanel->setEnabled(!editing);
    for (const EditorField &f : m_fields) {
        if (auto *e = qobject_cast<QLineEdit *>(f.widget))
            e->setReadOnly(!editing);
        else
            static_cast<QPlainTextEdit *>(f.widget)->setReadOnly(!editing);
    }
    // Leaving editing always returns to Browse; when entering, the caller sets Adding or Editing
    // right after.
    if (!editing)
        m_mode = Mode::Browse;
}

bool UserLibraryFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_entryGrid && event->type() == QEvent::Resize)
        resizeGridColumns();
    // Enter in an editor field moves focus to the next field, and from the last field to Save; the
    // key is consumed, so Enter never adds a line break in the memo boxes.
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            for (int i = 0; i < int(m_fields.size()); ++i) {
                if (m_fields[i].widget != watched)
                    continue;
                if (i + 1 < int(m_fields.size()))
                    m_fields[i + 1].widget->setFocus();
                else
                    m_saveButton->setFocus();
                return true; // the key itself is discarded
            }
        }
    }
    return ModuleFrame::eventFilter(watched, event);
}

void UserLibraryFrame::showHanjaColumn()
{
    if (m_kind != ItemKind::Word)
        return;
    m_entryGrid->setColumnHidden(WordHanja, !SystemSettings::ShowHanja.read(services().settings()));
    resizeGridColumns();
}

void UserLibraryFrame::resizeGridColumns()
{
    // The grid width minus 57 px is shared out; for a 557 px word grid with hanja shown, w = 500
    // gives 140, 60, 190 and 110. A grid 57 px wide or narrower is left alone.
    const double w = m_entryGrid->width() - 57;
    if (w <= 0)
        return;
    QList<double> shares{0.5, 0.5};
    if (m_kind == ItemKind::Word)
        shares = m_entryGrid->isColumnHidden(WordHanja) ? QList<double>{0.35, 0.15, 0.5}
                                                        : QList<double>{0.28, 0.12, 0.38, 0.22};
    for (int i = 0; i < shares.size(); ++i)
        m_entryGrid->setColumnWidth(i, int(std::lround(w * shares[i])));
}

// ---------------------------------------------------------------- entries

void UserLibraryFrame::addEntryClicked()
{
    // The editor is cleared after the fields become writable, so a new entry starts blank
    // whichever row was shown.
    setEditing(true);
    clearEditor();
    m_mode = Mode::Adding;
    textBox()->setFocus();
}

void UserLibraryFrame::editEntryClicked()
{
    // With no entry to edit, the editor opens as an add, keeping whatever it shows.
    if (!m_entryQuery->isActive() || m_entryQuery->isEmpty()) {
        // Nothing to edit: a new entry, as the data set would append one.
        setEditing(true);
        m_mode = Mode::Adding;
        textBox()->setFocus();
        return;
    }
    setEditing(true);
    m_mode = Mode::Editing;
    // The row's ID and starting text are kept: the ID is used by updateEntry, and the text decides
    // whether the duplicate check runs.
    m_editId = m_entryQuery->integer(QStringLiteral("ID"));
    m_startText = fieldText(0);
    (m_kind == ItemKind::Word ? textBox() : meaningBox())->setFocus();
}

void UserLibraryFrame::saveClicked()
{
    if (m_mode == Mode::Browse)
        return;
    // Any pending Hangul composition is committed first, so the text read below includes it.
    m_koreanInput->commit();
    const QString text = fieldText(0).trimmed();
    const QString meaning = fieldText(int(m_fields.size()) - 1).trimmed();
    // A refused save says why, at the box that needs filling.
    const bool words = m_kind == ItemKind::Word;
    if (text.isEmpty()) {
        textBox()->setFocus();
        services().hint().showFor(textBox(), QPoint(textBox()->width() / 3, 0),
                                       words ? QStringLiteral("请输入韩语单词！") : QStringLiteral("请输入韩语句子！"));
        return;
    }
    if (meaning.isEmpty()) {
        meaningBox()->setFocus();
        services().hint().showFor(meaningBox(), QPoint(meaningBox()->width() / 3, 0),
                                       words ? QStringLiteral("请输入词意，没有词意的单词不能保存！")
                                             : QStringLiteral("请输入句意，没有句意的句子不能保存！"));
        return;
    }
    const QString noun = config().entryNoun;
    const QString unit = currentUnit();
    const QString group = currentGroup();
    try {
        UserLibrary &lib = library();
        // Characters the stored code pages cannot hold would come back as
        // "?": refuse and name them instead.
        LibraryEntry typed;
        typed.text = text;
        typed.meaning = meaning;
        const QString refused = lib.unstorableReason(typed);
        if (!refused.isEmpty()) {
            services().dialogs().message(kTitle, refused, Dialogs::Icon::Warning);
            return;
        }
        // When editing, the duplicate check runs only if the text changed; an edit of the meaning
        // or part of speech alone skips it.
        const bool checkDuplicate = m_mode == Mode::Adding || text != m_startText.trimmed();
        if (checkDuplicate && lib.hasEntry(group, text)) {
            const QString question = m_mode == Mode::Adding
                ? noun + QStringLiteral("『") + text + QStringLiteral("』已经存在，是否还要增加到") + noun + QStringLiteral("库中？")
                : noun + QStringLiteral("『") + text + QStringLiteral("』已经存在，是否将修改后的") + noun + QStringLiteral("保存？");
            if (!services().dialogs().question(kTitle, question))
                return;
        }
        LibraryEntry entry;
        entry.text = text;
        entry.meaning = meaning;
        if (m_kind == ItemKind::Word)
            entry.partOfSpeech = fieldText(1).trimmed();
        // An edit keeps m_editId, while an add takes the ID that addEntry returns;
        // reloadEntries(id) then moves the grid onto the saved row.
        qint64 id = m_editId;
        if (m_mode == Mode::Adding)
            id = lib.addEntry(unit, group, entry);
        else
            lib.updateEntry(m_editId, unit, group, entry);
        // Browse mode is restored before the reload, so the grid selection and afterScroll
        // handling follow the new query.
        setEditing(false);
        reloadEntries(id);
    } catch (const DbError &e) {
        showFailure(e.message());
        return;
    }
    // Focus moves to the add button only when the save succeeded; refusals and errors leave focus
    // where it was set.
    m_addEntryButton->setFocus();
}

void UserLibraryFrame::cancelClicked()
{
    setEditing(false);
    clearEditor();
    // Cancel moves the query to its last row and shows that entry, not the row that was current
    // before editing.
    if (m_entryQuery->isActive())
        m_entryQuery->last();
    showCurrentEntry();
    focusAfterCancel();
}

void UserLibraryFrame::focusAfterCancel()
{
    if (m_kind == ItemKind::Sentence)
        textBox()->setFocus();
    else
        m_addEntryButton->setFocus();
}

void UserLibraryFrame::deleteEntryClicked()
{
    // The confirmation comes before the check for a row, so it is asked even when the grid is
    // empty.
    if (!services().dialogs().question(kTitle, QStringLiteral("确认要删除当前这条记录吗？")))
        return;
    if (!m_entryQuery->isActive() || m_entryQuery->isEmpty())
        return;
    try {
        // The row position is kept and, after the reload, limited to the new record count, so
        // deleting the last row lands on the new last row.
        const int row = m_entryQuery->recNo();
        library().removeEntry(m_entryQuery->integer(QStringLiteral("ID")));
        reloadEntries(0);
        if (!m_entryQuery->isEmpty())
            m_entryQuery->setRecNo(std::min(row, m_entryQuery->recordCount()));
    } catch (const DbError &e) {
        showFailure(e.message());
    }
}

// ---------------------------------------------------------------- import

void UserLibraryFrame::importIntoUnitClicked()
{
    openImport(false);
}

void UserLibraryFrame::importIntoGroupClicked()
{
    openImport(true);
}

void UserLibraryFrame::openImport(bool intoGroup)
{
    const QString unit = currentUnit();
    const QString group = currentGroup();
    // Importing needs a chosen unit, and a chosen group as well when importing into a group.
    if (unit.isEmpty() || (intoGroup && group.isEmpty()))
        return;
    LibraryImportDialog form(services().settings(), database(), services().dialogs(), services().hint(), m_kind, unit, intoGroup ? group : QString(), this);
    QWidget *area = services().workArea(parentWidget());
    if (area) {
        const QPoint origin = area->mapToGlobal(QPoint(0, 0));
        // The dialog is centred on the work area: an 800 px wide area and a 300 px wide form put
        // it 250 px from the area's left edge.
        form.move(origin.x() + int(std::lround((area->width() - form.width()) / 2.0)),
                  origin.y() + int(std::lround((area->height() - form.height()) / 2.0)));
    }
    form.exec();
    if (!form.imported())
        return;
    // An import may have made units (an Anki deck by its decks) and groups:
    // both lists are read again, staying on the unit and group the import was
    // started from.
    m_units->reloadChoosing(unit);
    // reloadChoosing(unit) calls chosen(), which starts the groups timer; stopping it keeps that
    // timer's reload from replacing the group chosen on the next line.
    m_loadGroupsTimer->stop();
    // For a unit import the empty name selects the first group.
    m_groups->reloadChoosing(intoGroup ? group : QString());
}

// ---------------------------------------------------------------- the two modules

UserWordLibraryFrame::UserWordLibraryFrame(Services &services, QWidget *parent)
    : UserLibraryFrame(ItemKind::Word, services, parent)
{
}

UserSentenceLibraryFrame::UserSentenceLibraryFrame(Services &services, QWidget *parent)
    : UserLibraryFrame(ItemKind::Sentence, services, parent)
{
}

} // namespace vezi

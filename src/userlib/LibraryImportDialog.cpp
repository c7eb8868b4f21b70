/*
 * Reads a workbook or an Anki package the learner picks, shows it in a read-only preview grid,
 * lets the learner map columns to text, meaning and (for words) part of speech, then hands the
 * sheet and mapping to LibraryImporter, which writes into the user database. SheetModel keeps only
 * a pointer to the dialog's m_sheet, so the model is detached before m_sheet is replaced and
 * re-attached afterwards. Each mapping box starts with an empty entry, so a box index minus one is
 * the 0-based column and index 0 means unmapped. While an import runs, m_running blocks a second
 * import, cancel and closing the window.
 */
#include "LibraryImportDialog.h"

#include "media/anki/AnkiCollection.h"
#include "media/anki/AnkiPackage.h"

#include "core/Dialogs.h"
#include "data/db/Database.h"
#include "data/library/HeaderColumns.h"
#include "shell/BalloonHint.h"
#include "shell/Fonts.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

namespace vezi {

// The preview grid over the sheet that was read: columns "A1", "A2", ...
class SheetModel : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Resetting the model around the pointer change makes attached views drop their cached row and
    // column counts. The sheet is not copied, so it must stay alive while the model points at it.
    void setSheet(const SheetData *sheet)
    {
        beginResetModel();
        m_sheet = sheet;
        endResetModel();
    }
    int rowCount(const QModelIndex &parent = {}) const override
    {
        // The table is flat: a valid parent has no children, and with no sheet the grid is empty.
        return parent.isValid() || !m_sheet ? 0 : m_sheet->rows;
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() || !m_sheet ? 0 : m_sheet->columns;
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        // Tooltips return the same text as the cell, so text cut off by the column width can still
        // be read by hovering.
        if (!m_sheet || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
            return {};
        return m_sheet->cell(index.row(), index.column());
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        // Row headers count from 1. Column headers are "A1", "A2", ..., the same names loadSheet
        // lists in the mapping boxes.
        if (orientation == Qt::Vertical)
            return section + 1;
        return QStringLiteral("A%1").arg(section + 1);
    }

private:
    // Not owned: it is either the dialog's m_sheet or null.
    const SheetData *m_sheet = nullptr;
};

LibraryImportDialog::LibraryImportDialog(const IniFile &settings, Database &user, Dialogs &dialogs, BalloonHint &hint, ItemKind kind,
                                         const QString &unit, const QString &group, QWidget *parent)
    : QDialog(parent)
    , m_settings(settings)
    , m_user(user)
    , m_dialogs(dialogs)
    , m_hint(hint)
    , m_kind(kind)
    , m_unit(unit)
    , m_group(group)
{
    // Object names and the title depend on the item kind and on the target. An empty group means a
    // unit import, which is what intoUnit() reports.
    const bool words = kind == ItemKind::Word;
    if (words)
        setObjectName(intoUnit() ? QStringLiteral("WordImportForm1") : QStringLiteral("WordImportForm2"));
    else
        setObjectName(intoUnit() ? QStringLiteral("SentenceImportForm1") : QStringLiteral("SentenceImportForm2"));
    setWindowTitle((words ? QStringLiteral("单词批量导入") : QStringLiteral("句子批量导入"))
                   + (intoUnit() ? QStringLiteral("(单元)") : QStringLiteral("(组)")));
    setModal(true);
    buildUi();
    resize(677, 532);
    // Every showing starts empty.
    m_fileEdit->clear();
    // The constructor resets these widgets so the dialog opens with no file, no header skip, the
    // progress panel hidden and nothing mapped.
    m_skipHeaderBox->setChecked(false);
    m_progressPanel->hide();
    m_progressBar->setValue(0);
    resetMapping();
}

LibraryImportDialog::~LibraryImportDialog() = default;

QString LibraryImportDialog::noun() const
{
    return m_kind == ItemKind::Word ? QStringLiteral("单词") : QStringLiteral("句子");
}

QComboBox *LibraryImportDialog::meaningBox() const
{
    return m_kind == ItemKind::Word ? m_wordMeaningColumnBox : m_secondColumnBox;
}

// Builds the layout from top to bottom. The unit label and the group-size box are created in both
// modes, so requests can read m_groupSizeBox->value() even when a group import hides it.
void LibraryImportDialog::buildUi()
{
    const bool words = m_kind == ItemKind::Word;
    auto *top = new QVBoxLayout(this);

    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(words ? QStringLiteral("词库文件:") : QStringLiteral("句库文件:"), this));
    m_fileEdit = new QLineEdit(this);
    m_fileEdit->setObjectName(QStringLiteral("sEdit1"));
    m_fileEdit->setReadOnly(true);
    fileRow->addWidget(m_fileEdit, 1);
    m_chooseFileButton = new QPushButton(QStringLiteral("选择..."), this);
    m_chooseFileButton->setObjectName(QStringLiteral("sBitBtn1"));
    fileRow->addWidget(m_chooseFileButton);
    top->addLayout(fileRow);

    auto *sheetRow = new QHBoxLayout;
    sheetRow->addWidget(new QLabel(QStringLiteral("工作表:"), this));
    m_sheetBox = new QComboBox(this);
    m_sheetBox->setObjectName(QStringLiteral("sComboBox1"));
    m_sheetBox->setMinimumWidth(160);
    sheetRow->addWidget(m_sheetBox);
    m_unitLabel = new QLabel(m_unit, this);
    m_unitLabel->setObjectName(QStringLiteral("sLabel4"));
    m_groupSizeBox = new QSpinBox(this);
    m_groupSizeBox->setObjectName(QStringLiteral("sDecimalSpinEdit1"));
    // Groups hold between 15 and 100000 items, starting at 15.
    m_groupSizeBox->setRange(15, 100000);
    m_groupSizeBox->setSingleStep(1);
    m_groupSizeBox->setValue(15);
    // Only unit imports show the unit name and group size. Group imports hide them, but the spin
    // box value is still passed to the importer.
    if (intoUnit()) {
        sheetRow->addWidget(new QLabel(QStringLiteral("单元名称:"), this));
        sheetRow->addWidget(m_unitLabel);
        sheetRow->addWidget(new QLabel(words ? QStringLiteral("每组词数:") : QStringLiteral("每组数量:"), this));
        sheetRow->addWidget(m_groupSizeBox);
    } else {
        m_unitLabel->hide();
        m_groupSizeBox->hide();
    }
    m_skipHeaderBox = new QCheckBox(QStringLiteral("去掉首行"), this);
    m_skipHeaderBox->setObjectName(QStringLiteral("sCheckBox1"));
    sheetRow->addWidget(m_skipHeaderBox);
    sheetRow->addStretch(1);
    top->addLayout(sheetRow);

    top->addWidget(new QLabel(QStringLiteral("说明:点击下拉框，选择与下面列表中相对应的列名"), this));
    auto *mapRow = new QHBoxLayout;
    // Adds a caption and a combo box to the mapping row and returns the box so the caller can
    // store it.
    auto addMap = [&](const char *name, const QString &label) {
        mapRow->addWidget(new QLabel(label, this));
        auto *box = new QComboBox(this);
        box->setObjectName(QString::fromLatin1(name));
        box->setMinimumWidth(90);
        mapRow->addWidget(box);
        return box;
    };
    // Sentences get only two mapping boxes, so m_wordMeaningColumnBox stays null. The loops over
    // all three boxes skip it, and meaningBox() never returns it for sentences.
    if (words) {
        m_textColumnBox = addMap("sComboBox2", QStringLiteral("单词:"));
        m_secondColumnBox = addMap("sComboBox3", QStringLiteral("词性:"));
        m_wordMeaningColumnBox = addMap("sComboBox4", QStringLiteral("词意:"));
    } else {
        m_textColumnBox = addMap("sComboBox2", QStringLiteral("句子:"));
        m_secondColumnBox = addMap("sComboBox3", QStringLiteral("句意:"));
    }
    mapRow->addStretch(1);
    top->addLayout(mapRow);
    // This must come after the mapping boxes, because buildAnkiPanel connects to m_textColumnBox.
    buildAnkiPanel(top);

    m_previewGrid = new QTableView(this);
    m_previewGrid->setObjectName(QStringLiteral("sDBGrid1"));
    m_model = new SheetModel(this);
    m_previewGrid->setModel(m_model);
    // Cells use the Korean font and the column headers use the Chinese font.
    m_previewGrid->setFont(Fonts::koreanFont());
    m_previewGrid->horizontalHeader()->setFont(Fonts::chineseFont());
    m_previewGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_previewGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_previewGrid->horizontalHeader()->setStretchLastSection(true);
    top->addWidget(m_previewGrid, 1);
    // The row count is a caption of this dialog like the others, in its font.
    m_previewFooter = new QLabel(this);
    m_previewFooter->setObjectName(QStringLiteral("sDBGrid1Footer"));
    top->addWidget(m_previewFooter);

    m_progressPanel = new QWidget(this);
    m_progressPanel->setObjectName(QStringLiteral("sPanel6"));
    auto *progressRow = new QHBoxLayout(m_progressPanel);
    // The caption reads "单词数据导入中..." or "句子数据导入中...". The panel stays hidden until
    // setRunning(true).
    progressRow->addWidget(new QLabel(noun() + QStringLiteral("数据导入中..."), m_progressPanel));
    m_progressBar = new QProgressBar(m_progressPanel);
    m_progressBar->setObjectName(QStringLiteral("sProgressBar1"));
    progressRow->addWidget(m_progressBar, 1);
    top->addWidget(m_progressPanel);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_importButton = new QPushButton(QStringLiteral("导 入"), this);
    m_importButton->setObjectName(QStringLiteral("sBitBtn2"));
    m_cancelButton = new QPushButton(QStringLiteral("取 消"), this);
    m_cancelButton->setObjectName(QStringLiteral("sBitBtn3"));
    buttons->addWidget(m_importButton);
    buttons->addWidget(m_cancelButton);
    top->addLayout(buttons);

    connect(m_chooseFileButton, &QPushButton::clicked, this, &LibraryImportDialog::chooseFileClicked);
    connect(m_importButton, &QPushButton::clicked, this, &LibraryImportDialog::importClicked);
    connect(m_cancelButton, &QPushButton::clicked, this, &LibraryImportDialog::reject);
    // activated fires only when the user picks an entry, not on setCurrentIndex. Refilling and
    // selecting in loadSheet or chooseAnkiFile therefore does not reload anything recursively.
    connect(m_sheetBox, &QComboBox::activated, this, &LibraryImportDialog::sheetChosen);
}

void LibraryImportDialog::resetMapping()
{
    // For sentences m_wordMeaningColumnBox is null and is skipped.
    for (QComboBox *box : {m_textColumnBox, m_secondColumnBox, m_wordMeaningColumnBox}) {
        if (!box)
            continue;
        box->clear();
        // The empty first entry stands for "no column", so every mapping starts unset.
        box->addItem(QString());
        box->setCurrentIndex(0);
    }
}

void LibraryImportDialog::showSheetPreview()
{
    // Used by the Anki path after it has built m_sheet itself. The workbook path attaches the
    // model inside loadSheet.
    m_model->setSheet(&m_sheet);
}

void LibraryImportDialog::clearPreview()
{
    // The model is detached before m_sheet is overwritten, so no view keeps counts for a sheet
    // that is being replaced.
    m_model->setSheet(nullptr);
    m_sheet = SheetData();
    m_previewFooter->clear();
}

void LibraryImportDialog::chooseFileClicked()
{
    // The dialog opens in the folder of the last chosen file, or in the default folder when there
    // is none. Filters are listed as all supported types, then Anki packages alone, then the
    // workbook filter.
    const QString path = m_dialogs.openFile(QStringLiteral("打开"), m_path.isEmpty() ? QString() : QFileInfo(m_path).absolutePath(),
                                                      QStringLiteral("Excel 工作簿、文本表格、Anki卡组 (*.xls *.xlsx *.XLS *.XLSX *.csv *.tsv *.CSV *.TSV *.apkg *.colpkg *.APKG *.COLPKG);;")
                                                          + QStringLiteral("Anki卡组 (*.apkg *.colpkg *.APKG *.COLPKG);;") + workbookFileFilter());
    if (!path.isEmpty())
        chooseFile(path);
}

void LibraryImportDialog::chooseFile(const QString &path)
{
    // chooseAnkiFile returns true for any .apkg or .colpkg path, even when opening fails (it shows
    // its own message). Only other paths reach the workbook code.
    if (chooseAnkiFile(path))
        return;
    // Drops any loaded package so ankiMode() is false, and sheetChosen and importClicked take the
    // workbook path.
    leaveAnkiMode();
    m_path = path;
    m_fileEdit->setText(path);
    // A newly chosen workbook always shows its first sheet.
    loadSheet(0);
}

void LibraryImportDialog::sheetChosen(int index)
{
    if (ankiMode()) {
        // In Anki mode the sheet box lists note types, not worksheets.
        loadAnkiNoteType(index);
        return;
    }
    loadSheet(index);
}

// Each call reopens the workbook at m_path, refills the sheet box with its sheet names and reads
// the sheet at index. The mapping and preview are reset first.
void LibraryImportDialog::loadSheet(int index)
{
    resetMapping();
    clearPreview();
    // Unticked here. proposeColumnsFromHeader ticks it again when the first row names the columns.
    m_skipHeaderBox->setChecked(false);
    std::unique_ptr<Workbook> book;
    try {
        // The wait cursor is restored on success and in the SpreadsheetError handler.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        book = openWorkbook(m_path);
        const QStringList names = book->sheetNames();
        m_sheetBox->clear();
        m_sheetBox->addItems(names);
        // Selecting the entry programmatically does not emit activated, so this does not call
        // loadSheet again.
        m_sheetBox->setCurrentIndex(index);
        m_sheet = book->sheet(index);
        QApplication::restoreOverrideCursor();
    } catch (const SpreadsheetError &e) {
        QApplication::restoreOverrideCursor();
        m_dialogs.message(QStringLiteral("提示"), e.message(), Dialogs::Icon::Warning);
        clearPreview();
        // Nothing of the previous file may stay on screen as if it were this one.
        m_sheetBox->clear();
        // The file path is cleared as well, so importClicked treats the dialog as having no file.
        m_fileEdit->clear();
        m_path.clear();
        return;
    }
    // With no columns, the mapping boxes keep only their empty entry and the model stays detached,
    // so the grid is empty.
    if (m_sheet.columns == 0)
        return;
    // Column widths are 206 px for words and 310 px for sentences, applied to at most the first
    // 256 columns.
    const int width = m_kind == ItemKind::Word ? 206 : 310;
    QStringList names;
    // A 3-column sheet adds "A1", "A2", "A3" after the empty entry, so box index 2 means column 1
    // (0-based).
    for (int n = 1; n <= m_sheet.columns; ++n)
        names << QStringLiteral("A%1").arg(n);
    for (QComboBox *box : {m_textColumnBox, m_secondColumnBox, m_wordMeaningColumnBox}) {
        if (box)
            box->addItems(names);
    }
    // Runs after the boxes are filled, because it selects entries by index.
    proposeColumnsFromHeader();
    m_model->setSheet(&m_sheet);
    for (int c = 0; c < m_sheet.columns && c < 256; ++c)
        m_previewGrid->setColumnWidth(c, width);
    // The count is one less than the sheet's row count, so a 101-row sheet shows 记录数:100.
    m_previewFooter->setText(QStringLiteral("记录数:") + QString::number(m_sheet.rows - 1));
    if (m_sheet.rows > 0)
        m_previewGrid->selectRow(0);
}

void LibraryImportDialog::proposeColumnsFromHeader()
{
    // The header box is ticked exactly when columnsFromHeader recognises the columns in the first
    // row.
    const std::optional<ImportColumns> named = columnsFromHeader(m_sheet, m_kind);
    m_skipHeaderBox->setChecked(named.has_value());
    if (!named)
        return;
    // The boxes list "" first, then the columns.
    m_textColumnBox->setCurrentIndex(named->text + 1);
    // meaningBox() is the word-meaning box for words and the second box for sentences.
    meaningBox()->setCurrentIndex(named->meaning + 1);
    if (m_kind == ItemKind::Word)
        m_secondColumnBox->setCurrentIndex(named->partOfSpeech + 1);
}

void LibraryImportDialog::hintAt(QWidget *target, const QString &text)
{
    // The balloon is anchored a third of the way across the widget's top edge.
    m_hint.showFor(target, QPoint(target->width() / 3, 0), text);
}

void LibraryImportDialog::importClicked()
{
    // Guards against a second import starting while one is running.
    if (m_running)
        return;
    const bool words = m_kind == ItemKind::Word;
    // Checks run in order: file, then the Anki branch, then rows, text column and meaning column.
    // Each failure shows a hint or message and returns without importing.
    if (m_fileEdit->text().trimmed().isEmpty()) {
        hintAt(m_chooseFileButton, words ? QStringLiteral("请选择Execl词库文件!") : QStringLiteral("请选择Execl句子文件!"));
        m_fileEdit->setFocus();
        return;
    }
    // An Anki import does its own checks in importAnki and skips the sheet-row check.
    if (ankiMode()) {
        importAnki();
        return;
    }
    if (m_sheet.rows == 0) {
        m_dialogs.message(QStringLiteral("提示"), QStringLiteral("没有可用的") + noun() + QStringLiteral("进行导入！"),
                                    Dialogs::Icon::Information);
        return;
    }
    // An index of 0 or below covers both the empty entry and no selection (-1).
    if (m_textColumnBox->currentIndex() <= 0) {
        hintAt(m_textColumnBox, words ? QStringLiteral("请选择要导入单词的字段!") : QStringLiteral("请选择要导入句子的字段!"));
        m_textColumnBox->setFocus();
        return;
    }
    if (meaningBox()->currentIndex() <= 0) {
        hintAt(meaningBox(), words ? QStringLiteral("请选择要导入词意的字段!") : QStringLiteral("请选择要导入句意的字段!"));
        meaningBox()->setFocus();
        return;
    }

    ImportRequest request;
    request.unit = m_unit;
    request.group = m_group;
    request.groupSize = m_groupSizeBox->value();
    request.skipHeader = m_skipHeaderBox->isChecked();
    // Subtracting 1 turns a box index into a 0-based column. Part of speech is optional, so for
    // words it may be -1 when left empty.
    request.columns.text = m_textColumnBox->currentIndex() - 1;
    request.columns.meaning = meaningBox()->currentIndex() - 1;
    if (words)
        request.columns.partOfSpeech = m_secondColumnBox->currentIndex() - 1;

    // The bar's range is every sheet row. offset adds 1 when the header row is skipped, so that
    // row counts as done.
    m_progressBar->setRange(0, m_sheet.rows);
    m_progressBar->setValue(0);
    setRunning(true);
    const int offset = request.skipHeader ? 1 : 0;
    LibraryImporter importer(m_settings, m_user, m_kind);
    importer.setProgress([this, offset](int done, int total) {
        // The bar repaints every 50 rows and at the end. Excluding user input while processing
        // events keeps clicks and keys away from the dialog during the import.
        if (done % 50 == 0 || done == total) {
            m_progressBar->setValue(done + offset);
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
        return true;
    });
    // Only SpreadsheetError and DbError are turned into a message shown to the learner.
    QString failure;
    try {
        importer.run(m_sheet, request);
    } catch (const SpreadsheetError &e) {
        failure = e.message();
    } catch (const DbError &e) {
        failure = e.message();
    }
    // Batches committed before a failure are in the library: the library
    // screen shows them as soon as this dialog closes.
    m_written += importer.progress().written;
    // The note about changed rows is built before the outcome is reported, so it can be added to
    // either the failure or the success message.
    const QString changedNote = changedRowsNote(importer.progress().changedRows);
    setRunning(false);
    if (!failure.isEmpty()) {
        QString text = failureText(failure, importer.progress().written);
        if (!changedNote.isEmpty())
            text += QStringLiteral("\n\n") + changedNote;
        m_dialogs.message(QStringLiteral("提示"), text, Dialogs::Icon::Warning);
        return;
    }
    // The summary comes from planImport over the request and the sheet's row count. A note about
    // changed rows makes the icon a warning.
    m_dialogs.message(QStringLiteral("提示"),
                                noun() + QStringLiteral("批量已导入完成!") + QStringLiteral("\n\n")
                                    + importSummary(planImport(request, m_sheet.rows), noun())
                                    + (changedNote.isEmpty() ? QString() : QStringLiteral("\n\n") + changedNote),
                                changedNote.isEmpty() ? Dialogs::Icon::Information : Dialogs::Icon::Warning);
    // The dialog closes only after a successful import. After a failure it stays open with its
    // mapping intact.
    accept();
}

void LibraryImportDialog::setRunning(bool running)
{
    m_running = running;
    // Cancel is disabled as well, and reject and closeEvent also check m_running.
    m_importButton->setEnabled(!running);
    m_cancelButton->setEnabled(!running);
    m_progressPanel->setVisible(running);
}

QString LibraryImportDialog::failureText(const QString &failure, int written) const
{
    QString text = noun() + QStringLiteral("导入失败：") + failure;
    // For example, written = 30 appends "已经导入的30个单词已保存。".
    if (written > 0)
        text += QStringLiteral("\n已经导入的%1个").arg(written) + noun() + QStringLiteral("已保存。");
    return text;
}

void LibraryImportDialog::reject()
{
    // Cancel is ignored while importing. Otherwise the preview is detached and emptied before the
    // dialog closes.
    if (m_running)
        return;
    clearPreview();
    QDialog::reject();
}

void LibraryImportDialog::closeEvent(QCloseEvent *event)
{
    // Closing the window is refused while an import runs.
    if (m_running) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// The four named dialogs only fix the kind and pass an empty group for unit imports, which makes
// intoUnit() true.
WordUnitImportDialog::WordUnitImportDialog(const IniFile &settings, Database &user, Dialogs &dialogs, BalloonHint &hint, const QString &unit, QWidget *parent)
    : LibraryImportDialog(settings, user, dialogs, hint, ItemKind::Word, unit, {}, parent)
{
}
WordGroupImportDialog::WordGroupImportDialog(const IniFile &settings, Database &user, Dialogs &dialogs, BalloonHint &hint, const QString &unit, const QString &group,
                                              QWidget *parent)
    : LibraryImportDialog(settings, user, dialogs, hint, ItemKind::Word, unit, group, parent)
{
}
SentenceUnitImportDialog::SentenceUnitImportDialog(const IniFile &settings, Database &user, Dialogs &dialogs, BalloonHint &hint, const QString &unit, QWidget *parent)
    : LibraryImportDialog(settings, user, dialogs, hint, ItemKind::Sentence, unit, {}, parent)
{
}
SentenceGroupImportDialog::SentenceGroupImportDialog(const IniFile &settings, Database &user, Dialogs &dialogs, BalloonHint &hint, const QString &unit, const QString &group,
                                                      QWidget *parent)
    : LibraryImportDialog(settings, user, dialogs, hint, ItemKind::Sentence, unit, group, parent)
{
}

} // namespace vezi

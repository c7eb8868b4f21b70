/*
 * Lets the user pick the folder exports are written to and stores it in the settings. choose
 * builds the dialog, selects the current folder, runs it modally and returns what okClicked
 * stored. m_changed records whether the current folder moved after setFolder and after showing.
 * okClicked treats an unchanged selection as a cancel, so only a real choice is written. newFolder
 * makes a numbered folder inside the selection and opens its name for editing.
 */
#include "ExportFolderDialog.h"

#include "media/MediaSettings.h"
#include "core/Dialogs.h"
#include "core/IniFile.h"

#include <QDir>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace vezi {

QString ExportFolderDialog::choose(IniFile &settings, Dialogs &dialogs, QWidget *parent, const QString &current,
                                   QWidget *centreOver)
{
    ExportFolderDialog form(settings, dialogs, parent);
    form.setFolder(current);
    if (centreOver)
        form.move(centreOver->mapToGlobal(centreOver->rect().center()) - QPoint(form.width() / 2, form.height() / 2));
    // Both Cancel and an unchanged "确定" end in reject, so the result is empty and the caller keeps
    // its folder.
    if (form.exec() != QDialog::Accepted)
        return {};
    return form.chosenFolder();
}

ExportFolderDialog::ExportFolderDialog(IniFile &settings, Dialogs &dialogs, QWidget *parent)
    : QDialog(parent)
    , m_settings(settings)
    , m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("OutDirForm"));
    setWindowTitle(QStringLiteral("输出位置"));
    setFixedSize(332, 444);
    setModal(true);

    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(QStringLiteral("选择输出位置:"), this);
    layout->addWidget(label);

    m_model = new QFileSystemModel(this);
    // Lists directories and drives only, without the "." and ".." entries.
    m_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_model->setRootPath(QDir::rootPath());
    // A writable model lets a folder's name be edited in the tree.
    m_model->setReadOnly(false); // new folders are named in place

    m_folderTree = new QTreeView(this);
    m_folderTree->setObjectName(QStringLiteral("sShellTreeView1"));
    m_folderTree->setModel(m_model);
    m_folderTree->setRootIndex(m_model->index(QDir::rootPath()));
    // Hides every column but the name column.
    for (int c = 1; c < m_model->columnCount(); ++c)
        m_folderTree->hideColumn(c);
    m_folderTree->header()->hide();
    // Editing starts only from the edit key or from the edit() call in newFolder, not from clicks.
    m_folderTree->setEditTriggers(QAbstractItemView::EditKeyPressed);
    layout->addWidget(m_folderTree, 1);
    // Any move of the current index, by mouse, keyboard or code, counts as a change.
    connect(m_folderTree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { m_changed = true; });

    auto *buttons = new QHBoxLayout;
    m_newFolderButton = new QPushButton(QStringLiteral("新建..."), this);
    m_newFolderButton->setObjectName(QStringLiteral("sBitBtn_New"));
    m_okButton = new QPushButton(QStringLiteral("确定"), this);
    m_okButton->setObjectName(QStringLiteral("sBitBtn_OK"));
    m_cancelButton = new QPushButton(QStringLiteral("取消"), this);
    m_cancelButton->setObjectName(QStringLiteral("sBitBtn_Cancel"));
    buttons->addWidget(m_newFolderButton);
    buttons->addStretch();
    buttons->addWidget(m_okButton);
    buttons->addWidget(m_cancelButton);
    layout->addLayout(buttons);
    connect(m_newFolderButton, &QPushButton::clicked, this, [this] { newFolder(); });
    connect(m_okButton, &QPushButton::clicked, this, &ExportFolderDialog::okClicked);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void ExportFolderDialog::setFolder(const QString &path)
{
    m_initial = path;
    // cleanPath removes a trailing separator so the lookup matches the model's paths. An unknown
    // path leaves the selection as it is.
    const QModelIndex index = m_model->index(QDir::cleanPath(path));
    if (index.isValid()) {
        m_folderTree->setCurrentIndex(index);
        m_folderTree->scrollTo(index);
    }
    // Reset after selecting, because setCurrentIndex above fires currentChanged and sets the flag.
    m_changed = false;
}

void ExportFolderDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Cleared again so that moves of the current index before the dialog appears are not taken as
    // the user's choice.
    m_changed = false;
    m_folderTree->setFocus();
}

QString ExportFolderDialog::selectedFolder() const
{
    const QModelIndex index = m_folderTree->currentIndex();
    // A selected file, or no selection, gives an empty result, which both buttons treat as
    // "nothing chosen".
    if (!index.isValid() || !m_model->isDir(index))
        return {};
    QString path = m_model->filePath(index);
    // The trailing slash lets callers append a name directly. The root path already ends in "/"
    // and is left alone.
    if (!path.endsWith(u'/'))
        path += u'/';
    return path;
}

QString ExportFolderDialog::freeFolderName(const QString &parent)
{
    const QDir dir(parent);
    // Counts up from 1 and stops at the first free name. For example, if 新建文件夹1 and 新建文件夹2 exist,
    // 新建文件夹3 is returned.
    for (int n = 1;; ++n) {
        const QString name = QStringLiteral("新建文件夹%1").arg(n);
        if (!dir.exists(name))
            return name;
    }
}

QString ExportFolderDialog::newFolder()
{
    const QString parent = selectedFolder();
    if (parent.isEmpty()) {
        showHint(m_dialogs, QStringLiteral("请选择一个文件夹！"));
        return {};
    }
    const QString path = parent + freeFolderName(parent);
    // The new name is the path minus the parent prefix. Success is checked both in the model and
    // on disk.
    const QModelIndex index = m_model->mkdir(m_model->index(QDir::cleanPath(parent)), path.mid(parent.size()));
    if (!index.isValid() || !QDir(path).exists()) {
        showHint(m_dialogs, QStringLiteral("文件夹 ") + QDir::toNativeSeparators(path) + QStringLiteral(" 不能创建！"),
                 Dialogs::Icon::Warning);
        return {};
    }
    // Reveals and selects the new folder, then starts editing its name in place.
    m_folderTree->expand(index.parent());
    m_folderTree->setCurrentIndex(index);
    m_folderTree->expand(index);
    m_folderTree->edit(index);
    return path;
}

void ExportFolderDialog::okClicked()
{
    const QString folder = selectedFolder();
    if (folder.isEmpty()) {
        showHint(m_dialogs, QStringLiteral("请选择一个文件夹！"));
        return;
    }
    if (!m_changed) {
        // Nothing chosen: the folder stays as it was.
        reject();
        return;
    }
    m_chosen = folder;
    // The choice is written to the settings here, before the dialog closes.
    MediaSettings::LessonExport::OutPath.write(m_settings, folder);
    accept();
}

} // namespace vezi

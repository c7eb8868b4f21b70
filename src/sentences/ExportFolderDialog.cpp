#include "ExportFolderDialog.h"

#include "VoiceOutLogic.h"
#include "app/MainWindow.h"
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

QString ExportFolderDialog::choose(QWidget *parent, const QString &current)
{
    ExportFolderDialog form(parent);
    form.setFolder(current);
    if (MainWindow *main = MainWindow::instance(); main && main->workArea()) {
        QWidget *area = main->workArea();
        form.move(area->mapToGlobal(area->rect().center()) - QPoint(form.width() / 2, form.height() / 2));
    }
    if (form.exec() != QDialog::Accepted)
        return {};
    return form.chosenFolder();
}

ExportFolderDialog::ExportFolderDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("OutDirForm"));
    setWindowTitle(QStringLiteral("输出位置"));
    setFixedSize(332, 444);
    setModal(true);

    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(QStringLiteral("选择输出位置:"), this);
    layout->addWidget(label);

    m_model = new QFileSystemModel(this);
    m_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_model->setRootPath(QDir::rootPath());
    m_model->setReadOnly(false); // new folders are named in place

    sShellTreeView1 = new QTreeView(this);
    sShellTreeView1->setObjectName(QStringLiteral("sShellTreeView1"));
    sShellTreeView1->setModel(m_model);
    sShellTreeView1->setRootIndex(m_model->index(QDir::rootPath()));
    for (int c = 1; c < m_model->columnCount(); ++c)
        sShellTreeView1->hideColumn(c);
    sShellTreeView1->header()->hide();
    sShellTreeView1->setEditTriggers(QAbstractItemView::EditKeyPressed);
    layout->addWidget(sShellTreeView1, 1);
    connect(sShellTreeView1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { m_changed = true; });

    auto *buttons = new QHBoxLayout;
    sBitBtn_New = new QPushButton(QStringLiteral("新建..."), this);
    sBitBtn_New->setObjectName(QStringLiteral("sBitBtn_New"));
    sBitBtn_OK = new QPushButton(QStringLiteral("确定"), this);
    sBitBtn_OK->setObjectName(QStringLiteral("sBitBtn_OK"));
    sBitBtn_Cancel = new QPushButton(QStringLiteral("取消"), this);
    sBitBtn_Cancel->setObjectName(QStringLiteral("sBitBtn_Cancel"));
    buttons->addWidget(sBitBtn_New);
    buttons->addStretch();
    buttons->addWidget(sBitBtn_OK);
    buttons->addWidget(sBitBtn_Cancel);
    layout->addLayout(buttons);
    connect(sBitBtn_New, &QPushButton::clicked, this, [this] { newFolder(); });
    connect(sBitBtn_OK, &QPushButton::clicked, this, &ExportFolderDialog::okClicked);
    connect(sBitBtn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void ExportFolderDialog::setFolder(const QString &path)
{
    m_initial = path;
    const QModelIndex index = m_model->index(QDir::cleanPath(path));
    if (index.isValid()) {
        sShellTreeView1->setCurrentIndex(index);
        sShellTreeView1->scrollTo(index);
    }
    m_changed = false;
}

void ExportFolderDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_changed = false;
    sShellTreeView1->setFocus();
}

QString ExportFolderDialog::selectedFolder() const
{
    const QModelIndex index = sShellTreeView1->currentIndex();
    if (!index.isValid() || !m_model->isDir(index))
        return {};
    QString path = m_model->filePath(index);
    if (!path.endsWith(u'/'))
        path += u'/';
    return path;
}

QString ExportFolderDialog::freeFolderName(const QString &parent)
{
    const QDir dir(parent);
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
        showHint(QStringLiteral("请选择一个文件夹！"));
        return {};
    }
    const QString path = parent + freeFolderName(parent);
    const QModelIndex index = m_model->mkdir(m_model->index(QDir::cleanPath(parent)), path.mid(parent.size()));
    if (!index.isValid() || !QDir(path).exists()) {
        showHint(QStringLiteral("文件夹 ") + QDir::toNativeSeparators(path) + QStringLiteral(" 不能创建！"),
                 Dialogs::Icon::Warning);
        return {};
    }
    sShellTreeView1->expand(index.parent());
    sShellTreeView1->setCurrentIndex(index);
    sShellTreeView1->expand(index);
    sShellTreeView1->edit(index);
    return path;
}

void ExportFolderDialog::okClicked()
{
    const QString folder = selectedFolder();
    if (folder.isEmpty()) {
        showHint(QStringLiteral("请选择一个文件夹！"));
        return;
    }
    if (!m_changed) {
        // Nothing chosen: the folder stays as it was.
        reject();
        return;
    }
    m_chosen = folder;
    IniFile::shared().writeString(QString::fromLatin1(VoiceOut::Section), QStringLiteral("OutPath"), folder);
    accept();
}

} // namespace vezi

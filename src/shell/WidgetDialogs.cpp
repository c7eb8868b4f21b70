#include "WidgetDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QInputDialog>
#include <QMessageBox>
#include <QScreen>
#include <QSplitter>
#include <QTreeView>

#include <algorithm>

#include <QDesktopServices>

namespace vezi {

namespace {
// Our own file dialog in the detail view, large enough that long lesson and
// backup file names are shown whole: the name column takes the width the
// size, type and date columns leave.  Returns the chosen path, empty when
// cancelled.
QString runFileDialog(QFileDialog &dialog)
{
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setViewMode(QFileDialog::Detail);
    QSize size(860, 540);
    if (const QScreen *screen = dialog.screen())
        size = size.boundedTo(screen->availableGeometry().size() * 0.9);
    dialog.resize(size);
    // The places list on the left needs little room; the type column only
    // repeats what the name's ending says.
    if (auto *splitter = dialog.findChild<QSplitter *>(QStringLiteral("splitter")); splitter && splitter->count() == 2)
        splitter->setSizes({140, std::max(200, size.width() - 140)});
    if (auto *details = dialog.findChild<QTreeView *>(QStringLiteral("treeView"))) {
        QHeaderView *header = details->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int column = 1; column < header->count(); ++column)
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
        if (header->count() > 2)
            header->setSectionHidden(2, true);
    }
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles().value(0);
}
} // namespace

QWidget *WidgetDialogs::parentWidget()
{
    return QApplication::activeWindow();
}

void WidgetDialogs::message(const QString &title, const QString &text, Icon icon)
{
    QMessageBox::Icon qicon = QMessageBox::Information;
    switch (icon) {
    case Icon::Information: qicon = QMessageBox::Information; break;
    case Icon::Warning: qicon = QMessageBox::Warning; break;
    case Icon::Error: qicon = QMessageBox::Critical; break;
    case Icon::Question: qicon = QMessageBox::Question; break;
    }
    QMessageBox box(qicon, title, text, QMessageBox::Ok, parentWidget());
    box.exec();
}

bool WidgetDialogs::question(const QString &title, const QString &text)
{
    return QMessageBox::question(parentWidget(), title, text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No)
        == QMessageBox::Yes;
}

bool WidgetDialogs::confirm(const QString &title, const QString &text)
{
    // The "lesson done" choices: an information, OK and Cancel, above every
    // window (the full-screen window stays on top too).
    QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Ok | QMessageBox::Cancel,
                    parentWidget());
    box.setDefaultButton(QMessageBox::Cancel);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    return box.exec() == QMessageBox::Ok;
}

std::optional<QString> WidgetDialogs::input(const QString &title, const QString &label,
                                            const QString &initial)
{
    bool ok = false;
    const QString text = QInputDialog::getText(parentWidget(), title, label, QLineEdit::Normal,
                                               initial, &ok);
    if (!ok)
        return std::nullopt;
    return text;
}

QString WidgetDialogs::openFile(const QString &title, const QString &dir, const QString &filter)
{
    QFileDialog dialog(parentWidget(), title, DialogFolders::startFolder(m_settings, dir), filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    const QString chosen = runFileDialog(dialog);
    DialogFolders::remember(m_settings, chosen);
    return chosen;
}

QString WidgetDialogs::saveFile(const QString &title, const QString &dir, const QString &filter)
{
    QFileDialog dialog(parentWidget(), title, DialogFolders::startFolder(m_settings, dir), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The caller asks about an existing file in its own words (and may write
    // beside it instead), so the dialog does not ask as well.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    const QString chosen = runFileDialog(dialog);
    DialogFolders::remember(m_settings, chosen);
    return chosen;
}

QString WidgetDialogs::chooseFolder(const QString &title, const QString &dir)
{
    QFileDialog dialog(parentWidget(), title, DialogFolders::startFolder(m_settings, dir));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    const QString chosen = runFileDialog(dialog);
    DialogFolders::remember(m_settings, chosen, true);
    return chosen;
}

bool WidgetDialogs::openUrl(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

} // namespace vezi

/*
 * Implements the Dialogs interface with Qt's standard message, input and file dialogs, each
 * parented on the application's active window. The file dialogs start in a folder that
 * DialogFolders::startFolder derives from the given path. Each hands its result to
 * DialogFolders::remember before returning it, so the result is the chosen path, or empty when
 * cancelled.
 */
#include "WidgetDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace vezi {

QWidget *WidgetDialogs::parentWidget()
{
    // With no active window this is null and the dialogs open as top-level windows.
    return QApplication::activeWindow();
}

void WidgetDialogs::message(const QString &title, const QString &text, Icon icon)
{
    // Information is kept for any icon value the switch does not list; Error maps to Qt's Critical
    // icon.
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
    // No is the default button, so pressing Enter declines.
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
    // Cancel is the default, so pressing Enter does not confirm.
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
    // Cancelling gives nullopt, which callers can tell apart from accepted empty text.
    if (!ok)
        return std::nullopt;
    return text;
}

QString WidgetDialogs::openFile(const QString &title, const QString &dir, const QString &filter)
{
    const QString chosen = QFileDialog::getOpenFileName(parentWidget(), title,
                                                        DialogFolders::startFolder(dir), filter);
    // remember is called with the result even when the dialog was cancelled and the result is
    // empty.
    DialogFolders::remember(chosen);
    return chosen;
}

QString WidgetDialogs::saveFile(const QString &title, const QString &dir, const QString &filter)
{
    // The caller asks about an existing file in its own words (and may write
    // beside it instead), so the dialog does not ask as well.
    const QString chosen = QFileDialog::getSaveFileName(parentWidget(), title,
                                                        DialogFolders::startFolder(dir), filter, nullptr,
                                                        QFileDialog::DontConfirmOverwrite);
    DialogFolders::remember(chosen);
    return chosen;
}

QString WidgetDialogs::chooseFolder(const QString &title, const QString &dir)
{
    const QString chosen = QFileDialog::getExistingDirectory(parentWidget(), title,
                                                             DialogFolders::startFolder(dir));
    DialogFolders::remember(chosen, true);
    return chosen;
}

} // namespace vezi

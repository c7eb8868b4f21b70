#include "WidgetDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace vezi {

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
    return QMessageBox::question(parentWidget(), title, text, QMessageBox::Ok | QMessageBox::Cancel,
                                 QMessageBox::Cancel)
        == QMessageBox::Ok;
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
    return QFileDialog::getOpenFileName(parentWidget(), title, dir, filter);
}

QString WidgetDialogs::saveFile(const QString &title, const QString &dir, const QString &filter)
{
    return QFileDialog::getSaveFileName(parentWidget(), title, dir, filter);
}

QString WidgetDialogs::chooseFolder(const QString &title, const QString &dir)
{
    return QFileDialog::getExistingDirectory(parentWidget(), title, dir);
}

} // namespace vezi

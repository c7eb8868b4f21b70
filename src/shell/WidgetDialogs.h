#pragma once

#include "core/Dialogs.h"

class QWidget;

namespace vezi {

// The program's dialogs as Qt message boxes and file dialogs.
class WidgetDialogs final : public Dialogs
{
public:
    void message(const QString &title, const QString &text, Icon icon) override;
    bool question(const QString &title, const QString &text) override;
    bool confirm(const QString &title, const QString &text) override;
    std::optional<QString> input(const QString &title, const QString &label,
                                 const QString &initial) override;
    QString openFile(const QString &title, const QString &dir, const QString &filter) override;
    QString saveFile(const QString &title, const QString &dir, const QString &filter) override;
    QString chooseFolder(const QString &title, const QString &dir) override;

private:
    static QWidget *parentWidget();
};

} // namespace vezi

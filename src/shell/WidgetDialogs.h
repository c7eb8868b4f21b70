#pragma once

#include "core/Dialogs.h"

class QWidget;

namespace vezi {

// The program's dialogs as Qt message boxes and file dialogs.  The file and
// folder dialogs open where the learner was last (SystemSet/LastFolder of
// settings) and remember the folder chosen.
class WidgetDialogs final : public Dialogs
{
public:
    explicit WidgetDialogs(IniFile &settings) : m_settings(settings) {}

    void message(const QString &title, const QString &text, Icon icon) override;
    bool question(const QString &title, const QString &text) override;
    bool confirm(const QString &title, const QString &text) override;
    std::optional<QString> input(const QString &title, const QString &label,
                                 const QString &initial) override;
    QString openFile(const QString &title, const QString &dir, const QString &filter) override;
    QString saveFile(const QString &title, const QString &dir, const QString &filter) override;
    QString chooseFolder(const QString &title, const QString &dir) override;
    bool openUrl(const QUrl &url) override;

private:
    static QWidget *parentWidget();

    IniFile &m_settings;
};

} // namespace vezi

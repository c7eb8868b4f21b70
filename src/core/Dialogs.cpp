#include "Dialogs.h"

#include "IniFile.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace vezi {

namespace {
class ConsoleDialogs final : public Dialogs
{
public:
    void message(const QString &title, const QString &text, Icon) override
    {
        std::fprintf(stderr, "%s: %s\n", qPrintable(title), qPrintable(text));
    }
    bool question(const QString &title, const QString &text) override
    {
        message(title, text, Icon::Question);
        return false;
    }
    bool confirm(const QString &title, const QString &text) override
    {
        message(title, text, Icon::Question);
        return false;
    }
    std::optional<QString> input(const QString &, const QString &, const QString &) override
    {
        return std::nullopt;
    }
    QString openFile(const QString &, const QString &, const QString &) override { return {}; }
    QString saveFile(const QString &, const QString &, const QString &) override { return {}; }
    QString chooseFolder(const QString &, const QString &) override { return {}; }
};

ConsoleDialogs g_console;
Dialogs *g_installed = nullptr;
} // namespace

Dialogs &Dialogs::instance()
{
    return g_installed ? *g_installed : g_console;
}

void Dialogs::install(Dialogs *dialogs)
{
    g_installed = dialogs;
}

namespace DialogFolders {

namespace {
const QString kSection = QStringLiteral("SystemSet");
const QString kKey = QStringLiteral("LastFolder");
} // namespace

QString startFolder(const QString &requested)
{
    if (!requested.isEmpty()) {
        // A folder, or a proposed file name in an existing folder.  The
        // working folder only appears when a caller had no folder to give.
        const QFileInfo info(requested);
        const QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
        if (QFileInfo(folder).isDir() && folder != QDir::currentPath())
            return requested;
    }
    const QString last = IniFile::shared().readString(kSection, kKey, QString());
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    return QDir::homePath();
}

void remember(const QString &chosenPath, bool isFolder)
{
    if (chosenPath.isEmpty())
        return;
    const QString folder = isFolder ? QFileInfo(chosenPath).absoluteFilePath() : QFileInfo(chosenPath).absolutePath();
    IniFile::shared().writeString(kSection, kKey, folder);
}

} // namespace DialogFolders

void showHint(const QString &text, Dialogs::Icon icon)
{
    Dialogs::instance().message(QStringLiteral("提示"), text, icon);
}

} // namespace vezi

#include "Dialogs.h"

#include "IniFile.h"
#include "SystemSettings.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace vezi {

void ConsoleDialogs::message(const QString &title, const QString &text, Icon)
{
    std::fprintf(stderr, "%s: %s\n", qPrintable(title), qPrintable(text));
}

bool ConsoleDialogs::question(const QString &title, const QString &text)
{
    // Printing the question and answering false sends every caller down its No path.
    message(title, text, Icon::Question);
    return false;
}

bool ConsoleDialogs::confirm(const QString &title, const QString &text)
{
    message(title, text, Icon::Question);
    return false;
}

std::optional<QString> ConsoleDialogs::input(const QString &, const QString &, const QString &)
{
    return std::nullopt;
}

QString ConsoleDialogs::openFile(const QString &, const QString &, const QString &) { return {}; }
QString ConsoleDialogs::saveFile(const QString &, const QString &, const QString &) { return {}; }
QString ConsoleDialogs::chooseFolder(const QString &, const QString &) { return {}; }
bool ConsoleDialogs::openUrl(const QUrl &) { return false; }

namespace DialogFolders {

QString startFolder(const IniFile &settings, const QString &requested)
{
    if (!requested.isEmpty()) {
        // A folder, or a proposed file name in an existing folder.  The
        // working folder only appears when a caller had no folder to give.
        const QFileInfo info(requested);
        // For a file name such as "/tmp/out.txt" the folder checked is "/tmp", but the requested
        // path itself is returned so the proposed name stays.
        const QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
        // A relative name like "x.txt" resolves under the working folder, so it falls through to
        // the remembered folder.
        if (QFileInfo(folder).isDir() && folder != QDir::currentPath())
            return requested;
    }
    const QString last = SystemSettings::LastFolder.read(settings);
    // A remembered folder that has since been removed is skipped.
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    return QDir::homePath();
}

void remember(IniFile &settings, const QString &chosenPath, bool isFolder)
{
    // An empty path means the dialog was cancelled, so the last folder stays.
    if (chosenPath.isEmpty())
        return;
    // For a file, "/home/a/b.txt" stores "/home/a".
    const QString folder = isFolder ? QFileInfo(chosenPath).absoluteFilePath() : QFileInfo(chosenPath).absolutePath();
    SystemSettings::LastFolder.write(settings, folder);
}

} // namespace DialogFolders

void showHint(Dialogs &dialogs, const QString &text, Dialogs::Icon icon)
{
    dialogs.message(QStringLiteral("提示"), text, icon);
}

} // namespace vezi

/*
 * Runs the backup and restore of the user library through LibraryBackup, asking the learner
 * through Dialogs and reporting each outcome. A backup proposes a file named from today's date in
 * the backup folder from settings. A restore first verifies the chosen file with the user
 * database's password, then asks, then replaces the library while keeping a copy of the current
 * one.
 */
#include "BackupCommands.h"

#include "data/library/LibraryBackup.h"
#include "core/Dialogs.h"
#include "core/IniFile.h"
#include "core/SystemSettings.h"
#include "core/Paths.h"
#include "data/LessonData.h"
#include "data/db/Database.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace vezi {

namespace {
const QString kTitle = QStringLiteral("提示");
const QString kFilter = QStringLiteral("vezi资料备份 (*.dat);;所有文件 (*)");

// A restore that did not happen: why, and that the library is as it was.
void reportUnchanged(Dialogs &dialogs, const DbError &e)
{
    // Every failed restore ends here with the same note that nothing changed, whether verification
    // or the restore itself failed.
    dialogs.message(kTitle, e.message() + QStringLiteral("\n用户单词、句子资料没有改动。"), Dialogs::Icon::Warning);
}
} // namespace

void backupUserLibrary(Database &user, Dialogs &dialogs, IniFile &settings)
{
    const QString folder = LibraryBackup::backupFolder(settings);
    // The folder is created first so the save dialog can open in it.
    QDir().mkpath(folder);
    const QString chosen = dialogs.saveFile(QStringLiteral("vezi资料备份"),
                                            QDir(folder).filePath(LibraryBackup::defaultFileName(QDate::currentDate())),
                                            kFilter);
    // An empty result means the learner cancelled the dialog.
    if (chosen.isEmpty())
        return;
    QString target = chosen;
    if (QFileInfo::exists(chosen) && !dialogs.question(kTitle, QStringLiteral("备份文件已经存在，是否进行覆盖？")))
        target = LibraryBackup::freeName(chosen); // keep the old file, write beside it
    // The folder written to settings is the one read from settings, not the chosen file's folder.
    // It is written before the backup runs, so a failed backup still saves it.
    SystemSettings::BackupFolder.write(settings, folder);
    try {
        LibraryBackup::backup(user, target);
    } catch (const DbError &e) {
        dialogs.message(kTitle, QStringLiteral("备份失败：") + e.message(), Dialogs::Icon::Warning);
        return;
    }
    dialogs.message(kTitle, QStringLiteral("用户单词、句子资料已经备份完"), Dialogs::Icon::Information);
}

void restoreUserLibrary(Database &user, Dialogs &dialogs, const IniFile &settings)
{
    const QString chosen = dialogs.openFile(QStringLiteral("vezi资料恢复"), LibraryBackup::backupFolder(settings), kFilter);
    if (chosen.isEmpty())
        return;
    // A file that is no library is refused before anything is asked.
    try {
        LibraryBackup::verifyUserDatabase(chosen, user.password());
    } catch (const DbError &e) {
        reportUnchanged(dialogs, e);
        return;
    }
    // Restoring replaces the whole library: ask first, and keep a copy.
    const QString ask = QStringLiteral("恢复将用备份文件“%1”替换当前全部的用户单词、句子资料。\n"
                                       "当前的资料会先自动备份到 %2 文件夹。\n\n是否继续恢复？")
                            .arg(QFileInfo(chosen).fileName(), QDir::toNativeSeparators(Paths::backupDir()));
    if (!dialogs.question(kTitle, ask))
        return;
    QString copy;
    try {
        // The returned path is where the pre-restore copy was written; it is shown to the learner
        // on success.
        copy = LibraryBackup::restoreKeepingCopy(user, chosen, QDateTime::currentDateTime());
    } catch (const DbError &e) {
        reportUnchanged(dialogs, e);
        return;
    }
    dialogs.message(kTitle,
                    QStringLiteral("用户单词、句子资料已经恢复完\n恢复前的资料已保存为 ") + QDir::toNativeSeparators(copy),
                    Dialogs::Icon::Information);
}

} // namespace vezi

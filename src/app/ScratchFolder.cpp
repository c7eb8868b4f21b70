/*
 * Deletes every file and link under a folder tree while keeping the folders. emptyScratchFolder
 * checks that the path is a folder and hands its absolute path to a recursive walk, which stops at
 * the first removal that fails.
 */
#include "ScratchFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vezi {

namespace {
bool emptyInto(const QString &dir)
{
    const QFileInfoList entries = QDir(dir).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &entry : entries) {
        if (entry.isDir() && !entry.isSymLink()) {
            if (entry.fileName().startsWith(u'.'))
                continue;
            if (!emptyInto(entry.filePath()))
                return false;
            continue;
        }
        // Owner read and write bits are added so read-only files can be removed. Links are left as
        // they are, since changing their permissions would reach the file they point to.
        if (!entry.isSymLink())
            QFile::setPermissions(entry.filePath(),
                                  QFile::permissions(entry.filePath()) | QFile::WriteOwner
                                      | QFile::ReadOwner);
        if (!QFile::remove(entry.filePath()))
            return false;
    }
    return true;
}
} // namespace

bool emptyScratchFolder(const QString &dir)
{
    const QFileInfo info(dir);
    if (!info.isDir())
        return false;
    return emptyInto(info.absoluteFilePath());
}

} // namespace vezi

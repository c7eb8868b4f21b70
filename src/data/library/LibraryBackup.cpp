#include "LibraryBackup.h"

#include "core/IniFile.h"
#include "core/SystemSettings.h"
#include "core/Paths.h"
#include "data/LessonData.h"
#include "data/db/Database.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace vezi::LibraryBackup {

namespace {

// Copies every page of from's main database into to's, in one pass.
void copyPages(sqlite3 *from, sqlite3 *to)
{
    sqlite3_backup *b = sqlite3_backup_init(to, "main", from, "main");
    if (!b)
        throw DbError(QString::fromUtf8(sqlite3_errmsg(to)), sqlite3_errcode(to));
    int rc = SQLITE_OK;
    do {
        rc = sqlite3_backup_step(b, -1);
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
            sqlite3_sleep(20);
    } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
    sqlite3_backup_finish(b);
    if (rc != SQLITE_DONE)
        throw DbError(QString::fromUtf8(sqlite3_errstr(rc)), rc);
}

// Writes a copy of source into path (a fresh file), keyed with password.
void writeCopy(sqlite3 *source, const QString &path, const QByteArray &password)
{
    QFile::remove(path);
    Database target(QStringLiteral("LibraryCopy"));
    target.setFileName(path);
    target.setPassword(password);
    target.setCreateIfMissing(true);
    try {
        copyPages(source, target.handle());
        // The pages carry the library's journal mode; a copy is one file of
        // its own, without a log beside it.
        target.execute(QStringLiteral("PRAGMA journal_mode = DELETE"));
        target.disconnect();
    } catch (...) {
        target.disconnect();
        QFile::remove(path);
        throw;
    }
}

// rename(2) replaces the target in one step.
void replaceFile(const QString &from, const QString &to)
{
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
        QFile::remove(from);
        throw DbError(QStringLiteral("无法写入文件：") + to);
    }
}

QString partName(const QString &target)
{
    const QFileInfo info(target);
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".part");
}

} // namespace

QString defaultFileName(const QDate &date)
{
    return QStringLiteral("vezi资料备份(") + date.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(").dat");
}

QString backupFolder(const IniFile &settings)
{
    QString folder = SystemSettings::BackupFolder.read(settings);
    if (folder.trimmed().isEmpty())
        folder = Paths::backupDir();
    return folder;
}

QString freeName(const QString &path)
{
    const QFileInfo info(path);
    const QString base = info.completeBaseName();
    const QString suffix = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
    for (int n = 2;; ++n) {
        const QString candidate = info.absolutePath() + u'/' + base + QStringLiteral(" (%1)").arg(n) + suffix;
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

QString unusedName(const QString &path)
{
    return QFileInfo::exists(path) ? freeName(path) : path;
}

void backup(Database &user, const QString &target)
{
    const QFileInfo info(target);
    if (!QDir().mkpath(info.absolutePath()))
        throw DbError(QStringLiteral("无法创建文件夹：") + info.absolutePath());
    const QString part = partName(target);
    writeCopy(user.handle(), part, user.password());
    replaceFile(part, info.absoluteFilePath());
}

void verifyUserDatabase(const QString &path, const QByteArray &password)
{
    const QString notLibrary = QStringLiteral("所选文件不是vezi的用户资料文件：") + path;
    if (!QFileInfo(path).isFile())
        throw DbError(QStringLiteral("文件不存在：") + path);
    Database check(QStringLiteral("LibraryCheck"));
    check.setFileName(QFileInfo(path).absoluteFilePath());
    check.setPassword(password);
    try {
        check.connect();
        for (ItemKind kind : {ItemKind::Word, ItemKind::Sentence}) {
            for (const QString &table : {unitTable(kind), lessonTable(kind), itemTable(kind)}) {
                if (!check.tableExists(table))
                    throw DbError(notLibrary);
            }
        }
        check.disconnect();
    } catch (const DbError &e) {
        check.disconnect();
        if (e.message() == notLibrary)
            throw;
        throw DbError(notLibrary);
    }
}

void restore(Database &user, const QString &source)
{
    verifyUserDatabase(source, user.password());
    const QString current = user.filePath();
    if (current.isEmpty())
        throw DbError(QStringLiteral("用户资料文件的位置未知。"));
    if (QFileInfo(source).canonicalFilePath() == QFileInfo(current).canonicalFilePath())
        return;
    Database from(QStringLiteral("LibrarySource"));
    from.setFileName(QFileInfo(source).absoluteFilePath());
    from.setPassword(user.password());
    sqlite3 *sourceHandle = from.handle();
    // The data sets of the library close; it reconnects on next use.
    user.disconnect();
    sqlite3 *target = nullptr;
    try {
        target = user.handle();
    } catch (const DbError &) {
        // It no longer opens: replaced as a file below.
    }
    if (target) {
        // The engine writes the source's pages into the open library as one
        // transaction: through its write-ahead log or rollback journal, so a
        // crash leaves the old library or the restored one, and no log of the
        // old file can ever be played onto the new one.
        try {
            copyPages(sourceHandle, target);
            user.disconnect();
            return;
        } catch (const DbError &e) {
            // The copy was undone.  Another program writing the library
            // keeps it; a damaged library is replaced as a file.
            user.disconnect();
            if (e.engineCode() == SQLITE_BUSY || e.engineCode() == SQLITE_LOCKED)
                throw;
        }
    }
    // A library that no longer opens (or is damaged) is replaced as a file.
    // Its journal and log belong to the old file: played back onto the
    // restored one at the next open they would corrupt it.
    const QString part = partName(current);
    writeCopy(sourceHandle, part, user.password());
    from.disconnect();
    for (const char *suffix : {"-journal", "-wal", "-shm"})
        QFile::remove(current + QString::fromLatin1(suffix));
    replaceFile(part, current);
}

QString safetyCopyName(const QDateTime &when)
{
    return QStringLiteral("恢复前自动备份(") + when.toString(QStringLiteral("yyyyMMdd-HHmmss")) + QStringLiteral(").dat");
}

QString restoreKeepingCopy(Database &user, const QString &source, const QDateTime &when)
{
    verifyUserDatabase(source, user.password());
    const QString current = user.filePath();
    if (current.isEmpty())
        throw DbError(QStringLiteral("用户资料文件的位置未知。"));
    if (!QDir().mkpath(Paths::backupDir()))
        throw DbError(QStringLiteral("无法建立备份文件夹 ") + QDir::toNativeSeparators(Paths::backupDir()));
    const QString copy = unusedName(QDir(Paths::backupDir()).filePath(safetyCopyName(when)));
    try {
        backup(user, copy);
    } catch (const DbError &) {
        // A library that no longer opens is kept as the file it is.
        user.disconnect();
        const bool copied = QFileInfo(current).isFile() && QFile::copy(current, copy);
        // Its log, if any, goes with it.
        if (copied && QFileInfo(current + QStringLiteral("-wal")).isFile())
            QFile::copy(current + QStringLiteral("-wal"), copy + QStringLiteral("-wal"));
        if (!copied)
            throw DbError(QStringLiteral("当前的用户资料无法备份到 ") + QDir::toNativeSeparators(copy)
                          + QStringLiteral("，没有进行恢复。"));
    }
    restore(user, source);
    return copy;
}

} // namespace vezi::LibraryBackup

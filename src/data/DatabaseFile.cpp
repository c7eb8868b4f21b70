/*
 * Writes whole database files through a ".part" file beside the target, and switches file-backed
 * connections to write-ahead logging. writeDatabaseFile creates the target's folder and opens a
 * Database on the partial name with create-if-missing set. It fills the file inside one
 * Transaction, commits, disconnects, and only then hands the finished file to replaceFile.
 * useWriteAheadLog works on the connection's raw sqlite3 handle: it reads the current journal mode
 * and asks for WAL only when that mode is not already in force.
 */
#include "DatabaseFile.h"

#include "data/db/Database.h"
#include "data/db/Statement.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace vezi {

bool replaceFile(const QString &temporary, const QString &target, QString *error)
{
    // rename(2) replaces the target atomically: readers see the old file or
    // the new one, never a mixture.
    if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(target).constData()) != 0) {
        // The temporary file is removed on failure so no stale copy stays beside the target; the
        // target keeps its old contents.
        QFile::remove(temporary);
        if (error)
            *error = QStringLiteral("cannot write ") + target;
        return false;
    }
    return true;
}

bool writeDatabaseFile(const QString &path, const QByteArray &password,
                       const std::function<void(Database &)> &fill, QString *error)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        if (error)
            *error = QStringLiteral("cannot create the folder of ") + path;
        return false;
    }
    const QString partial = path + QStringLiteral(".part");
    // A partial file left by an earlier failed run is removed first, so create-if-missing starts
    // from an empty file instead of adding to old tables.
    QFile::remove(partial);
    try {
        Database db(QStringLiteral("FileOut"));
        db.setFileName(partial);
        db.setPassword(password);
        db.setCreateIfMissing(true);
        db.connect();
        Transaction tx(db);
        fill(db);
        tx.commit();
        // The connection is closed before the rename, so the file that takes the real name is no
        // longer held open by this writer.
        db.disconnect();
    } catch (const DbError &e) {
        QFile::remove(partial);
        if (error)
            *error = e.message();
        return false;
    }
    return replaceFile(partial, path, error);
}

bool useWriteAheadLog(Database &db)
{
    if (db.isMemory())
        return false;
    sqlite3 *h = db.handle();
    // sqlite3_get_autocommit returns zero while a transaction is open; the journal mode is then
    // left alone and the call reports false.
    if (!sqlite3_get_autocommit(h))
        return false;
    auto journalMode = [h](const char *sql) {
        Statement st(h, QString::fromLatin1(sql));
        return st.step() ? st.column(0).toString().toLower() : QString();
    };
    QString mode = journalMode("PRAGMA journal_mode");
    if (mode != u"wal") {
        try {
            mode = journalMode("PRAGMA journal_mode = WAL");
        } catch (const DbError &e) {
            // Another connection is reading or writing the file just now.
            if (e.engineCode() != SQLITE_BUSY && e.engineCode() != SQLITE_LOCKED)
                throw;
            return false;
        }
    }
    if (mode != u"wal")
        return false;
    // synchronous = NORMAL is set only after WAL is confirmed; the other paths leave the
    // connection's sync setting unchanged.
    Statement sync(h, QStringLiteral("PRAGMA synchronous = NORMAL"));
    sync.run();
    return true;
}

} // namespace vezi

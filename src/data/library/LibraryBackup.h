#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>

namespace vezi {

class IniFile;

class Database;

// Backup and restore of the learner's library (the user database).
namespace LibraryBackup {

// "vezi资料备份(yyyymmdd).dat"
QString defaultFileName(const QDate &date);
// SystemSet/BackupPath of settings, by default the user folder's "Backup".
QString backupFolder(const IniFile &settings);
// A name beside path that no file has yet: "name (2).dat", "name (3).dat", ...
QString freeName(const QString &path);
// path itself while no file has it, else freeName(path).
QString unusedName(const QString &path);

// Writes a consistent copy of the open user database to target through the
// engine's online backup (the database may be in use meanwhile; what is
// committed in its write-ahead log is copied too).  The copy is one file in
// rollback-journal mode, written beside the target first and renamed over it
// at the end.
// Throws DbError.
void backup(Database &user, const QString &target);

// Throws DbError (with a message for the learner) unless path is a user
// database this program can open: the password fits and the user tables
// are present.
void verifyUserDatabase(const QString &path, const QByteArray &password);

// Checks source with verifyUserDatabase and writes its pages into the user
// database through the engine's online backup, in one transaction, so a
// crash leaves the old library or the restored one.  A library that no
// longer opens, or is too damaged to take the pages, is instead replaced as a
// file (copied beside it, then renamed over it, its journal and log
// removed); one that another program is writing is left as it is.  The user database is disconnected
// (its data sets close) and reconnects on next use.  Any failure leaves the
// current library as it was.  Throws DbError.
void restore(Database &user, const QString &source);

// "恢复前自动备份(yyyyMMdd-HHmmss).dat"
QString safetyCopyName(const QDateTime &when);
// A restore that keeps what it replaces: once source is known to be a
// library, the current library is copied to the user folder's Backup/
// (through the online backup, else as the plain file when it no longer
// opens) as safetyCopyName(when), or beside it when a copy of that second is
// there already; then source is restored.  Returns the copy's path.  Nothing
// is replaced when the copy cannot be made.  Throws DbError.
QString restoreKeepingCopy(Database &user, const QString &source, const QDateTime &when);

} // namespace LibraryBackup
} // namespace vezi

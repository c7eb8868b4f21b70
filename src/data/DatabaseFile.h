#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

namespace vezi {

class Database;

// Writes a whole database file so that it is never seen half-written: the
// file is made under a temporary name beside its real one, filled in one
// transaction, and renamed over the real one only when complete.  A DbError
// thrown by fill (or by the engine) removes the temporary file, leaves any
// existing file untouched and lands in *error.
bool writeDatabaseFile(const QString &path, const QByteArray &password,
                       const std::function<void(Database &)> &fill, QString *error);

// Replaces target by a finished temporary file in one step (rename); on
// failure the temporary file is removed.
bool replaceFile(const QString &temporary, const QString &target, QString *error);

// Puts a database file that is written often (the learner's library) into
// write-ahead-log mode, which the file keeps, and lets this connection commit
// without flushing the disk: a commit appends its pages to the "-wal" file
// beside the database, and the engine folds them back into the file now and
// then.  A crash of the program loses nothing committed; a power cut may lose
// the last commits but never leaves the file inconsistent.  Code that copies
// the file itself must fold the log in first (PRAGMA wal_checkpoint), or copy
// through the engine's online backup.
// Does nothing for the in-memory database or inside a transaction.  When
// another connection holds the file the mode stays as it is (the next
// connection tries again).  Returns whether the connection now uses the log.
// Throws DbError when the file cannot be read.
bool useWriteAheadLog(Database &db);

} // namespace vezi

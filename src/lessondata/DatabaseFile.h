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

} // namespace vezi

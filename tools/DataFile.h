#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

namespace vezi {
class Database;
}

namespace vezi::tools {

// Writing the files of the shipped folder so that none is ever left
// half-written: each is made under a temporary name beside its real one and
// renamed into place only when complete.
namespace DataFile {

// Creates a new database file at path with the given password (empty: none).
// fill runs inside one transaction; a DbError it throws (builders throw one
// for their own errors too) removes the temporary file and lands in *error.
bool writeDatabase(const QString &path, const QByteArray &password,
                   const std::function<void(Database &)> &fill, QString *error);

// Writes bytes to path, creating its folder.
bool writeFile(const QString &path, const QByteArray &bytes, QString *error);

// Moves a finished temporary file over target (replacing it).
bool moveInto(const QString &temporary, const QString &target, QString *error);

} // namespace DataFile
} // namespace vezi::tools

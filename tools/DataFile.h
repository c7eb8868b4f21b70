#pragma once

#include <QByteArray>
#include <QString>

namespace vezi::tools {

// Writing the plain files of the shipped folder so that none is ever left
// half-written (database files go through writeDatabaseFile).
namespace DataFile {

// Writes bytes to path, creating its folder.
bool writeFile(const QString &path, const QByteArray &bytes, QString *error);


} // namespace DataFile
} // namespace vezi::tools

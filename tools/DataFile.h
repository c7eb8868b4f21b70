#pragma once

#include "core/IniFile.h"

#include <QByteArray>
#include <QString>

namespace vezi::tools {

// Writing the plain files of the shipped folder so that none is ever left
// half-written (database files go through writeDatabaseFile).
namespace DataFile {

// Writes bytes to path, creating its folder.
bool writeFile(const QString &path, const QByteArray &bytes, QString *error);

// The settings whose data keys lock the files built here: the settings file
// of the user folder, read afresh.  Without a DataKeys section it gives the
// built-in keys, the ones the program opens its shipped files with.
IniFile keySettings();


} // namespace DataFile
} // namespace vezi::tools

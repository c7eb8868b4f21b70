#pragma once

#include <QStringList>
#include <QTextStream>

namespace vezi::cli {

// "import", "backup" and "restore": the learner's library from the command line.
bool isLibraryCommand(const QString &command);
int runLibraryCommand(const QString &command, QStringList args, QTextStream &out, QTextStream &err);
QString libraryUsage();

} // namespace vezi::cli

#pragma once

#include <QStringList>
#include <QTextStream>

namespace vezi::cli {

// vezi-cli export: renders a lesson (or every lesson of a book) into an MP3
// file and a lyric file, as the export module does.
int exportCommand(QStringList args, QTextStream &out, QTextStream &err);
QString exportUsage();

} // namespace vezi::cli

#pragma once

#include <QStringList>
#include <QTextStream>

namespace vezi::cli {

// "anki-fields", "export-anki", and "import" of an .apkg / .colpkg package.
bool isAnkiCommand(const QString &command, const QStringList &args);
int runAnkiCommand(const QString &command, QStringList args, QTextStream &out, QTextStream &err);
QString ankiUsage();

} // namespace vezi::cli

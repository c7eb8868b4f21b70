#pragma once

#include <QStringList>
#include <QTextStream>

namespace vezi::cli {

// Runs one command line (without the program name).  Records go to out, one
// per line with tab-separated fields; errors go to err.  Returns the exit
// code: 0 done, 1 the command failed (err says why), 2 the command line is
// wrong (err says why and shows the usage).
int run(const QStringList &args, QTextStream &out, QTextStream &err);

// Every command's synopsis.
QString usage();

// Whether the command draws pictures (with text), which needs a
// QGuiApplication rather than a QCoreApplication.
bool needsGui(const QStringList &args);

} // namespace vezi::cli

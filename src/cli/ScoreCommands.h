#pragma once

#include <QStringList>
#include <QTextStream>

namespace vezi::cli {

// "score MODEL RECORDING": how close a recording comes to a model recording.
bool isScoreCommand(const QString &command);
int runScoreCommand(QStringList args, QTextStream &out, QTextStream &err);
QString scoreUsage();

} // namespace vezi::cli

#pragma once

#include <QStringList>
#include <QTextStream>

namespace vezi::cli {

// "translate --from ko|zh --to zh|ko [--service URL] [--key KEY] TEXT": the
// text translated by the LibreTranslate server of the settings file (or the
// one given), through the client the read-and-translate module uses.
int translateCommand(QStringList args, QTextStream &out, QTextStream &err);
QString translateUsage();

} // namespace vezi::cli

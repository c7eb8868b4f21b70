#pragma once

#include "CommandLine.h"

namespace vezi::cli {

// "translate --from ko|zh --to zh|ko [--service URL] [--key KEY] TEXT": the
// text translated by the LibreTranslate server of the settings file (or the
// one given), through the client the read-and-translate module uses.
QList<Command> translateCommands();

} // namespace vezi::cli

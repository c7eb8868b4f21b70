#pragma once

#include "CommandLine.h"

namespace vezi::cli {

// "import" of a workbook, "backup" and "restore": the learner's library from
// the command line.
QList<Command> libraryCommands();

} // namespace vezi::cli

#pragma once

#include "CommandLine.h"

namespace vezi::cli {

// "hanja KOREAN [--meaning GLOSS]": the hanja readings of a Korean word from
// the program's hanja lookup, "HANJA<TAB>SIMPLIFIED" a line; with a
// meaning, only the readings that match it, the one the program shows first.
QList<Command> hanjaCommands();

} // namespace vezi::cli

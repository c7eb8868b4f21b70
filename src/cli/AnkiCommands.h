#pragma once

#include "CommandLine.h"

namespace vezi::cli {

// "anki-fields", "export-anki", and "import" of an .apkg / .colpkg package.
QList<Command> ankiCommands();

} // namespace vezi::cli

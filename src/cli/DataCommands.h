#pragma once

#include "CommandLine.h"

namespace vezi::cli {

// The bundled data: "books", "lessons", "items", "cipher", and the commands
// that build and check it ("build-data", "build-book", "lint-content" and
// build-data's worker "speak-batch").
QList<Command> dataCommands();

} // namespace vezi::cli

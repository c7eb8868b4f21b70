#pragma once

#include "CommandLine.h"

namespace vezi::cli {

// "export": renders a lesson (or every lesson of a book) into an MP3 file and
// a lyric file, as the export module does.
QList<Command> exportCommands();

} // namespace vezi::cli

#pragma once

#include "CommandLine.h"

namespace vezi::cli {

// "score MODEL RECORDING": how close a recording comes to a model recording.
QList<Command> scoreCommands();

} // namespace vezi::cli

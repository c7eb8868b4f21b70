#pragma once

#include "CommandLine.h"

namespace vezi::cli {

// "score MODEL RECORDING": how close a recording comes to a model recording.
// "judge (--word | --sentence) EXPECTED ANSWER": a typed answer judged as the
// drills judge it.  "compose KEYS": the Hangul that Latin keys type.
QList<Command> scoreCommands();

} // namespace vezi::cli

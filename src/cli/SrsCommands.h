#pragma once

#include "CommandLine.h"

namespace vezi::cli {

// "srs replay", "srs due" and "stats": the learner's schedule from the
// command line.
QList<Command> srsCommands();

// Replays review histories (lines ITEM<TAB>TIME<TAB>RATING) with fuzz off and
// writes ITEM<TAB>DUE<TAB>STABILITY<TAB>DIFFICULTY<TAB>STATE for every item
// after its last review, in order of first appearance.  Returns false with a
// message in *error for bad input.
bool replayHistories(const QString &text, double retention, QTextStream &out, QString *error);

} // namespace vezi::cli

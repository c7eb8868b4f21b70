#pragma once

#include "SpeechFeatures.h"

#include <utility>
#include <vector>

namespace vezi::scoring {

// Dynamic time warping of two cepstrum sequences with the symmetric step
// pattern of slope 1/2 … 2: a diagonal step weighs 2, a step of (1, 2) or
// (2, 1) weighs 3 (2 for the middle cell, 1 for the end), so a path always
// weighs len(a) + len(b) and the pattern is the same whichever sequence
// comes first.  When one sequence is more than twice as long as the other no
// such path exists; the unconstrained pattern (single horizontal and vertical
// steps) is used then and the result says so.
struct DtwPath
{
    bool valid = false;
    bool slopeConstrained = false;
    // Sum of the weighted local distances divided by len(a) + len(b).
    double cost = 0;
    // Cells (frame of a, frame of b) from (0, 0) to the two ends.
    std::vector<std::pair<int, int>> cells;
    // Local distance at each cell.
    std::vector<float> local;
};

float cepstralDistance(const Cepstrum &a, const Cepstrum &b);

DtwPath alignDtw(const std::vector<Cepstrum> &a, const std::vector<Cepstrum> &b);

} // namespace vezi::scoring

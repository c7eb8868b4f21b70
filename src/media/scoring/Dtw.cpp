/*
 * Aligns two cepstrum sequences by dynamic time warping. alignDtw fills an n×m matrix of Euclidean
 * frame distances and hands it to run, first with the slope-limited pattern when the lengths allow
 * it, and otherwise or on failure with single steps. run accumulates the cheapest weighted cost
 * into each cell row by row, records the step that reached it, then walks those steps back from
 * the last cell to (0, 0).
 */
#include "Dtw.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vezi::scoring {

float cepstralDistance(const Cepstrum &a, const Cepstrum &b)
{
    float sum = 0;
    for (int i = 0; i < CepstralCount; ++i) {
        const float d = a[i] - b[i];
        sum += d * d;
    }
    return std::sqrt(sum);
}

namespace {

enum Step : unsigned char { Diagonal, LongB, LongA, AlongA, AlongB, None };

DtwPath run(const std::vector<float> &d, int n, int m, bool constrained)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    std::vector<double> acc(size_t(n) * m, inf);
    std::vector<unsigned char> step(size_t(n) * m, None);
    auto at = [m](int i, int j) { return size_t(i) * m + j; };
    // The start cell weighs 2 like a diagonal end; each further unit of i + j weighs 1, so every
    // path totals n + m.
    acc[0] = 2.0 * d[0];
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < m; ++j) {
            if (i == 0 && j == 0)
                continue;
            double best = inf;
            unsigned char how = None;
            const double here = d[at(i, j)];
            if (i >= 1 && j >= 1 && acc[at(i - 1, j - 1)] + 2 * here < best) {
                best = acc[at(i - 1, j - 1)] + 2 * here;
                how = Diagonal;
            }
            if (constrained) {
                if (i >= 1 && j >= 2) {
                    // The middle cell (i, j−1) weighs 2 and the end cell 1.
                    const double c = acc[at(i - 1, j - 2)] + 2 * d[at(i, j - 1)] + here;
                    if (c < best) {
                        best = c;
                        how = LongB;
                    }
                }
                if (i >= 2 && j >= 1) {
                    const double c = acc[at(i - 2, j - 1)] + 2 * d[at(i - 1, j)] + here;
                    if (c < best) {
                        best = c;
                        how = LongA;
                    }
                }
            } else {
                // Single steps weigh 1, keeping the same n + m total.
                if (i >= 1 && acc[at(i - 1, j)] + here < best) {
                    best = acc[at(i - 1, j)] + here;
                    how = AlongA;
                }
                if (j >= 1 && acc[at(i, j - 1)] + here < best) {
                    best = acc[at(i, j - 1)] + here;
                    how = AlongB;
                }
            }
            acc[at(i, j)] = best;
            step[at(i, j)] = how;
        }
    }
    DtwPath path;
    const double total = acc[at(n - 1, m - 1)];
    if (!std::isfinite(total))
        return path;
    path.valid = true;
    path.slopeConstrained = constrained;
    // E.g. n = 10, m = 12 and a total of 44 give cost 2.0.
    path.cost = total / (n + m);
    int i = n - 1, j = m - 1;
    std::vector<std::pair<int, int>> reversed{{i, j}};
    // Long steps push their middle cell too: LongB from (3, 5) adds (3, 4) then (2, 3), so after
    // reversing every visited cell is listed in order.
    while (i > 0 || j > 0) {
        switch (step[at(i, j)]) {
        case Diagonal: --i; --j; break;
        case LongB: reversed.push_back({i, j - 1}); i -= 1; j -= 2; break;
        case LongA: reversed.push_back({i - 1, j}); i -= 2; j -= 1; break;
        case AlongA: --i; break;
        case AlongB: --j; break;
        default: i = j = 0; break;
        }
        reversed.push_back({i, j});
    }
    path.cells.assign(reversed.rbegin(), reversed.rend());
    path.local.reserve(path.cells.size());
    for (const auto &[a, b] : path.cells)
        path.local.push_back(d[at(a, b)]);
    return path;
}

} // namespace

// Either sequence empty gives an invalid path. With n = 5 and m = 10, 9 > 2·4, so only the
// unconstrained run is tried.
DtwPath alignDtw(const std::vector<Cepstrum> &a, const std::vector<Cepstrum> &b)
{
    const int n = int(a.size()), m = int(b.size());
    if (n == 0 || m == 0)
        return {};
    std::vector<float> d(size_t(n) * m);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < m; ++j)
            d[size_t(i) * m + j] = cepstralDistance(a[i], b[j]);
    // The slope pattern reaches the far corner only when neither side is
    // more than twice the other.
    const bool reachable = (m - 1) <= 2 * (n - 1) && (n - 1) <= 2 * (m - 1);
    if (reachable) {
        DtwPath path = run(d, n, m, true);
        if (path.valid)
            return path;
    }
    return run(d, n, m, false);
}

} // namespace vezi::scoring

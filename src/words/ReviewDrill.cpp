/*
 * Pure helpers over drill row numbers kept as strings: building a listening-choice question,
 * rotating the remaining list after an answer, and mapping a dictation mode to what it shows.
 */
#include "ReviewDrill.h"

namespace vezi::ReviewDrill {

std::array<int, 4> arrange(int current, int correctPos, const QList<int> &distractors)
{
    // A missing distractor reads as 0. For example, current 7 at position 2 with distractors {3,
    // 9, 4} gives {9, 3, 7, 4}.
    const auto d = [&distractors](int i) { return i < distractors.size() ? distractors[i] : 0; };
    switch (correctPos) {
    case 1:
        return {d(0), current, d(1), d(2)};
    case 2:
        return {d(1), d(0), current, d(2)};
    case 3:
        return {d(2), d(0), d(1), current};
    default:
        return {current, d(0), d(1), d(2)};
    }
}

Question ask(const QStringList &full, const QStringList &remaining, QRandomGenerator &rng)
{
    Question q;
    if (remaining.isEmpty())
        return q;
    q.current = remaining.first().toInt();
    QStringList pool = full;
    pool.removeOne(remaining.first());
    QList<int> distractors;
    while (distractors.size() < 3 && !pool.isEmpty())
        distractors << pool.takeAt(int(rng.bounded(quint32(pool.size())))).toInt();
    q.correctPos = int(rng.bounded(4u));
    q.options = arrange(q.current, q.correctPos, distractors);
    return q;
}

void answered(QStringList &remaining, bool right)
{
    if (remaining.isEmpty())
        return;
    const QString first = remaining.takeFirst();
    if (!right)
        remaining.append(first);
}

Visibility dictationVisibility(int mode)
{
    switch (mode) {
    case 1:
        return {false, true, true};
    case 2:
        return {false, false, true};
    default:
        // Mode 3, and any other value, hides all three.
        return {};
    }
}

} // namespace vezi::ReviewDrill

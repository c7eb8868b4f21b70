#pragma once

#include <QString>

#include <optional>

namespace vezi {

// How a game went, as the result line under the game's bar tells it.
struct GameResult
{
    enum class Kind {
        BoardCleared,  // one board of several cleared, more to come
        LessonCleared, // the last board cleared: the game is won
        TimeUp,        // the clock ran out
    };

    Kind kind = Kind::LessonCleared;
    qint64 ms = 0;      // time used
    int wrongPicks = 0;
    std::optional<qint64> best; // best time of the lesson (after this game)
    bool newBest = false;

    // The line shown to the learner, for instance
    // "过关！用时 23.4 秒，错选 2 次。本课最好成绩：19.0 秒".
    QString text() const;
    // Seconds with one decimal: 23400 → "23.4".
    static QString seconds(qint64 ms);
};

} // namespace vezi

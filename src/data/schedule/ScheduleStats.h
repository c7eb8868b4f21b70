#pragma once

#include "DailyQueue.h"

#include <QDate>
#include <QList>
#include <QMap>

namespace vezi {

// What the statistics page and "vezi-cli stats" show, gathered from the
// log's quarter-hour sums and the memory states in a few grouped queries.
struct ScheduleStats
{
    struct Day
    {
        int reviews = 0;
        qint64 timeMs = 0;
        int matureReviews = 0; // reviews of cards in review state
        int maturePassed = 0;  // … answered with hard, good or easy
    };
    struct Month
    {
        int reviews = 0;
        int passed = 0;
        double retention() const { return reviews ? double(passed) / reviews : 0; }
    };

    // Study days (local date of the 04:00 boundary) with reviews.
    QMap<QDate, Day> days;
    // Retention of review-state cards by month (first day of the month).
    QMap<QDate, Month> months;
    // Cards due on each of the next days (index 0: today, overdue included).
    QList<int> forecast;
    // Cards by state (new, learning, review, relearning).
    std::array<int, 4> byState{};
    qint64 totalReviews = 0;
    qint64 totalTimeMs = 0;

    bool isEmpty() const { return totalReviews == 0 && byState == std::array<int, 4>{}; }
    int cards() const { return byState[0] + byState[1] + byState[2] + byState[3]; }

    // Reviews and minutes of the last `count` study days ending with today.
    struct Span { int reviews = 0; qint64 timeMs = 0; int daysStudied = 0; };
    Span lastDays(const StudyDay &today, int count) const;

    // Gathers everything; the log since `historyDays` before today.
    static ScheduleStats gather(ReviewStore &store, const StudyDay &today, int utcOffsetSeconds,
                                int historyDays = 366, int forecastDays = 30);
};

} // namespace vezi

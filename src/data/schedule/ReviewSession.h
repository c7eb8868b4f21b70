#pragma once

#include "DailyQueue.h"

#include <QString>

#include <array>
#include <deque>
#include <functional>

namespace vezi {

// A "今日复习" session: today's due cards, the most overdue first, with the
// day's new cards spread among them.  Grading a card writes it at once; a
// card that comes due again within a few minutes (a learning step) is asked
// again at the end of the session.
class ReviewSession
{
public:
    using Clock = std::function<qint64()>; // ms since the epoch, UTC

    // A learning card due within this time is asked again in the session.
    static constexpr qint64 LearnAheadMs = 20 * 60 * 1000;

    ReviewSession(ReviewStore &store, const ScheduleSettings &settings, Clock clock, int utcOffsetSeconds);

    // Loads today's cards; returns how many there are.
    int start();
    bool atEnd() const { return m_queue.empty(); }
    int remaining() const { return int(m_queue.size()); }
    int done() const { return m_done; }
    // The card asked now; only valid while !atEnd().
    const StoredCard &current() const { return m_queue.front(); }

    // What each rating (again, hard, good, easy) would give the current card
    // now: "10分钟", "3天", …
    std::array<QString, 4> intervalLabels() const;
    // Writes the grade and moves on.  Throws DbError (the card stays current).
    ReviewOutcome grade(Rating rating, int durationMs);

    // An interval as the grade buttons show it.
    static QString intervalText(qint64 ms);

private:
    ReviewStore &m_store;
    Fsrs m_fsrs;
    ScheduleSettings m_settings;
    Clock m_clock;
    int m_offset;
    std::deque<StoredCard> m_queue;
    int m_done = 0;
};

} // namespace vezi

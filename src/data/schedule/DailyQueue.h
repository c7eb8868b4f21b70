#pragma once

#include "Fsrs.h"
#include "ReviewStore.h"

#include <vector>

namespace vezi {

class IniFile;

// The learner's schedule settings ([Schedule] in Config.ini).
struct ScheduleSettings
{
    int newPerDay = 20;
    int reviewsPerDay = 200;
    double desiredRetention = 0.90; // 0.70 … 0.97
    bool fuzz = true;

    static constexpr double MinRetention = 0.70;
    static constexpr double MaxRetention = 0.97;

    static ScheduleSettings read(const IniFile &ini);
    bool write(IniFile &ini) const;
    // The scheduler these settings describe.
    Fsrs scheduler() const;
};

// The learner's day: it starts at 04:00 local time, so a late evening's
// reviews still count for that day.
class StudyDay
{
public:
    static constexpr int StartHour = 4;

    // utcOffsetSeconds: the local time's offset from UTC at `now`.
    StudyDay(qint64 now, int utcOffsetSeconds);
    // The day of the local clock at this moment.
    static StudyDay current();

    qint64 start() const { return m_start; } // ms, UTC
    qint64 end() const { return m_start + Fsrs::MsPerDay; }
    // Days since 1970-01-01 of this study day (by its local date).
    qint64 index() const { return m_index; }

private:
    qint64 m_start = 0;
    qint64 m_index = 0;
};

// Today's session: the cards due before the day ends, the most overdue
// first, within what is left of the review limit, followed by new cards
// within what is left of the new-card limit.
struct DailySession
{
    std::vector<StoredCard> reviews;
    std::vector<StoredCard> fresh;
    int dueTotal = 0;      // due today, before the limit
    int reviewsLeft = 0;   // limit minus reviews done today
    int newLeft = 0;       // limit minus new cards learnt today
    int newAvailable = 0;  // new cards known

    // The due cards today's session asks: those due within what is left of
    // the review limit.
    int dueToday() const { return qMin(dueTotal, reviewsLeft); }
    // The new cards it asks: within what is left of the new-card limit.
    int newToday() const { return qMin(newLeft, newAvailable); }
    // Every card it asks, the one count of "今日复习": the home page's
    // button shows it and the session starts with it (the session() below
    // fetches exactly these cards).
    int cardsToday() const { return dueToday() + newToday(); }
};

class DailyQueue
{
public:
    // Counts only (home page, review module).  Both first enrol the entries
    // of the learner's own library the schedule does not know yet as new
    // cards (ReviewStore::enrolOwnLibrary), so they share the new-card limit
    // with every other new card.
    static DailySession counts(ReviewStore &store, const StudyDay &day, const ScheduleSettings &s);
    // The cards of the session: dueToday() due cards, the most overdue
    // first, and newToday() new ones.
    static DailySession session(ReviewStore &store, const StudyDay &day, const ScheduleSettings &s);
};

} // namespace vezi

/*
 * Builds a ScheduleStats snapshot from the review store's SQLite connection using four queries:
 * per-day sums of the review summary table, all-time totals, card counts per memory state, and a
 * count of due cards per coming day. Review times become study-day indexes inside SQL, by shifting
 * them by the UTC offset less the study day's start hour. dateOfIndex then turns those indexes
 * into calendar dates. lastDays reads only the gathered days map, so it gives an empty span until
 * gather has filled it.
 */
#include "ScheduleStats.h"

#include "data/db/Database.h"
#include "data/db/Statement.h"

#include <sqlite3.h>

namespace vezi {

namespace {
// Day index 0 is 1970-01-01 and index 1 is 1970-01-02, matching the whole-day division of epoch
// milliseconds in gather's query.
QDate dateOfIndex(qint64 index)
{
    return QDate(1970, 1, 1).addDays(index);
}
} // namespace

ScheduleStats::Span ScheduleStats::lastDays(const StudyDay &today, int count) const
{
    Span span;
    const QDate last = dateOfIndex(today.index());
    // The window includes today. For count 7, first is six days before today, giving seven dates.
    // Count 1 covers today only.
    const QDate first = last.addDays(-(count - 1));
    // lowerBound starts at the first stored date on or after first, and the key check stops after
    // today. Dates with no entry add nothing.
    for (auto it = days.lowerBound(first); it != days.end() && it.key() <= last; ++it) {
        span.reviews += it->reviews;
        span.timeMs += it->timeMs;
        // Counts only the dates that have an entry in days, not every date in the window.
        ++span.daysStudied;
    }
    return span;
}

ScheduleStats ScheduleStats::gather(ReviewStore &store, const StudyDay &today, int utcOffsetSeconds,
                                    int historyDays, int forecastDays)
{
    ScheduleStats stats;
    sqlite3 *db = store.connection();
    // A review at time t belongs to the study day (t + offset - 4 h) / day;
    // the log's quarter-hour sums are enough for that.
    const qint64 shift = qint64(utcOffsetSeconds) * 1000 - StudyDay::StartHour * 3600 * qint64(1000);
    // The start of the earliest study day wanted. For historyDays 366, this is today's start less
    // 365 days.
    const qint64 since = today.start() - qint64(historyDays - 1) * Fsrs::MsPerDay;
    {
        // Bucket * ?3 turns a summary bucket back into milliseconds, and ?1 shifts it so that
        // integer division by a day yields the study-day index D. ?2 / ?3 is the first bucket at
        // or after since.
        Statement st(db, QStringLiteral(
            "SELECT (Bucket * ?3 + ?1) / 86400000 AS D, sum(Reviews), sum(Duration), sum(Mature),"
            " sum(MaturePassed) FROM TB_ReviewSummary WHERE Bucket >= ?2 / ?3 GROUP BY D"));
        // Parameters are bound by number, so the binding order does not have to match their order
        // in the text.
        st.bind(3, ReviewStore::SummaryBucketMs);
        st.bind(1, shift);
        st.bind(2, since);
        while (st.step()) {
            sqlite3_stmt *s = st.get();
            Day d;
            d.reviews = sqlite3_column_int(s, 1);
            d.timeMs = sqlite3_column_int64(s, 2);
            d.matureReviews = sqlite3_column_int(s, 3);
            d.maturePassed = sqlite3_column_int(s, 4);
            const QDate date = dateOfIndex(sqlite3_column_int64(s, 0));
            stats.days.insert(date, d);
            // The month key is the first of the month. Months sum only the mature counts, so
            // retention there ignores reviews of cards not in review state.
            Month &m = stats.months[QDate(date.year(), date.month(), 1)];
            m.reviews += d.matureReviews;
            m.passed += d.maturePassed;
        }
    }
    {
        // coalesce makes an empty summary table give 0 totals instead of NULL.
        Statement st(db, QStringLiteral("SELECT coalesce(sum(Reviews), 0), coalesce(sum(Duration), 0)"
                                        " FROM TB_ReviewSummary"));
        st.step();
        stats.totalReviews = sqlite3_column_int64(st.get(), 0);
        stats.totalTimeMs = sqlite3_column_int64(st.get(), 1);
    }
    {
        Statement st(db, QStringLiteral("SELECT State, count(*) FROM TB_Memory GROUP BY State"));
        while (st.step()) {
            const int state = sqlite3_column_int(st.get(), 0);
            // Rows with a state outside 0–3 have no slot in byState and are dropped.
            if (state >= 0 && state < 4)
                stats.byState[size_t(state)] = sqlite3_column_int(st.get(), 1);
        }
    }
    // One zero per forecast day. forecastDays of 0 leaves the list empty and skips the query.
    stats.forecast = QList<int>(forecastDays, 0);
    if (forecastDays > 0) {
        // Overdue cards count for today.
        Statement st(db, QStringLiteral(
            "SELECT max(0, (Due - ?1) / 86400000) AS K, count(*) FROM TB_Memory"
            " WHERE State <> 0 AND Due < ?2 GROUP BY K"));
        st.bind(1, today.start());
        st.bind(2, today.start() + qint64(forecastDays) * Fsrs::MsPerDay);
        while (st.step()) {
            const qint64 k = sqlite3_column_int64(st.get(), 0);
            // Guards the list index against any K the query could still produce outside the
            // window.
            if (k >= 0 && k < forecastDays)
                stats.forecast[k] += sqlite3_column_int(st.get(), 1);
        }
    }
    return stats;
}

} // namespace vezi

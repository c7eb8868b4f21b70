/*
 * Turns the [Schedule] settings into daily limits and a scheduler, places a moment in a study day,
 * and builds the day's session from a ReviewStore. counts() enrols the learner's own library, then
 * subtracts what was done since the day's start from each limit; session() reuses those counts to
 * fetch exactly dueToday() due cards and newToday() new ones, so the two always agree.
 */
#include "DailyQueue.h"

#include "core/Setting.h"

#include <QDateTime>

#include <cmath>

namespace vezi {

namespace {
// The schedule's entries (section Schedule).  Counts outside their range are
// held to it.
constexpr IntSetting NewPerDay{"Schedule", "NewPerDay", 20};
constexpr IntSetting ReviewsPerDay{"Schedule", "ReviewsPerDay", 200};
// The desired retention in hundredths: 90 stands for 0.90.
constexpr IntSetting RetentionPercent{"Schedule", "Retention", 90};
constexpr BoolSetting Fuzz{"Schedule", "Fuzz", true};

qint64 floorDiv(qint64 a, qint64 b)
{
    // Rounds toward minus infinity so times before the epoch fall into the right day: a = -1, b =
    // 1000 gives -1, where plain division would give 0.
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}
} // namespace

ScheduleSettings ScheduleSettings::read(const IniFile &ini)
{
    ScheduleSettings s;
    s.newPerDay = qBound(0, NewPerDay.read(ini), 9999);
    s.reviewsPerDay = qBound(0, ReviewsPerDay.read(ini), 99999);
    // The setting is a whole percent: 90 reads as 0.90, and 50 is held to 0.70.
    s.desiredRetention = qBound(MinRetention, RetentionPercent.read(ini) / 100.0, MaxRetention);
    s.fuzz = Fuzz.read(ini);
    return s;
}

bool ScheduleSettings::write(IniFile &ini) const
{
    // Stops at the first entry that fails to write; the retention goes back to a whole percent,
    // 0.9 becoming 90.
    return NewPerDay.write(ini, newPerDay) && ReviewsPerDay.write(ini, reviewsPerDay)
        && RetentionPercent.write(ini, int(std::lround(desiredRetention * 100))) && Fuzz.write(ini, fuzz);
}

Fsrs ScheduleSettings::scheduler() const
{
    FsrsParameters p;
    p.desiredRetention = qBound(MinRetention, desiredRetention, MaxRetention);
    p.fuzz = fuzz;
    return Fsrs(p);
}

StudyDay::StudyDay(qint64 now, int utcOffsetSeconds)
{
    const qint64 offset = qint64(utcOffsetSeconds) * 1000;
    const qint64 shift = StartHour * 3600 * qint64(1000);
    // Adding the offset gives local time, and subtracting four hours moves the day's boundary to
    // 04:00: at UTC+9, 02:00 local falls into the previous index, and m_start is that day's 04:00
    // local expressed in UTC.
    m_index = floorDiv(now + offset - shift, Fsrs::MsPerDay);
    m_start = m_index * Fsrs::MsPerDay + shift - offset;
}

StudyDay StudyDay::current()
{
    const QDateTime now = QDateTime::currentDateTime();
    return StudyDay(now.toMSecsSinceEpoch(), now.offsetFromUtc());
}

DailySession DailyQueue::counts(ReviewStore &store, const StudyDay &day, const ScheduleSettings &s)
{
    DailySession out;
    // The learner's own words and sentences wait as new cards.
    store.enrolOwnLibrary();
    const auto done = store.countsSince(day.start());
    out.dueTotal = store.dueCount(day.end());
    // Held at 0 when more was done today than the limit allows.
    out.reviewsLeft = qMax(0, s.reviewsPerDay - done.reviewed);
    out.newLeft = qMax(0, s.newPerDay - done.newReviewed);
    out.newAvailable = store.newCount();
    return out;
}

DailySession DailyQueue::session(ReviewStore &store, const StudyDay &day, const ScheduleSettings &s)
{
    DailySession out = counts(store, day, s);
    out.reviews = store.dueCards(day.end(), out.dueToday());
    out.fresh = store.newCards(out.newToday());
    return out;
}

} // namespace vezi

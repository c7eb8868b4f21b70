#include "DailyQueue.h"

#include "core/IniFile.h"

#include <QDateTime>

#include <cmath>

namespace vezi {

namespace {
const QString kSection = QStringLiteral("Schedule");

qint64 floorDiv(qint64 a, qint64 b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}
} // namespace

ScheduleSettings ScheduleSettings::read(const IniFile &ini)
{
    ScheduleSettings s;
    s.newPerDay = qBound(0, ini.readInteger(kSection, QStringLiteral("NewPerDay"), s.newPerDay), 9999);
    s.reviewsPerDay = qBound(0, ini.readInteger(kSection, QStringLiteral("ReviewsPerDay"), s.reviewsPerDay), 99999);
    // Kept in hundredths: 90 stands for 0.90.
    const int percent = ini.readInteger(kSection, QStringLiteral("Retention"), 90);
    s.desiredRetention = qBound(MinRetention, percent / 100.0, MaxRetention);
    s.fuzz = ini.readBool(kSection, QStringLiteral("Fuzz"), s.fuzz);
    return s;
}

bool ScheduleSettings::write(IniFile &ini) const
{
    return ini.writeInteger(kSection, QStringLiteral("NewPerDay"), newPerDay)
        && ini.writeInteger(kSection, QStringLiteral("ReviewsPerDay"), reviewsPerDay)
        && ini.writeInteger(kSection, QStringLiteral("Retention"), int(std::lround(desiredRetention * 100)))
        && ini.writeBool(kSection, QStringLiteral("Fuzz"), fuzz);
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
    out.reviewsLeft = qMax(0, s.reviewsPerDay - done.reviewed);
    out.newLeft = qMax(0, s.newPerDay - done.newReviewed);
    out.newAvailable = store.newCount();
    return out;
}

DailySession DailyQueue::session(ReviewStore &store, const StudyDay &day, const ScheduleSettings &s)
{
    DailySession out = counts(store, day, s);
    out.reviews = store.dueCards(day.end(), out.reviewsLeft);
    out.fresh = store.newCards(out.newLeft);
    return out;
}

} // namespace vezi

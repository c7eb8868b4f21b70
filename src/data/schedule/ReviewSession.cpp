/*
 * Runs one day's review. start builds a queue from DailyQueue's reviews and new cards, and current
 * is its front. grade writes the rating through ReviewStore::gradeCard, pops the card and
 * re-queues it at the back when it comes due again within LearnAheadMs.
 */
#include "ReviewSession.h"

#include <cmath>

namespace vezi {

ReviewSession::ReviewSession(ReviewStore &store, const ScheduleSettings &settings, Clock clock,
                             int utcOffsetSeconds)
    : m_store(store)
    , m_fsrs(settings.scheduler())
    , m_settings(settings)
    , m_clock(std::move(clock))
    , m_offset(utcOffsetSeconds)
{
}

int ReviewSession::start()
{
    m_queue.clear();
    m_done = 0;
    const DailySession today = DailyQueue::session(m_store, StudyDay(m_clock(), m_offset), m_settings);
    // New cards spread evenly among the reviews.
    const size_t reviews = today.reviews.size();
    const size_t fresh = today.fresh.size();
    // every is how many reviews go before each new card. With 10 reviews and 3 new cards it is 3:
    // R R R N R R R N R R R N R. With no new cards it is 0 and the inner loop takes all reviews at
    // once. With fewer reviews than new cards it is 1, so the leftover new cards follow one
    // another at the end.
    const size_t every = fresh ? std::max<size_t>(1, reviews / fresh) : 0;
    size_t r = 0, n = 0;
    while (r < reviews || n < fresh) {
        for (size_t i = 0; i < (every ? every : reviews) && r < reviews; ++i)
            m_queue.push_back(today.reviews[r++]);
        if (n < fresh)
            m_queue.push_back(today.fresh[n++]);
    }
    return int(m_queue.size());
}

std::array<QString, 4> ReviewSession::intervalLabels() const
{
    std::array<QString, 4> labels;
    if (atEnd())
        return labels;
    const qint64 now = m_clock();
    const auto outcomes = m_fsrs.preview(current().card, now);
    for (size_t i = 0; i < 4; ++i)
        labels[i] = intervalText(outcomes[i].card.due - now);
    return labels;
}

ReviewOutcome ReviewSession::grade(Rating rating, int durationMs)
{
    // A copy, because pop_front below destroys the front. If gradeCard throws, nothing has been
    // popped yet.
    StoredCard card = current();
    const qint64 now = m_clock();
    const ReviewOutcome outcome = m_store.gradeCard(card.id, rating, now, durationMs, m_fsrs);
    m_queue.pop_front();
    ++m_done;
    if (outcome.card.due - now <= LearnAheadMs) {
        card.card = outcome.card;
        m_queue.push_back(card);
    }
    return outcome;
}

QString ReviewSession::intervalText(qint64 ms)
{
    // Negative spans count as 0, and anything under a minute shows as 1. Example: 5,400,000 ms is
    // 90 minutes, which is 1.5 hours and rounds to 2 hours.
    const double minutes = std::max<qint64>(0, ms) / 60000.0;
    if (minutes < 60)
        return QString::number(std::max<qint64>(1, std::llround(minutes))) + QStringLiteral("分钟");
    const double hours = minutes / 60;
    if (hours < 24)
        return QString::number(std::llround(hours)) + QStringLiteral("小时");
    const double days = hours / 24;
    if (days < 30.5)
        return QString::number(std::llround(days)) + QStringLiteral("天");
    // Months are the days divided by 30.4 with one decimal, and a ".0" is dropped. So 45 days
    // gives "1.5", and 61 days gives "2.0", shown as "2".
    if (days < 365)
        return QString::number(days / 30.4, 'f', 1).remove(QStringLiteral(".0")) + QStringLiteral("个月");
    return QString::number(days / 365, 'f', 1).remove(QStringLiteral(".0")) + QStringLiteral("年");
}

} // namespace vezi

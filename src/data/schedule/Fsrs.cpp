/*
 * Implements the FSRS-6 memory model and its short-term learning steps, rounding as the JavaScript
 * reference does so results match it number for number. preview() is the centre: it computes the
 * elapsed days and a fuzz seed, then for each of the four grades derives the next difficulty and
 * stability through nextMemory(), and either schedules a minute-based learning step or a day
 * interval through applyLearningSteps() and nextInterval(). next() just picks one of the four
 * previews. Fuzz comes from a small seeded hash generator, so the same card state and time give
 * the same interval.
 */
#include "Fsrs.h"

#include <QByteArray>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace vezi {

namespace {

constexpr double MinStability = 0.001;
constexpr double MaxStability = 36500;

double clampTo(double v, double lo, double hi)
{
    return std::min(std::max(v, lo), hi);
}

// JavaScript's ToUint32 of a finite non-negative number.
double toUint32(double v)
{
    // Reduces a non-negative value modulo 2^32, matching how JavaScript wraps it into a 32-bit
    // unsigned integer.
    return std::fmod(std::trunc(v), 4294967296.0);
}

// The "Mash" hash and "Alea" generator that ts-fsrs spreads intervals with,
// so a given seed gives the same fuzz here as there.
class Mash
{
public:
    // m_n carries over between calls, so the result depends on every earlier input to the same
    // Mash, not just this one.
    double operator()(const QByteArray &data)
    {
        for (const char ch : data) {
            m_n += static_cast<unsigned char>(ch);
            double h = 0.02519603282416938 * m_n;
            m_n = toUint32(h);
            h -= m_n;
            h *= m_n;
            m_n = toUint32(h);
            h -= m_n;
            m_n += h * 4294967296.0;
        }
        return toUint32(m_n) * 2.3283064365386963e-10;
    }

private:
    double m_n = 4022871197.0;
};

double aleaFirst(const QByteArray &seed)
{
    Mash mash;
    double s0 = mash(" ");
    double s1 = mash(" ");
    double s2 = mash(" ");
    // Each of the three state values starts from the hash of a single space and then subtracts the
    // seed's hash, wrapped into [0, 1); the shared hash state makes the order of these calls part
    // of the result.
    s0 -= mash(seed);
    if (s0 < 0)
        s0 += 1;
    s1 -= mash(seed);
    if (s1 < 0)
        s1 += 1;
    s2 -= mash(seed);
    if (s2 < 0)
        s2 += 1;
    const double c = 1;
    const double t = 2091639 * s0 + c * 2.3283064365386963e-10;
    return t - std::trunc(t);
}

// A number as JavaScript prints it, for the ranges a seed holds.
QByteArray jsNumber(double v)
{
    char buf[64];
    // Fixed notation with the shortest digits that read back to the same value, so 12.5 prints as
    // "12.5" with no exponent.
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    return QByteArray(buf, int(res.ptr - buf));
}

} // namespace

double jsRound(double x)
{
    const double f = std::floor(x);
    // Halves round up even for negative values: -2.5 gives -2, where std::round would give -3.
    return (x - f >= 0.5) ? f + 1 : f;
}

double roundTo(double x, int decimals)
{
    const double factor = std::pow(10.0, decimals);
    return jsRound(x * factor) / factor;
}

QString stateName(CardState state)
{
    switch (state) {
    case CardState::New: return QStringLiteral("new");
    case CardState::Learning: return QStringLiteral("learning");
    case CardState::Review: return QStringLiteral("review");
    case CardState::Relearning: return QStringLiteral("relearning");
    }
    return {};
}

bool stateFromName(const QString &name, CardState *state)
{
    for (CardState s : {CardState::New, CardState::Learning, CardState::Review, CardState::Relearning}) {
        if (stateName(s) == name) {
            *state = s;
            return true;
        }
    }
    return false;
}

Fsrs::Fsrs(const FsrsParameters &parameters)
    : m_p(parameters)
{
    m_decay = -m_p.w[20];
    // With decay = -w[20], this factor makes retrievability exactly 0.9 when elapsed days equal
    // stability, since (1 + factor) raised to decay is 0.9.
    m_factor = roundTo(std::exp(std::pow(m_decay, -1) * std::log(0.9)) - 1, 8);
    setDesiredRetention(m_p.desiredRetention);
}

void Fsrs::setDesiredRetention(double retention)
{
    m_p.desiredRetention = retention;
    // Scales stability into the interval at which retrievability falls to the desired retention;
    // with retention 0.9 the modifier is 1, so the interval equals the stability.
    m_intervalModifier = roundTo((std::pow(retention, 1 / m_decay) - 1) / m_factor, 8);
}

int Fsrs::daysBetween(qint64 from, qint64 to)
{
    // Epoch milliseconds know no leap seconds, so a UTC date is a plain division.
    auto day = [](qint64 ms) { return ms >= 0 ? ms / MsPerDay : -((-ms + MsPerDay - 1) / MsPerDay); };
    return int(day(to) - day(from));
}

double Fsrs::retrievability(double elapsedDays, double stability) const
{
    return roundTo(std::pow(1 + m_factor * elapsedDays / stability, m_decay), 8);
}

double Fsrs::initStability(int g) const
{
    // Initial stability for a first grade comes straight from weights w[0..3]: a first Good gives
    // w[2], 2.3065 with the default weights, never below 0.1.
    return std::max(m_p.w[g - 1], 0.1);
}

double Fsrs::initDifficulty(int g) const
{
    // Again (g = 1) gives w[4]; each higher grade subtracts more, so easier first answers start
    // with lower difficulty.
    return roundTo(m_p.w[4] - std::exp((g - 1) * m_p.w[5]) + 1, 8);
}

double Fsrs::nextDifficulty(double d, int g) const
{
    // Good leaves difficulty unchanged before reversion; Again raises it by 2·w[6], Easy lowers it
    // by w[6].
    const double delta = -m_p.w[6] * (g - 3);
    // The change shrinks as difficulty nears 10, so a hard card cannot be pushed past the top
    // quickly.
    const double damped = roundTo(delta * (10 - d) / 9, 8);
    const double nextD = d + damped;
    // Pulls the result a fraction w[7] toward the initial difficulty of an Easy answer, then holds
    // it to 1 … 10.
    const double reverted = roundTo(m_p.w[7] * initDifficulty(4) + (1 - m_p.w[7]) * nextD, 8);
    return clampTo(reverted, 1, 10);
}

double Fsrs::nextRecallStability(double d, double s, double r, int g) const
{
    const auto &w = m_p.w;
    // Only Hard gets the penalty w[15] and only Easy the bonus w[16]; Good uses neither.
    const double hardPenalty = g == 2 ? w[15] : 1;
    const double easyBonus = g == 4 ? w[16] : 1;
    return roundTo(clampTo(s * (1 + std::exp(w[8]) * (11 - d) * std::pow(s, -w[9])
                                        * (std::exp((1 - r) * w[10]) - 1) * hardPenalty * easyBonus),
                           MinStability, MaxStability),
                   8);
}

double Fsrs::nextForgetStability(double d, double s, double r) const
{
    const auto &w = m_p.w;
    return roundTo(clampTo(w[11] * std::pow(d, -w[12]) * (std::pow(s + 1, w[13]) - 1)
                               * std::exp((1 - r) * w[14]),
                           MinStability, MaxStability),
                   8);
}

double Fsrs::nextShortTermStability(double s, int g) const
{
    const auto &w = m_p.w;
    const double sinc = std::pow(s, -w[19]) * std::exp(w[17] * (g - 3 + w[18]));
    // For Hard and above the factor is at least 1, so a same-day review never lowers stability;
    // only Again can.
    const double masked = g >= 2 ? std::max(sinc, 1.0) : sinc;
    return roundTo(clampTo(s * masked, MinStability, MaxStability), 8);
}

Fsrs::Memory Fsrs::nextMemory(const Memory &m, int t, int g, double r, bool haveR) const
{
    // A difficulty and stability both of zero mark a card never reviewed, so the first review
    // takes the initial values.
    if (m.difficulty == 0 && m.stability == 0)
        return {clampTo(initDifficulty(g), 1, 10), initStability(g)};
    const auto &w = m_p.w;
    if (!haveR)
        r = retrievability(t, m.stability);
    double s;
    // A review on the same UTC day uses the short-term formula whatever the grade.
    if (t == 0) {
        s = nextShortTermStability(m.stability, g);
    } else if (g == 1) {
        const double afterFail = nextForgetStability(m.difficulty, m.stability, r);
        const double floor = roundTo(m.stability / std::exp(w[17] * w[18]), 8);
        // After a lapse the stability is the smaller of the forgetting stability and the old
        // stability scaled down by exp(w[17]·w[18]).
        s = clampTo(floor, MinStability, afterFail);
    } else {
        s = nextRecallStability(m.difficulty, m.stability, r, g);
    }
    return {nextDifficulty(m.difficulty, g), s};
}

int Fsrs::nextInterval(double stability, int elapsedDays, const QByteArray &seed) const
{
    // The raw interval is at least one day and at most maximumInterval, so stability 0.3 still
    // gives 1 day.
    const double ivl = std::min(std::max(1.0, jsRound(stability * m_intervalModifier)),
                                double(m_p.maximumInterval));
    if (!m_p.fuzz || ivl < 2.5)
        return int(jsRound(ivl));
    double delta = 1;
    struct Range { double start, end, factor; };
    for (const Range &range : {Range{2.5, 7, 0.15}, Range{7, 20, 0.1}, Range{20, INFINITY, 0.05}})
        delta += range.factor * std::max(std::min(ivl, range.end) - range.start, 0.0);
    const double capped = std::min(ivl, double(m_p.maximumInterval));
    double minIvl = std::max(2.0, jsRound(capped - delta));
    const double maxIvl = std::min(jsRound(capped + delta), double(m_p.maximumInterval));
    if (capped > elapsedDays)
        minIvl = std::max(minIvl, double(elapsedDays) + 1);
    // Keeps the range non-empty when the elapsed-day bound would push the lower end above the
    // upper.
    minIvl = std::min(minIvl, maxIvl);
    return int(std::floor(aleaFirst(seed) * (maxIvl - minIvl + 1) + minIvl));
}

void Fsrs::applyLearningSteps(const Card &current, Card &next, int grade, CardState toState,
                              qint64 now, int elapsedDays, const QByteArray &seed) const
{
    // Minutes of the next step for this grade, 0 when the card leaves its steps.
    int minutes = 0;
    int nextStep = 0;
    // A card in Review reaches the single relearning step, but only an Again moves it there; other
    // grades graduate it at once.
    const bool relearning = current.state == CardState::Relearning || current.state == CardState::Review;
    const int step = current.learningStep;
    if (relearning) {
        const int count = 1;
        if (step < count) {
            if (current.state == CardState::Review) {
                if (grade == 1)
                    minutes = m_p.relearningStepMinutes;
            } else if (grade == 1) {
                minutes = m_p.relearningStepMinutes;
            } else if (grade == 2) {
                // With the default 10 minutes, Hard waits 15 minutes and stays on the current
                // step.
                minutes = int(jsRound(m_p.relearningStepMinutes * 1.5));
                nextStep = step;
            }
        }
    } else {
        const auto &steps = m_p.learningStepsMinutes;
        const int count = int(steps.size());
        if (step < count) {
            if (grade == 1) {
                minutes = steps[0];
            } else if (grade == 2) {
                // With steps {1, 10}, Hard waits round(5.5) = 6 minutes on the same step, Good
                // advances to 10 minutes, and Good on the last step or Easy graduates.
                minutes = int(jsRound((steps[0] + steps[1]) / 2.0));
                nextStep = step;
            } else if (grade == 3 && step + 1 < count) {
                minutes = steps[step + 1];
                nextStep = step + 1;
            }
        }
    }
    // A step of a day or more is not kept as a step: the card graduates to Review with a day
    // interval instead.
    if (minutes > 0 && minutes < 1440) {
        next.learningStep = nextStep;
        next.scheduledDays = 0;
        next.state = toState;
        next.due = now + minutes * MsPerMinute;
    } else {
        next.state = CardState::Review;
        next.learningStep = 0;
        const int interval = nextInterval(next.stability, elapsedDays, seed);
        next.scheduledDays = interval;
        next.due = now + interval * MsPerDay;
    }
}

std::array<ReviewOutcome, 4> Fsrs::preview(const Card &card, qint64 now) const
{
    Card current = card;
    int elapsed = 0;
    // New cards, and cards never reviewed, count zero elapsed days.
    if (card.state != CardState::New && card.lastReview != 0)
        elapsed = daysBetween(card.lastReview, now);
    current.lastReview = now;
    current.elapsedDays = elapsed;
    // The rep count is raised before the seed is built, so the seed includes this review's count.
    current.reps += 1;
    const QByteArray seed = QByteArray::number(now) + '_' + QByteArray::number(current.reps) + '_'
        + jsNumber(card.difficulty * card.stability);

    std::array<ReviewOutcome, 4> out;
    const Memory memory{card.difficulty, card.stability};
    auto withMemory = [&](const Memory &m) {
        Card c = current;
        c.difficulty = m.difficulty;
        c.stability = m.stability;
        return c;
    };
    if (card.state == CardState::Review) {
        const double r = retrievability(elapsed, card.stability);
        std::array<Card, 4> next;
        for (int g = 1; g <= 4; ++g)
            next[g - 1] = withMemory(nextMemory(memory, elapsed, g, r, true));
        int hard = nextInterval(next[1].stability, elapsed, seed);
        int good = nextInterval(next[2].stability, elapsed, seed);
        // Forces hard ≤ good < easy: fuzzed intervals of 5, 5 and 5 become 5, 6 and 7.
        hard = std::min(hard, good);
        good = std::max(good, hard + 1);
        const int easy = std::max(nextInterval(next[3].stability, elapsed, seed), good + 1);
        const int days[3] = {hard, good, easy};
        for (int i = 1; i < 4; ++i) {
            next[i].scheduledDays = days[i - 1];
            next[i].due = now + days[i - 1] * MsPerDay;
            next[i].state = CardState::Review;
            next[i].learningStep = 0;
        }
        // Again on a review card goes to relearning and counts as a lapse.
        applyLearningSteps(current, next[0], 1, CardState::Relearning, now, elapsed, seed);
        next[0].lapses += 1;
        for (int g = 1; g <= 4; ++g)
            out[g - 1] = {next[g - 1], Rating(g), elapsed};
        return out;
    }
    // A new card becomes Learning; a Learning or Relearning card keeps its state while on its
    // steps.
    const CardState toState = card.state == CardState::New ? CardState::Learning : card.state;
    for (int g = 1; g <= 4; ++g) {
        Card c = withMemory(nextMemory(memory, elapsed, g, 0, false));
        applyLearningSteps(current, c, g, toState, now, elapsed, seed);
        out[g - 1] = {c, Rating(g), elapsed};
    }
    return out;
}

ReviewOutcome Fsrs::next(const Card &card, qint64 now, Rating rating) const
{
    // All four outcomes are computed and one is returned; the rating's value 1 … 4 is its index
    // plus one.
    return preview(card, now)[int(rating) - 1];
}

} // namespace vezi

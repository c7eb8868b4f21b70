#pragma once

#include <QString>
#include <QtGlobal>

#include <array>

namespace vezi {

// The memory state of one word or sentence as the scheduler sees it.
// Times are milliseconds since 1970-01-01 UTC.
enum class CardState { New = 0, Learning = 1, Review = 2, Relearning = 3 };

// The learner's answer: 1 again, 2 hard, 3 good, 4 easy.
enum class Rating { Again = 1, Hard = 2, Good = 3, Easy = 4 };

QString stateName(CardState state); // new / learning / review / relearning
bool stateFromName(const QString &name, CardState *state);

struct Card
{
    qint64 due = 0;
    double stability = 0;
    double difficulty = 0;
    int elapsedDays = 0;
    int scheduledDays = 0;
    int reps = 0;
    int lapses = 0;
    int learningStep = 0;
    CardState state = CardState::New;
    qint64 lastReview = 0; // 0: never reviewed

    bool operator==(const Card &) const = default;
};

struct FsrsParameters
{
    static constexpr int WeightCount = 21;
    // FSRS-6 default weights.
    std::array<double, WeightCount> w{0.212, 1.2931, 2.3065, 8.2956, 6.4133, 0.8334, 3.0194,
                                      0.001, 1.8722, 0.1666, 0.796, 1.4835, 0.0614, 0.2629,
                                      1.6483, 0.6014, 1.8729, 0.5425, 0.0912, 0.0658, 0.1542};
    double desiredRetention = 0.90;
    int maximumInterval = 36500;                 // days
    std::array<int, 2> learningStepsMinutes{1, 10};
    int relearningStepMinutes = 10;
    bool fuzz = true;
};

// The outcome of one review: the card's new state and what the log keeps.
struct ReviewOutcome
{
    Card card;
    Rating rating = Rating::Good;
    int elapsedDays = 0; // whole calendar days (UTC) since the last review
};

// The FSRS-6 scheduler with short-term learning steps.  With fuzz off its
// results equal those of the ts-fsrs 5 reference implementation (default
// parameters, enable_short_term on).  With fuzz on, the interval is spread by
// the same seeded generator ts-fsrs uses, so a review at a given time and
// state always gets the same interval.
class Fsrs
{
public:
    explicit Fsrs(const FsrsParameters &parameters = {});

    const FsrsParameters &parameters() const { return m_p; }
    void setDesiredRetention(double retention);
    void setFuzz(bool on) { m_p.fuzz = on; }

    ReviewOutcome next(const Card &card, qint64 now, Rating rating) const;
    // The outcomes of all four ratings (index 0: again … 3: easy).
    std::array<ReviewOutcome, 4> preview(const Card &card, qint64 now) const;

    // Probability of recall after elapsedDays for a card of that stability.
    double retrievability(double elapsedDays, double stability) const;

    // Calendar days between two times, counted on UTC dates.
    static int daysBetween(qint64 from, qint64 to);
    static constexpr qint64 MsPerMinute = 60 * 1000;
    static constexpr qint64 MsPerDay = 24 * 60 * MsPerMinute;

private:
    struct Memory
    {
        double difficulty;
        double stability;
    };
    Memory nextMemory(const Memory &m, int elapsedDays, int grade, double r, bool haveR) const;
    double initStability(int g) const;
    double initDifficulty(int g) const;
    double nextDifficulty(double d, int g) const;
    double nextRecallStability(double d, double s, double r, int g) const;
    double nextForgetStability(double d, double s, double r) const;
    double nextShortTermStability(double s, int g) const;
    int nextInterval(double stability, int elapsedDays, const QByteArray &seed) const;
    void applyLearningSteps(const Card &current, Card &next, int grade, CardState toState,
                            qint64 now, int elapsedDays, const QByteArray &seed) const;

    FsrsParameters m_p;
    double m_decay = 0;
    double m_factor = 0;
    double m_intervalModifier = 0;
};

// JavaScript's Math.round (halves go up), which the reference rounds with.
double jsRound(double x);
// Rounds to a number of decimals as the reference does.
double roundTo(double x, int decimals);

} // namespace vezi

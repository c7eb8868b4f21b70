#pragma once

#include <QString>
#include <functional>

namespace vezi {

// The word-by-word page's judging of one word, without widgets.  The learner
// has `Seconds` to say whether they remember the word: "记得" asks them to
// confirm it, "不记得" — or the end of the time — sends them to study it.
// The clock is injected, so the countdown can be stepped by hand.
class RecallJudging
{
public:
    using Clock = std::function<qint64()>; // milliseconds
    enum class Step { Asking, Confirming, Studying };

    static constexpr int Seconds = 15;

    explicit RecallJudging(Clock clock);
    void setClock(Clock clock) { m_clock = std::move(clock); }

    // A word comes up: the countdown starts from now.
    void ask();
    void remembered();
    void forgotten();
    // One tick of the page's timer while asking.  True once, when the time
    // is up; the judging is then Studying.
    bool tick();

    Step step() const { return m_step; }
    // The line above the word: the question with the seconds left, the
    // request to confirm, or the request to study.
    QString prompt() const;

private:
    int secondsLeft() const;

    Clock m_clock;
    qint64 m_askedAt = 0;
    Step m_step = Step::Asking;
};

} // namespace vezi

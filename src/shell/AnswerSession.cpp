/*
 * Keeps the verdict state of a typed-answer page: judged() stores the verdict and enters Verdict
 * or LessonDone, move() returns to Answering, and enter() reads the state.
 */
#include "AnswerSession.h"

#include <algorithm>

namespace vezi {

AnswerSession::Next AnswerSession::judged(bool right, int remaining, bool continueAfterWrong)
{
    m_right = right;
    // remaining includes the current item, so 1 or less leaves nothing after it.
    if (remaining < 2) {
        m_state = State::LessonDone;
        return Next::LessonDone;
    }
    m_state = State::Verdict;
    return right || continueAfterWrong ? Next::Pause : Next::WaitForLearner;
}

AnswerSession::Move AnswerSession::move(bool hasItem)
{
    m_state = State::Answering;
    if (!hasItem)
        return Move::Stay;
    return m_right ? Move::Remove : Move::Requeue;
}

AnswerSession::Enter AnswerSession::enter() const
{
    switch (m_state) {
    case State::Answering:
        break;
    case State::Verdict:
        return Enter::MoveOn;
    case State::LessonDone:
        return Enter::Ignore;
    }
    return Enter::Judge;
}

int AnswerSession::done(int total, int remaining)
{
    // A negative remaining counts as 0; e.g. total 10 with remaining 3 gives 7.
    return std::max(0, total - std::max(0, remaining));
}

} // namespace vezi

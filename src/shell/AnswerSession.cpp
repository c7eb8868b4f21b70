#include "AnswerSession.h"

#include <algorithm>

namespace vezi {

AnswerSession::Next AnswerSession::judged(bool right, int remaining)
{
    m_right = right;
    return remaining < 2 ? Next::LessonDone : Next::Pause;
}

AnswerSession::Move AnswerSession::move(bool hasItem) const
{
    if (!hasItem)
        return Move::Stay;
    return m_right ? Move::Remove : Move::Requeue;
}

int AnswerSession::done(int total, int remaining)
{
    return std::max(0, total - std::max(0, remaining));
}

} // namespace vezi

/*
 * Tracks one word's judging step and counts down on the injected millisecond clock. ask() stamps
 * the start, the two answers move to Confirming or Studying, and tick() moves Asking to Studying
 * once the time has run out.
 */
#include "RecallJudging.h"

#include <algorithm>

namespace vezi {

RecallJudging::RecallJudging(Clock clock)
    : m_clock(std::move(clock))
{
}

void RecallJudging::ask()
{
    m_step = Step::Asking;
    m_askedAt = m_clock();
}

void RecallJudging::remembered()
{
    m_step = Step::Confirming;
}

void RecallJudging::forgotten()
{
    m_step = Step::Studying;
}

int RecallJudging::secondsLeft() const
{
    // Counts only whole seconds, clamped to −1…15: asked at 0 ms, 15 999 ms leaves 0 (shown as
    // "0") and 16 000 ms gives −1, which tick() takes as the end.
    const qint64 elapsed = (m_clock() - m_askedAt) / 1000;
    return int(std::clamp<qint64>(Seconds - elapsed, -1, Seconds));
}

bool RecallJudging::tick()
{
    // The time is up once a whole second has passed after "0" was shown,
    // however late the tick comes.
    if (m_step != Step::Asking || secondsLeft() >= 0)
        return false;
    m_step = Step::Studying;
    return true;
}

QString RecallJudging::prompt() const
{
    switch (m_step) {
    case Step::Asking:
        return QStringLiteral(" 您是否记得这个单词？判断时间(秒)：") + QString::number(std::max(0, secondsLeft()));
    case Step::Confirming:
        return QStringLiteral(" 您确认正确记住了吗？");
    case Step::Studying:
        return QStringLiteral(" 请大声朗读三遍，并认真记忆！");
    }
    return {};
}

} // namespace vezi

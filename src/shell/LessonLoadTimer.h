#pragma once

#include <QTimer>
#include <functional>

namespace vezi {

// A module's lesson-load timer ("Timer1"): a one-shot timer that stops
// itself and runs the module's load routine.  Starting it again before it
// fires restarts the wait, so two quick requests load once.
class LessonLoadTimer : public QTimer
{
public:
    LessonLoadTimer(QObject *parent, std::function<void()> load, int intervalMs = 1)
        : QTimer(parent)
        , m_load(std::move(load))
    {
        setObjectName(QStringLiteral("Timer1"));
        setSingleShot(true);
        setInterval(intervalMs);
        connect(this, &QTimer::timeout, this, [this] { fire(); });
    }
    // Runs the load now, as the timer would.
    void fire()
    {
        stop();
        if (m_load)
            m_load();
    }

private:
    std::function<void()> m_load;
};

} // namespace vezi

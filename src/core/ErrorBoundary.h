#pragma once

#include <QString>

#include <functional>

namespace vezi {

class Dialogs;

// Where one of the learner's actions ends: an exception out of it (a
// database that failed, a file that went away) is told to the learner in
// the program's words and goes no further.  Frames run their entry points
// (start, lesson load, answer) through it, so no exception travels through
// Qt's event handling, which does not support that.
namespace ErrorBoundary {

// What the learner is told about a failure with this text.
QString messageFor(const QString &what);

// Runs `action`; false when it threw (logged, and told through `dialogs`).
bool run(Dialogs &dialogs, const std::function<void()> &action);

// `action` wrapped in run(), for a connection or a timer.
inline std::function<void()> guarded(Dialogs &dialogs, std::function<void()> action)
{
    return [&dialogs, action = std::move(action)] { run(dialogs, action); };
}

} // namespace ErrorBoundary
} // namespace vezi

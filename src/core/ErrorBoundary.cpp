/*
 * Runs one action and turns any exception from it into a log line and an error message for the
 * learner. run returns true only when the action finished without throwing.
 */
#include "ErrorBoundary.h"

#include "Dialogs.h"

#include <exception>

namespace vezi::ErrorBoundary {

QString messageFor(const QString &what)
{
    return QStringLiteral("程序出现错误，刚才的操作没有完成：\n") + what
        + QStringLiteral("\n可以继续使用；如果问题反复出现，请重新启动程序。");
}

bool run(Dialogs &dialogs, const std::function<void()> &action)
{
    QString what;
    try {
        action();
        return true;
    } catch (const std::exception &e) {
        what = QString::fromUtf8(e.what());
    } catch (...) {
        // Catches anything not derived from std::exception as well.
        what = QStringLiteral("未知错误");
    }
    qCritical("vezi: an action failed: %s", qPrintable(what));
    dialogs.message(QStringLiteral("提示"), messageFor(what), Dialogs::Icon::Error);
    return false;
}

} // namespace vezi::ErrorBoundary

#include "ProgramApplication.h"

#include "core/Dialogs.h"
#include "core/ErrorBoundary.h"

#include <QPointer>
#include <QTimer>
#include <exception>

namespace vezi {

ProgramApplication::ProgramApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
}

QString ProgramApplication::messageFor(const QString &what)
{
    return ErrorBoundary::messageFor(what);
}

bool ProgramApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        reportFailure(QString::fromUtf8(e.what()));
    } catch (...) {
        reportFailure(QStringLiteral("未知错误"));
    }
    return false;
}

void ProgramApplication::reportFailure(const QString &what)
{
    qCritical("vezi: an action failed: %s", qPrintable(what));
    if (m_telling || !m_dialogs)
        return;
    m_telling = true;
    // Told once the event that failed has been left, so the message box does
    // not run inside a half-finished handler.
    QTimer::singleShot(0, this, [this, what] {
        if (m_dialogs)
            m_dialogs->message(QStringLiteral("提示"), messageFor(what), Dialogs::Icon::Error);
        m_telling = false;
    });
}

} // namespace vezi

/*
 * Starts Xvfb as a forked child that reports its chosen display number through a pipe. It waits
 * for that report and exports the number as DISPLAY; stop() ends the child with SIGTERM, or with
 * SIGKILL after 5 seconds. prepareDisplay tries this first, then a DISPLAY already set whose local
 * socket file exists. Failing both, it selects the offscreen platform so Qt Test can still start
 * and report the skip. The environment it sets must be in place before the QApplication is
 * constructed.
 */
#include "XServer.h"

#include <QByteArray>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vezi::test {

namespace {
// Reads Xvfb's display number line from fd within timeoutMs.
QByteArray readDisplayNumber(int fd, int timeoutMs)
{
    QByteArray out;
    int waited = 0;
    // Polls in 100 ms slices and counts each slice as a full 100 ms, so the loop gives up after
    // timeoutMs / 100 polls; an interrupted poll just retries. It returns everything read,
    // trimmed, once a newline has arrived, and an empty array on timeout, poll error or end of
    // file.
    while (waited < timeoutMs) {
        pollfd p{fd, POLLIN, 0};
        const int r = ::poll(&p, 1, 100);
        if (r < 0 && errno != EINTR)
            break;
        if (r > 0) {
            char buf[32];
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n <= 0)
                break; // Xvfb closed the pipe (it failed)
            out.append(buf, n);
            if (out.contains('\n'))
                return out.trimmed();
        }
        waited += 100;
    }
    return {};
}

// Takes the text after the colon up to any screen suffix, so ":1.0" and ":1" both give "1". It
// then only checks that the local socket file /tmp/.X11-unix/X1 exists; no connection is made.
bool canConnect(const QString &display)
{
    // The server's socket for ":N".
    const QString number = display.mid(display.indexOf(u':') + 1).section(u'.', 0, 0);
    return QFile::exists(QStringLiteral("/tmp/.X11-unix/X") + number);
}
} // namespace

XServer::~XServer()
{
    stop();
}

// Returns false with m_error set when Xvfb cannot be found, no pipe or child process can be made,
// or no display number arrives within 10 seconds.
bool XServer::start(int width, int height)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty()) {
        m_error = QStringLiteral("Xvfb is not installed (Debian package xvfb)");
        return false;
    }
    int fds[2];
    if (::pipe(fds) != 0) {
        m_error = QStringLiteral("no pipe for Xvfb");
        return false;
    }
    const QByteArray program = QFile::encodeName(xvfb);
    // One screen at 24-bit depth, for example "1440x900x24".
    const QByteArray screen = QByteArray::number(width) + 'x' + QByteArray::number(height) + "x24";
    const QByteArray fdText = QByteArray::number(fds[1]);
    // The program path, screen text and descriptor number are built before fork, so the child only
    // closes, reopens and executes.
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        m_error = QStringLiteral("could not start Xvfb");
        return false;
    }
    // In the child: the write end of the pipe stays open and its number goes to -displayfd. If
    // execl fails, _exit(127) ends the child without running the parent's cleanup.
    if (pid == 0) {
        ::close(fds[0]);
        // The server goes with the test, even when the test is killed.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        // Quiet: Xvfb's notes about missing fonts and extensions are noise here.
        const int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) {
            ::dup2(null, STDOUT_FILENO);
            ::dup2(null, STDERR_FILENO);
        }
        ::execl(program.constData(), "Xvfb", "-displayfd", fdText.constData(), "-screen", "0",
                screen.constData(), "-nolisten", "tcp", "-noreset", static_cast<char *>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    // The pid is stored before the wait, so stop() can end and reap the child when no number
    // arrives.
    m_pid = pid;
    // The parent's copy of the write end is closed above, so an Xvfb that dies closes the pipe and
    // the read ends early instead of waiting the full 10 seconds.
    const QByteArray number = readDisplayNumber(fds[0], 10000);
    ::close(fds[0]);
    if (number.isEmpty()) {
        stop();
        m_error = QStringLiteral("Xvfb did not report a display within 10 s");
        return false;
    }
    m_display = QStringLiteral(":") + QString::fromLatin1(number);
    // Set in this process's environment, where the xcb platform reads it when the QApplication
    // connects.
    qputenv("DISPLAY", m_display.toLatin1());
    return true;
}

// Does nothing when no child was started or it was already reaped.
void XServer::stop()
{
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGTERM);
    int status = 0;
    // Up to 50 non-blocking waits 100 ms apart after SIGTERM, then SIGKILL and a blocking wait; on
    // both paths the child is reaped and m_pid is reset to -1.
    for (int i = 0; i < 50; ++i) {
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            return;
        }
        ::usleep(100 * 1000);
    }
    ::kill(m_pid, SIGKILL);
    ::waitpid(m_pid, &status, 0);
    m_pid = -1;
}

// Returns true for either X server and writes *problem only on the false path, where the offscreen
// platform is set.
bool prepareDisplay(XServer &server, int width, int height, QString *problem)
{
    if (server.start(width, height)) {
        qputenv("QT_QPA_PLATFORM", "xcb");
        return true;
    }
    const QString existing = qEnvironmentVariable("DISPLAY");
    if (!existing.isEmpty() && canConnect(existing)) {
        qputenv("QT_QPA_PLATFORM", "xcb");
        return true;
    }
    // Qt Test still needs an application to report the skip.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    *problem = QStringLiteral("%1, and DISPLAY names no running server").arg(server.error());
    return false;
}

} // namespace vezi::test

#pragma once

#include <QString>
#include <sys/types.h>

namespace vezi::test {

// A private X server (Xvfb) for the end-to-end test, started before the
// QApplication so the xcb platform connects to it.  Xvfb picks a free display
// number itself and reports it through a pipe (-displayfd).  The server is
// stopped when the object goes, which must be after the QApplication.
class XServer
{
public:
    XServer() = default;
    ~XServer();
    XServer(const XServer &) = delete;
    XServer &operator=(const XServer &) = delete;

    // Starts Xvfb with one screen of the given size and points DISPLAY at
    // it.  False (with the reason in error()) when Xvfb is missing or does not
    // come up within a few seconds.
    bool start(int width, int height);
    void stop();

    QString display() const { return m_display; }
    QString error() const { return m_error; }

private:
    pid_t m_pid = -1;
    QString m_display;
    QString m_error;
};

// Chooses the display for the test: a private Xvfb when it can be started,
// else the X server DISPLAY names.  Sets QT_QPA_PLATFORM to xcb when one
// answers; otherwise leaves the offscreen platform and returns why in
// *problem.
bool prepareDisplay(XServer &server, int width, int height, QString *problem);

} // namespace vezi::test

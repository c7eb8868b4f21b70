#pragma once

#include <QCoreApplication>
#include <QString>
#include <QTest>
#include <QWidget>

#include <cstdio>

namespace vezi::test {

// Lets the layouts, the queued repaints and the timers of the windows
// shown run for a moment, so a grab shows what the learner would see.
inline void settle()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QTest::qWait(50);
    }
}

// Settles, then writes the widget as it is on screen to a PNG at `path` and
// prints the path.  False (with a message on stderr) when it cannot be written.
inline bool saveScreenshot(QWidget *widget, const QString &path)
{
    settle();
    if (!widget->grab().save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

} // namespace vezi::test

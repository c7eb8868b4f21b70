// Start-up time and memory of the program.
//
// Measures, in one process built like the program:
//   - the time from the process start (and from main) to the main window
//     shown and its first events handled, less the 4 s the program shows
//     its splash on purpose,
//   - the resident memory (RSS) right after start-up and after opening every
//     registered module once, with its peak; with ROUNDS, after each further
//     round through every module (what keeps growing is a leak).
// The sound goes through Qt Multimedia as in the program (PulseAudio when a
// server answers); the platform is offscreen unless QT_QPA_PLATFORM says
// otherwise.
//
//   bench_startup [ROUNDS]

#include "core/Paths.h"
#include "core/IniFile.h"
#include "shell/ModuleHost.h"
#include "shell/ModuleRegistry.h"
#include "app/AboutWindow.h"
#include "app/ProgramServices.h"
#include "app/MainWindow.h"
#include "media/QtAudioBackend.h"
#include "data/UserFolder.h"

#include <algorithm>
#include <malloc.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

using namespace vezi;

namespace {

// Milliseconds since the kernel started this process (10 ms resolution).
double msSinceProcessStart()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    QFile uptime(QStringLiteral("/proc/uptime"));
    if (!stat.open(QIODevice::ReadOnly) || !uptime.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray s = stat.readAll();
    const QList<QByteArray> fields = s.mid(s.lastIndexOf(')') + 2).split(' ');
    const double startTicks = fields.value(19).toDouble(); // field 22 of the file
    const double upSeconds = uptime.readAll().split(' ').value(0).toDouble();
    return (upSeconds - startTicks / double(sysconf(_SC_CLK_TCK))) * 1000.0;
}

// VmRSS and VmHWM of this process in MiB.
std::pair<double, double> memoryMiB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    double rss = 0, peak = 0;
    if (f.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : f.readAll().split('\n')) {
            const QList<QByteArray> parts = line.simplified().split(' ');
            if (parts.size() >= 2 && parts[0] == "VmRSS:")
                rss = parts[1].toDouble() / 1024.0;
            if (parts.size() >= 2 && parts[0] == "VmHWM:")
                peak = parts[1].toDouble() / 1024.0;
        }
    }
    return {rss, peak};
}

void settle(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

} // namespace

int main(int argc, char *argv[])
{
    QElapsedTimer sinceMain;
    sinceMain.start();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    if (qEnvironmentVariableIsEmpty("VEZI_HOME"))
        qputenv("VEZI_HOME", home.path().toLocal8Bit());

    QApplication app(argc, argv);
    // No dialogs are installed: messages go to standard error and every
    // question is answered No, so nothing waits for a click.
    IniFile settings(Paths::configFile());
    QString error;
    if (!UserFolder::prepare(settings, &error)) {
        std::fprintf(stderr, "bench_startup: %s\n", qPrintable(error));
        return 1;
    }

    double readyFromMain = 0;
    double readyFromStart = 0;
    {
        ProgramServices services(settings, std::make_shared<QtAudioBackend>());
        AboutWindow about(services.settings(), services.dialogs());
        QElapsedTimer splash;
        splash.start();
        about.showSplash(); // the splash shows for 4 s on purpose: not counted
        const double splashMs = double(splash.nsecsElapsed()) / 1e6;
        MainWindow window(services);
        window.show();
        QCoreApplication::processEvents();
        readyFromMain = double(sinceMain.nsecsElapsed()) / 1e6 - splashMs;
        readyFromStart = msSinceProcessStart() - splashMs;

        const auto [startRss, startPeak] = memoryMiB();
        std::printf("start-up to main window ready: %.0f ms from process start, %.0f ms from main\n",
                    readyFromStart, readyFromMain);
        std::printf("memory after start-up: RSS %.1f MiB (peak %.1f MiB)\n", startRss, startPeak);

        for (const int code : services.modules().codes()) {
            const auto info = services.modules().find(code);
            if (!info || !info->createFrame)
                continue; // window modules hide the main window
            window.host().openModule(code);
            settle(300);
            const auto [rss, peak] = memoryMiB();
            std::printf("  after module %2d %-10s RSS %.1f MiB\n", code, qPrintable(info->caption), rss);
        }
        const auto [rss, peak] = memoryMiB();
        std::printf("memory after opening every module once: RSS %.1f MiB (peak %.1f MiB)\n", rss, peak);
        const int rounds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 1;
        for (int round = 2; round <= rounds; ++round) {
            for (const int code : services.modules().codes()) {
                const auto info = services.modules().find(code);
                if (info && info->createFrame) {
                    const double before = memoryMiB().first;
                    window.host().openModule(code);
                    settle(300);
                    if (qEnvironmentVariableIsSet("VEZI_BENCH_EACH_MODULE"))
                        std::printf("    module %2d %-10s %+.1f MiB\n", code, qPrintable(info->caption),
                                    memoryMiB().first - before);
                }
            }
            const auto [again, againPeak] = memoryMiB();
            // The heap in use tells a leak (it keeps growing) from memory the
            // allocator keeps for reuse (RSS that levels off).
            std::printf("  after round %d through every module: RSS %.1f MiB (peak %.1f MiB), heap in use %.1f MiB\n",
                        round, again, againPeak, double(mallinfo2().uordblks) / 1048576.0);
        }
        about.close();
    }
    return 0;
}

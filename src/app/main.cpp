#include "app/ProgramApplication.h"
#include "app/Startup.h"
#include "app/MainWindow.h"
#include "core/Dialogs.h"
#include "core/IniFile.h"
#include "core/Paths.h"
#include "shell/WidgetDialogs.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>
#include <QTimer>

namespace {

// Developer option: saves a picture of the main window a moment after it
// shows, then ends the program.
void scheduleScreenshot(vezi::MainWindow &window, const QString &file)
{
    QTimer::singleShot(1500, &window, [&window, file] {
        const bool ok = window.grab().save(file);
        if (!ok)
            qWarning("vezi: could not write %s", qPrintable(file));
        QCoreApplication::exit(ok ? 0 : 1);
    });
}

struct CommandLine {
    QCommandLineParser parser;
    QCommandLineOption screenshot{
        QStringLiteral("screenshot"),
        QStringLiteral("Save a picture of the main window to <file> and quit (developer option)."),
        QStringLiteral("file")};

    CommandLine()
    {
        parser.setApplicationDescription(QStringLiteral("Korean lessons for Chinese-speaking learners."));
        parser.addHelpOption();
        parser.addVersionOption();
        parser.addOption(screenshot);
    }
};

// --help, --version and bad options are answered before any window system is
// touched, so they work without a display.
void answerWithoutDisplay(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    vezi::Startup::describeApplication();
    CommandLine line;
    line.parser.process(app); // exits for --help, --version and errors
}

} // namespace

int main(int argc, char *argv[])
{
    // Before anything of Qt reads the system locale.
    vezi::Startup::useChineseSystemLocale();
    answerWithoutDisplay(argc, argv);

    vezi::ProgramApplication app(argc, argv);
    vezi::Startup::prepareApplication();
    // The installed theme icon, else the copy built into the program.
    QApplication::setWindowIcon(
        QIcon::fromTheme(QStringLiteral("vezi"), QIcon(QStringLiteral(":/vezi.svg"))));

    CommandLine line;
    line.parser.process(app);
    const QCommandLineParser &parser = line.parser;
    const QCommandLineOption &screenshot = line.screenshot;

    // The program's one settings object; everything that reads or writes a
    // setting is handed it.
    vezi::IniFile settings(vezi::Paths::configFile());
    vezi::WidgetDialogs dialogs(settings);
    app.setDialogs(&dialogs);
    vezi::Startup::prepareUserFolder(settings, dialogs);

    int rc = 0;
    {
        // The services, the splash and the main window, for the whole run.
        vezi::ProgramWindows program(settings, dialogs);
        vezi::MainWindow &window = program.mainWindow();
        window.show();
        if (parser.isSet(screenshot))
            scheduleScreenshot(window, parser.value(screenshot));
        rc = app.exec();
    }
    app.setDialogs(nullptr);
    return rc;
}

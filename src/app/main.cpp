#include "app/TAboutForm.h"
#include "app/TMainForm.h"
#include "core/Dialogs.h"
#include "lessondata/UserFolder.h"
#include "ui/Fonts.h"
#include "ui/WidgetDialogs.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>

namespace {

// Developer option: saves a picture of the main window a moment after it
// shows, then ends the program.
void scheduleScreenshot(vezi::TMainForm &window, const QString &file)
{
    QTimer::singleShot(1500, &window, [&window, file] {
        const bool ok = window.grab().save(file);
        if (!ok)
            qWarning("vezi: could not write %s", qPrintable(file));
        QCoreApplication::exit(ok ? 0 : 1);
    });
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vezi"));
    QApplication::setApplicationDisplayName(QStringLiteral("vezi"));
    QApplication::setApplicationVersion(QStringLiteral(VEZI_VERSION));

    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption screenshot(
        QStringLiteral("screenshot"),
        QStringLiteral("Save a picture of the main window to <file> and quit (developer option)."),
        QStringLiteral("file"));
    parser.addOption(screenshot);
    parser.process(app);

    if (const QString family = vezi::Fonts::interfaceFamily(); !family.isEmpty()) {
        QFont font = QApplication::font();
        font.setFamilies({family});
        QApplication::setFont(font);
    }

    vezi::WidgetDialogs dialogs;
    vezi::Dialogs::install(&dialogs);

    QString error;
    if (!vezi::UserFolder::prepare(&error))
        vezi::showHint(error, vezi::Dialogs::Icon::Error);

    int rc = 0;
    {
        // The splash window lives for the whole run: it owns the player, the
        // recorder and the skin.
        vezi::TAboutForm about;
        about.showSplash();

        vezi::TMainForm window;
        window.show();
        if (parser.isSet(screenshot))
            scheduleScreenshot(window, parser.value(screenshot));
        rc = app.exec();
    }
    vezi::Dialogs::install(nullptr);
    return rc;
}

/*
 * Shared start-up steps. The Startup functions set the application's name, a Chinese locale and
 * Qt's Chinese catalogues, the interface font and the user folder. ProgramWindows then owns the
 * program's three big objects: it builds the services, then the about window (whose splash is
 * shown), then the main window, and it destroys them in reverse order.
 */
#include "Startup.h"

#include "AboutWindow.h"
#include "ProgramServices.h"
#include "MainWindow.h"
#include "core/Dialogs.h"
#include "data/UserFolder.h"
#include "shell/Fonts.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace vezi {

namespace Startup {

void describeApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("vezi"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VEZI_VERSION));
}

void useChineseSystemLocale()
{
    // Qt takes the system locale from LC_ALL first (then LC_TIME, LANG …) and
    // keeps what it read for the rest of the run.
    const char *const names[] = {"LC_ALL", "LANGUAGE"};
    const char *const chinese[] = {"zh_CN.UTF-8", "zh_CN"};
    // Each entry records whether the variable was set and its old value. That way a variable that
    // was unset goes back to unset rather than to an empty string.
    std::pair<bool, QByteArray> saved[2];
    for (int i = 0; i < 2; ++i) {
        saved[i] = {qEnvironmentVariableIsSet(names[i]), qgetenv(names[i])};
        qputenv(names[i], chinese[i]);
    }
    (void)QLocale::system();
    for (int i = 0; i < 2; ++i) {
        if (saved[i].first)
            qputenv(names[i], saved[i].second);
        else
            qunsetenv(names[i]);
    }
}

bool installQtTranslations()
{
    // The interface is Simplified Chinese: Qt's own dialogs (message box
    // buttons, the file dialog, device and network errors) follow it.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China));
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    bool all = true;
    for (const char *catalogue : {"qtbase_zh_CN", "qtmultimedia_zh_CN"}) {
        // Each translator is owned by the application object, so an installed one lives as long as
        // the application does.
        auto *translator = new QTranslator(QCoreApplication::instance());
        if (translator->load(QString::fromLatin1(catalogue), folder)) {
            QCoreApplication::installTranslator(translator);
        } else {
            // A catalogue that fails to load is discarded, and the other catalogue is still tried.
            // The result is therefore false if either one is missing.
            delete translator;
            all = false;
        }
    }
    return all;
}

void prepareApplication()
{
    describeApplication();
    if (!installQtTranslations())
        qWarning("vezi: Qt's Chinese translations (qt6-translations-l10n) are not installed");
    QApplication::setApplicationDisplayName(QStringLiteral("vezi"));
    // An empty family leaves Qt's default application font untouched.
    if (const QString family = Fonts::interfaceFamily(); !family.isEmpty()) {
        QFont font = QApplication::font();
        font.setFamilies({family});
        QApplication::setFont(font);
    }
}

bool prepareUserFolder(const IniFile &settings, Dialogs &dialogs)
{
    QString error;
    // Returns true only when preparation succeeded. Otherwise the error text that UserFolder
    // filled in is shown as an error box.
    if (UserFolder::prepare(settings, &error))
        return true;
    showHint(dialogs, error, Dialogs::Icon::Error);
    return false;
}

} // namespace Startup

// Members are initialised in declaration order. m_about reads its settings through m_services, so
// m_services must stay declared first. The main window is made in the body, only after the splash
// has been shown.
ProgramWindows::ProgramWindows(IniFile &settings, Dialogs &dialogs, std::shared_ptr<AudioBackend> backend)
    : m_services(std::make_unique<ProgramServices>(settings, std::move(backend), &dialogs))
    , m_about(std::make_unique<AboutWindow>(m_services->settings(), dialogs))
{
    m_about->showSplash();
    m_main = std::make_unique<MainWindow>(*m_services);
}

ProgramWindows::~ProgramWindows()
{
    // The resets run in an explicit order, main window first and services last, so neither window
    // outlives the services it was built on.
    m_main.reset();
    m_about.reset();
    m_services.reset();
}

} // namespace vezi

#pragma once

#include <memory>

namespace vezi {

class AudioBackend;
class Dialogs;
class IniFile;
class AboutWindow;
class MainWindow;
class ProgramServices;

// The start-up steps of the program, shared by main() and the end-to-end
// test so both bring the program up the same way.
namespace Startup {

// Application name and version (what --version prints).  Safe before any
// application object exists.
void describeApplication();
// Makes Simplified Chinese the system locale as Qt sees it, whatever the
// desktop's locale (C, English …): Qt's own widgets that format with it —
// the file dialog's dates and numbers — then format in Chinese like the rest
// of the program.  Call it first in main(), before any application object:
// Qt reads the system locale once.  The environment that programs started
// later inherit is left as it was.
void useChineseSystemLocale();
// Once the QApplication exists: the display name, the interface font and
// Qt's own Simplified Chinese translations.
void prepareApplication();
// Loads Qt's Simplified Chinese catalogues (qtbase, qtmultimedia) and makes
// Chinese the default locale; false when a catalogue is missing.
bool installQtTranslations();
// Creates and seeds the user folder (its library is locked with the data key
// of the settings).  A failure is shown through dialogs and the program
// starts anyway; false then.
bool prepareUserFolder(const IniFile &settings, Dialogs &dialogs);

} // namespace Startup

// The program in start-up order: its services (player, recorder, skin, the
// module host and registry) first, then the splash window shows for its
// time, then the main window is made (not yet shown).  They go in the
// reverse order.
class ProgramWindows
{
public:
    // settings: the program's settings file (not owned);
    // dialogs: the program's message boxes and file dialogs (not owned);
    // backend: where the player is heard, nullptr for the system's audio devices.
    ProgramWindows(IniFile &settings, Dialogs &dialogs, std::shared_ptr<AudioBackend> backend = nullptr);
    ~ProgramWindows();
    ProgramWindows(const ProgramWindows &) = delete;
    ProgramWindows &operator=(const ProgramWindows &) = delete;

    ProgramServices &services() const { return *m_services; }
    AboutWindow &about() const { return *m_about; }
    MainWindow &mainWindow() const { return *m_main; }

private:
    std::unique_ptr<ProgramServices> m_services;
    std::unique_ptr<AboutWindow> m_about;
    std::unique_ptr<MainWindow> m_main;
};

} // namespace vezi

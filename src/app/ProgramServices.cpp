/*
 * Builds and owns the program's shared services and wires the player's and recorder's signals into
 * the playback hub. It also lends out two adapters: one shows the hub the module host's current
 * state, and one lets modules reach the full-screen window. The shared windows and the save-word
 * menu are made on first request and tracked by QPointer, so one deleted elsewhere reads as null
 * and is made again on the next request. Order matters both ways: the host comes before the
 * adapter that refers to it, and the player before the recorder. On destruction, the windows and
 * the host go before the recorder, hub and player.
 */
#include "ProgramServices.h"

#include "FullScreenWindow.h"
#include "RegisterModules.h"
#include "ScratchFolder.h"
#include "StartupSettings.h"
#include "UserWordMenu.h"
#include "core/Dialogs.h"
#include "core/IniFile.h"
#include "core/Paths.h"
#include "data/LessonData.h"
#include "data/MainDatabases.h"
#include "data/Secrets.h"
#include "data/db/Database.h"
#include "data/db/Table.h"
#include "media/PlaybackHub.h"
#include "media/SoundPlay.h"
#include "media/SoundRecorder.h"
#include "shell/BalloonHint.h"
#include "shell/ModuleHost.h"
#include "shell/ModuleRegistry.h"
#include "shell/Skin.h"
#include "words/MiniWordWindow.h"

#include <QCoreApplication>

namespace vezi {

// The hub reads the module host's state through this.
class ProgramServices::HostState final : public ModuleState
{
public:
    // Each call forwards to the host at the moment of asking, so the hub sees the module that is
    // active now rather than a snapshot.
    explicit HostState(const ModuleHost &host) : m_host(host) {}
    int activeModuleCode() const override { return m_host.activeModuleCode(); }
    QString activeFrameName() const override { return m_host.activeFrameName(); }
    bool autoPlay() const override { return m_host.autoPlay(); }

private:
    const ModuleHost &m_host;
};

// The full-screen window as the modules see it; the window is made on the
// first open().
class ProgramServices::FullScreenAccess final : public FullScreenDisplay
{
public:
    explicit FullScreenAccess(ProgramServices &services) : m_services(services) {}

    // open() is the only member here that creates the window; the setters below act only on a
    // window already made and do nothing before the first open().
    void open() override { m_services.fullScreenWindow()->showFullScreen(); }
    bool isOpen() const override
    {
        const FullScreenWindow *window = m_services.existingFullScreenWindow();
        // False both when no window was ever made and when the one made is hidden.
        return window && window->isVisible();
    }
    void setTexts(const QString &lesson, const QString &word, const QString &meaning) override
    {
        if (FullScreenWindow *window = m_services.existingFullScreenWindow())
            window->setTexts(lesson, word, meaning);
    }
    void setPosition(const QString &text) override
    {
        if (FullScreenWindow *window = m_services.existingFullScreenWindow())
            window->setPosition(text);
    }
    void setPlayingMenus(bool playing) override
    {
        if (FullScreenWindow *window = m_services.existingFullScreenWindow())
            window->setPlayingMenus(playing);
    }
    void stopPlaying() override
    {
        if (FullScreenWindow *window = m_services.existingFullScreenWindow())
            window->stopPlaying();
    }
    void takeFocus() override
    {
        if (FullScreenWindow *window = m_services.existingFullScreenWindow())
            window->setFocus();
    }
    // Hands out the shared save-word menu, which is built and filled on this first request.
    QMenu *userWordMenu() override { return m_services.userWordMenu(); }

private:
    ProgramServices &m_services;
};

ProgramServices::ProgramServices(IniFile &settings, std::shared_ptr<AudioBackend> backend, Dialogs *dialogs,
                                 QObject *parent)
    : QObject(parent)
{
    m_settings = &settings;
    // Without dialogs from the caller, the services make and own console dialogs, so m_dialogs is
    // never null after this.
    if (!dialogs) {
        m_ownDialogs = std::make_unique<ConsoleDialogs>();
        dialogs = m_ownDialogs.get();
    }
    m_dialogs = dialogs;
    // The databases, pointed at their files; none is opened here.  A child
    // object: it outlives every module and window the services make.
    m_databases = new MainDatabases(settings, this);

    // Settings and skin colour.
    m_ownSkin = std::make_unique<SkinManager>();
    m_skin = m_ownSkin.get();
    m_skin->applyToApplication();
    m_skin->setVariant(StartupSettings::storedSkin(settings));

    m_ownHint = std::make_unique<BalloonHint>();
    m_hint = m_ownHint.get();
    m_ownRegistry = std::make_unique<ModuleRegistry>();
    m_modules = m_ownRegistry.get();
    // The host is made before HostState, which keeps a reference to it.
    m_ownHost = std::make_unique<ModuleHost>(*this);
    m_host = m_ownHost.get();
    m_fullScreenAccess = std::make_unique<FullScreenAccess>(*this);
    m_fullScreen = m_fullScreenAccess.get();

    // The shared player and recorder, and the hub that routes their events.
    m_ownPlayer = backend ? std::make_unique<SoundPlay>(std::move(backend)) : std::make_unique<SoundPlay>();
    m_player = m_ownPlayer.get();
    m_ownRecorder = std::make_unique<SoundRecorder>(*m_player);
    m_recorder = m_ownRecorder.get();
    m_hostState = std::make_unique<HostState>(*m_host);
    m_ownHub = std::make_unique<PlaybackHub>(*m_hostState, settings);
    m_hub = m_ownHub.get();
    // These connections route the completion, duration and wave-analysis signals of the shared
    // player and recorder into the hub.
    connect(m_player, &SoundPlay::playbackDone, m_hub, &PlaybackHub::channelPlaybackDone);
    connect(m_player, &SoundPlay::waveAnalysisStop, m_hub, &PlaybackHub::waveAnalysisStop);
    connect(m_recorder, &SoundRecorder::recordingDuration, m_hub, &PlaybackHub::recordingDuration);
    connect(m_recorder, &SoundRecorder::recordingFinalizationDone, m_hub,
            &PlaybackHub::recordingFinalizationDone);

    // The licence table, pointed at its file and never opened here.
    licenceDatabase = new Database(QString::fromLatin1(DataFiles::CuTable), this);
    licenceDatabase->setFileName(QString::fromLatin1(DataFiles::CuTableFile));
    licenceDatabase->setPassword(Secrets::cuTablePassword(settings));
    licenceTable = new Table(licenceDatabase, QStringLiteral("CuTable"), this);
    licenceTable->setObjectName(QStringLiteral("CuTable"));

    // Scratch files of the last run.
    m_scratchEmptied = emptyScratchFolder(Paths::tempDir());

    // Registration runs last, once every service that the module factories and commands capture by
    // reference is in place.
    registerModules(*m_modules, *this);
}

ProgramServices::~ProgramServices()
{
    // The shared windows use the host; frames still open get their clean-up
    // while the player is alive.
    delete m_miniWordWindow.data();
    delete m_userWordMenu.data();
    delete m_fullScreenWindow.data();
    m_ownHost.reset();
    // The recorder uses the player: it goes first.
    m_ownRecorder.reset();
    m_ownHub.reset();
    m_ownPlayer.reset();
}

FullScreenWindow *ProgramServices::fullScreenWindow()
{
    // Tracked by QPointer: once the window is deleted the pointer reads null and the next call
    // makes a new one.
    if (!m_fullScreenWindow)
        m_fullScreenWindow = new FullScreenWindow(*this);
    return m_fullScreenWindow.data();
}

FullScreenWindow *ProgramServices::existingFullScreenWindow() const
{
    return m_fullScreenWindow.data();
}

MiniWordWindow *ProgramServices::miniWordWindow()
{
    if (!m_miniWordWindow)
        m_miniWordWindow = new MiniWordWindow(*this);
    return m_miniWordWindow.data();
}

MiniWordWindow *ProgramServices::existingMiniWordWindow() const
{
    return m_miniWordWindow.data();
}

UserWordMenu *ProgramServices::userWordMenu()
{
    if (!m_userWordMenu) {
        m_userWordMenu = new UserWordMenu(*this);
        // The menu is filled once when it is made; later refills go through rebuildUserWordMenu.
        m_userWordMenu->rebuild();
    }
    return m_userWordMenu.data();
}

void ProgramServices::rebuildUserWordMenu()
{
    // When no menu exists yet, making it already fills it, so rebuild is not called a second time.
    if (!m_userWordMenu)
        userWordMenu(); // builds it
    else
        m_userWordMenu->rebuild();
}

} // namespace vezi

#pragma once

#include "shell/Services.h"

#include <QObject>
#include <QPointer>
#include <memory>

namespace vezi {

class AudioBackend;
class Database;
class FullScreenWindow;
class MiniWordWindow;
class Table;
class UserWordMenu;

// The program's services, built once in main() before any window (tests build
// their own): makes the databases, applies the stored skin, makes the player,
// the recorder and the hub that routes their events, the balloon hint, the
// module host and the registry with every module, points the licence database
// at its file and empties the scratch folder.  The windows the modules share
// (full screen, mini word window) are made on first use and live as long as
// the services.
class ProgramServices : public QObject, public Services
{
    Q_OBJECT
public:
    // settings: the program's settings file (not owned);
    // backend: where the player is heard (nullptr: the system's audio devices);
    // dialogs: where messages and questions go (not owned; nullptr: the
    // console, which answers every question No).
    explicit ProgramServices(IniFile &settings, std::shared_ptr<AudioBackend> backend = nullptr,
                             Dialogs *dialogs = nullptr, QObject *parent = nullptr);
    ~ProgramServices() override;

    SoundPlay *soundPlay() const { return m_player; }
    SoundRecorder *soundRecorder() const { return m_recorder; }
    PlaybackHub *playbackHub() const { return m_hub; }
    SkinManager *skinManager() const { return m_skin; }

    // Whether emptying Temp/ at start walked the whole folder.
    bool scratchEmptied() const { return m_scratchEmptied; }

    Database *licenceDatabase = nullptr;   // data/RuDiDuz.Dat as CuTable
    Table *licenceTable = nullptr;

    // "浏览记忆全屏" (made on first use) and the one made so far, or nullptr.
    FullScreenWindow *fullScreenWindow();
    FullScreenWindow *existingFullScreenWindow() const;
    // The mini word window (made on first use) and the one made so far.
    MiniWordWindow *miniWordWindow();
    MiniWordWindow *existingMiniWordWindow() const;
    // The "保存单词到" menu (UserWord_Menu), made and filled on first use.
    UserWordMenu *userWordMenu();
    // Reads the learner's word library again into that menu (after a word
    // module starts and after a restore).
    void rebuildUserWordMenu();

private:
    class HostState;
    class FullScreenAccess;

    std::unique_ptr<Dialogs> m_ownDialogs;
    std::unique_ptr<SoundPlay> m_ownPlayer;
    std::unique_ptr<SoundRecorder> m_ownRecorder;
    std::unique_ptr<HostState> m_hostState;
    std::unique_ptr<PlaybackHub> m_ownHub;
    std::unique_ptr<ModuleRegistry> m_ownRegistry;
    std::unique_ptr<FullScreenAccess> m_fullScreenAccess;
    QPointer<FullScreenWindow> m_fullScreenWindow;
    QPointer<MiniWordWindow> m_miniWordWindow;
    QPointer<UserWordMenu> m_userWordMenu;
    std::unique_ptr<SkinManager> m_ownSkin;
    std::unique_ptr<BalloonHint> m_ownHint;
    std::unique_ptr<ModuleHost> m_ownHost;
    bool m_scratchEmptied = false;
};

} // namespace vezi

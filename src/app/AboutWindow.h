#pragma once

#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <memory>

class QLabel;

namespace vezi {

class AudioBackend;
class Database;
class PlaybackHub;
class SkinManager;
class SoundPlay;
class SoundRecorder;
class Table;

// The splash window, shown for 4 s at start and again as the about window.
// It is made first and lives for the whole run: it opens the settings,
// applies the stored skin colour, owns the shared player, recorder, playback
// hub and skin manager, points the voice-name and translation-key databases
// at their files and empties the scratch folder.
class AboutWindow : public QDialog
{
    Q_OBJECT
public:
    static constexpr int defaultSplashMs = 4000;

    // backend: where the player is heard (nullptr: the system's audio devices).
    explicit AboutWindow(std::shared_ptr<AudioBackend> backend = nullptr, QWidget *parent = nullptr);
    ~AboutWindow() override;

    // The living splash window, or nullptr.
    static AboutWindow *instance();

    SoundPlay *soundPlay() const { return m_soundPlay.get(); }
    SoundRecorder *soundRecorder() const { return m_soundRecorder.get(); }
    PlaybackHub *playbackHub() const { return m_hub.get(); }
    SkinManager *skinManager() const { return m_skin; }

    // Whether emptying Temp/ at creation walked the whole folder.
    bool scratchEmptied() const { return m_scratchEmptied; }

    // How long the window shows before it closes itself.
    void setSplashInterval(int ms);
    int splashInterval() const;

    // Shows the window modally until its timer closes it; over the centre of
    // workArea when given (the about window), else centred on the screen.
    // Always ends with Accepted.
    int showSplash(QWidget *workArea = nullptr);

    Database *voiceNameDatabase = nullptr; // data/VoiceName.Dat, never opened
    Database *licenceDatabase = nullptr;   // data/RuDiDuz.Dat as CuTable
    Table *licenceTable = nullptr;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void splashTimerFired();
    class HostState;

    QTimer *m_splashTimer = nullptr;
    QLabel *m_productLabel = nullptr;
    QLabel *m_versionLabel = nullptr;
    QLabel *m_webLabel = nullptr;
    SkinManager *m_skin = nullptr;
    std::unique_ptr<SoundPlay> m_soundPlay;
    std::unique_ptr<SoundRecorder> m_soundRecorder;
    std::unique_ptr<HostState> m_hostState;
    std::unique_ptr<PlaybackHub> m_hub;
    bool m_scratchEmptied = false;
};

} // namespace vezi

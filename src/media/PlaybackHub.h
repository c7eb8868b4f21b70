#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <functional>

namespace vezi {

class AutoSpeakCycle;
class IniFile;

// What the hub needs to know of the module host.
class ModuleState
{
public:
    virtual ~ModuleState() = default;
    virtual int activeModuleCode() const = 0;
    virtual QString activeFrameName() const = 0;
    virtual bool autoPlay() const = 0;
};

// The frame-specific handlers of recorder and waveform events.
struct FrameAudioHandlers
{
    std::function<void(int ms)> recordingDuration;
    std::function<void(int result)> recordingFinalized;
    std::function<void(int channel, int peaks, double peakMs)> waveAnalysisStopped;
};

// Routes the events of the shared player and recorder to the module that is
// showing: playback ends on the lesson player by active module code (only
// while the auto-play flag is set), recorder and waveform events by the
// active frame's name.  The hub keeps no state of its own beyond the
// registrations; an event that arrives after a module switch goes to the new
// module or nowhere.
class PlaybackHub : public QObject
{
    Q_OBJECT
public:
    PlaybackHub(const ModuleState &state, const IniFile &settings, QObject *parent = nullptr);

    // Codes 4, 6 and 7 run the auto-speak step of their cycle.
    void registerCycle(int moduleCode, AutoSpeakCycle *cycle);
    // Other codes (9, 10) run a handler of their own.
    void registerPlaybackDone(int moduleCode, std::function<void()> handler);
    void unregisterModule(int moduleCode);

    void registerFrame(const QString &frameName, FrameAudioHandlers handlers);
    void unregisterFrame(const QString &frameName);

public Q_SLOTS:
    void playbackDone();
    // The player's per-channel signal: only the lesson player (channel 3) counts.
    void channelPlaybackDone(int channel);
    void recordingDuration(int ms);
    void recordingFinalizationDone(int result);
    void waveAnalysisStop(int channel, int peaks, double peakMs);

private:
    const FrameAudioHandlers *activeFrameHandlers() const;

    const ModuleState &m_state;
    const IniFile &m_settings;
    QHash<int, AutoSpeakCycle *> m_cycles;
    QHash<int, std::function<void()>> m_playbackHandlers;
    QHash<QString, FrameAudioHandlers> m_frames;
};

} // namespace vezi

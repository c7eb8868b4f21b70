/*
 * Dispatches player and recorder events to the module and frame that ModuleState reports as active
 * when each event arrives. Playback ends go to a registered AutoSpeakCycle or handler, looked up
 * by module code. Recorder and waveform events go to the FrameAudioHandlers registered under the
 * frame's name, and handlers left unset are skipped.
 */
#include "PlaybackHub.h"

#include "AutoSpeakCycle.h"
#include "core/IniFile.h"

namespace vezi {

namespace {
constexpr int kLessonChannel = 3;
}

PlaybackHub::PlaybackHub(const ModuleState &state, const IniFile &settings, QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_settings(settings)
{
}

void PlaybackHub::registerCycle(int moduleCode, AutoSpeakCycle *cycle)
{
    // A code has either a cycle or a handler: registering one removes the other.
    m_playbackHandlers.remove(moduleCode);
    m_cycles.insert(moduleCode, cycle);
}

void PlaybackHub::registerPlaybackDone(int moduleCode, std::function<void()> handler)
{
    m_cycles.remove(moduleCode);
    m_playbackHandlers.insert(moduleCode, std::move(handler));
}

void PlaybackHub::unregisterModule(int moduleCode)
{
    m_cycles.remove(moduleCode);
    m_playbackHandlers.remove(moduleCode);
}

void PlaybackHub::registerFrame(const QString &frameName, FrameAudioHandlers handlers)
{
    m_frames.insert(frameName, std::move(handlers));
}

void PlaybackHub::unregisterFrame(const QString &frameName)
{
    m_frames.remove(frameName);
}

void PlaybackHub::playbackDone()
{
    // With auto-play off, an end is dropped, not held for later.
    if (!m_state.autoPlay())
        return;
    const int code = m_state.activeModuleCode();
    if (AutoSpeakCycle *cycle = m_cycles.value(code, nullptr)) {
        cycle->step(m_settings);
        return;
    }
    const auto handler = m_playbackHandlers.constFind(code);
    // An empty std::function is skipped.
    if (handler != m_playbackHandlers.constEnd() && *handler)
        (*handler)();
}

void PlaybackHub::channelPlaybackDone(int channel)
{
    if (channel == kLessonChannel)
        playbackDone();
}

const FrameAudioHandlers *PlaybackHub::activeFrameHandlers() const
{
    const auto it = m_frames.constFind(m_state.activeFrameName());
    return it == m_frames.constEnd() ? nullptr : &*it;
}

void PlaybackHub::recordingDuration(int ms)
{
    if (const auto *h = activeFrameHandlers(); h && h->recordingDuration)
        h->recordingDuration(ms);
}

void PlaybackHub::recordingFinalizationDone(int result)
{
    if (const auto *h = activeFrameHandlers(); h && h->recordingFinalized)
        h->recordingFinalized(result);
}

void PlaybackHub::waveAnalysisStop(int channel, int peaks, double peakMs)
{
    // Only channels 1 and 2, the model and effects channels, are forwarded.
    if (channel != 1 && channel != 2)
        return;
    if (const auto *h = activeFrameHandlers(); h && h->waveAnalysisStopped)
        h->waveAnalysisStopped(channel, peaks, peakMs);
}

} // namespace vezi

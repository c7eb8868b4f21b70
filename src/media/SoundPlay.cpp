/*
 * Holds each channel's state (decoded sound, load error, volume, tempo, waveform settings, cached
 * peaks) and drives the backend's shared mixer, which does the actual playing. Every load goes
 * through setSound, which ends any running play, stores the sound and pushes gain and tempo into
 * the mixer. A play ends either through endPlay, which posts playbackDone with a queued call, or
 * through onTick, which asks the mixer which channels finished once the output latency has passed.
 * Ticks are requested from the backend only while some channel plays.
 */
#include "media/SoundPlay.h"

#include "media/AudioBackend.h"
#include "media/MixDecoder.h"
#include "media/QtAudioBackend.h"
#include "media/SoundRecorder.h"
#include "media/Waveform.h"

#include <QMetaObject>

#include <algorithm>

namespace vezi {

SoundPlay::SoundPlay(QObject *parent)
    : QObject(parent), m_backend(std::make_shared<QtAudioBackend>())
{
    init();
}

SoundPlay::SoundPlay(std::shared_ptr<AudioBackend> backend, QObject *parent)
    : QObject(parent), m_backend(std::move(backend))
{
    // A null backend falls back to the Qt Multimedia one, so m_backend is never null afterwards.
    if (!m_backend)
        m_backend = std::make_shared<QtAudioBackend>();
    init();
}

// The backend is shared and can outlive this object, so each channel's sound is unloaded from the
// mixer and this object's tick request is withdrawn.
SoundPlay::~SoundPlay()
{
    for (int ch = 0; ch < ChannelCount; ++ch)
        m_backend->mixer().unload(ch);
    m_backend->requestTicks(this, false);
}

void SoundPlay::init()
{
    connect(m_backend.get(), &AudioBackend::tick, this, &SoundPlay::onTick);
}

bool SoundPlay::loadSound(int channel, const QString &path)
{
    if (!valid(channel))
        return false;
    QString error;
    SharedPcm pcm = MixDecoder::decodeFile(path, &error);
    return setSound(channel, std::move(pcm), error);
}

bool SoundPlay::loadSoundFromMemory(int channel, const QByteArray &data)
{
    if (!valid(channel))
        return false;
    QString error;
    SharedPcm pcm = MixDecoder::decodeMemory(data, &error);
    return setSound(channel, std::move(pcm), error);
}

bool SoundPlay::loadRecordedSound(int channel, const SoundRecorder &recorder)
{
    if (!valid(channel))
        return false;
    SharedPcm pcm = recorder.recordedPcm();
    // The recorder gives a null sound when nothing has been recorded, which is stored as a failed
    // load with this message.
    return setSound(channel, pcm, pcm ? QString() : QStringLiteral("nothing has been recorded"));
}

bool SoundPlay::loadPcm(int channel, SharedPcm pcm)
{
    if (!valid(channel))
        return false;
    // An empty buffer is treated like a failed load, so the channel ends empty with an error.
    if (pcm && pcm->isEmpty())
        pcm.reset();
    return setSound(channel, pcm, pcm ? QString() : QStringLiteral("the sound holds no samples"));
}

bool SoundPlay::setSound(int channel, SharedPcm pcm, const QString &error)
{
    // Ending first gives a running play its playbackDone before its sound is replaced.
    endPlay(channel);
    Channel &c = m_channels[channel];
    c.pcm = pcm;
    // A null sound is still passed to the mixer, which leaves the mixer channel empty too; the
    // error is kept only on failure.
    c.loadError = pcm ? QString() : error;
    Mixer &mixer = m_backend->mixer();
    mixer.load(channel, std::move(pcm));
    // Volume 100 maps to gain 1.0, 50 to 0.5; tempo -50 gives rate 0.5 and +25 gives 1.25.
    mixer.setGain(channel, float(c.volume) / 100.0f);
    mixer.setTempo(channel, 1.0 + c.tempo / 100.0);
    return c.pcm != nullptr;
}

bool SoundPlay::isLoaded(int channel) const
{
    return valid(channel) && m_channels[channel].pcm != nullptr;
}

QString SoundPlay::loadError(int channel) const
{
    return valid(channel) ? m_channels[channel].loadError : QString();
}

void SoundPlay::playSound(int channel)
{
    if (!isLoaded(channel))
        return;
    // Stopping first sends the running play its notice, keeping one playbackDone per play.
    endPlay(channel);
    // Ticks are requested only when the mixer actually started the channel.
    if (m_backend->mixer().start(channel))
        updateTicks();
}

void SoundPlay::stopSound(int channel)
{
    if (valid(channel))
        endPlay(channel);
}

void SoundPlay::closeSound(int channel)
{
    if (!valid(channel))
        return;
    endPlay(channel);
    Channel &c = m_channels[channel];
    c.pcm.reset();
    c.loadError.clear();
    c.analysed.reset();
    c.peaks.clear();
    m_backend->mixer().unload(channel);
}

int SoundPlay::playerStatus(int channel) const
{
    return valid(channel) && m_backend->mixer().isPlaying(channel) ? Playing : Idle;
}

void SoundPlay::setVolume(int channel, int volume)
{
    if (!valid(channel))
        return;
    m_channels[channel].volume = std::clamp(volume, 0, 100);
    m_backend->mixer().setGain(channel, float(m_channels[channel].volume) / 100.0f);
}

int SoundPlay::volume(int channel) const
{
    return valid(channel) ? m_channels[channel].volume : 0;
}

void SoundPlay::setTempo(int channel, double percent)
{
    if (!valid(channel))
        return;
    m_channels[channel].tempo = std::clamp(percent, -50.0, 50.0);
    m_backend->mixer().setTempo(channel, 1.0 + m_channels[channel].tempo / 100.0);
}

double SoundPlay::tempo(int channel) const
{
    return valid(channel) ? m_channels[channel].tempo : 0.0;
}

qint64 SoundPlay::durationMs(int channel) const
{
    if (!isLoaded(channel))
        return 0;
    // The buffer holds interleaved samples, so dividing by the channel count gives frames.
    return MixFormat::framesToMs(m_channels[channel].pcm->size() / MixFormat::Channels);
}

qint64 SoundPlay::positionMs(int channel) const
{
    if (!valid(channel))
        return 0;
    return MixFormat::framesToMs(m_backend->mixer().sourcePosition(channel));
}

void SoundPlay::setWaveformMode(int channel, int mode)
{
    if (valid(channel))
        m_channels[channel].waveformMode = mode;
}

int SoundPlay::waveformMode(int channel) const
{
    return valid(channel) ? m_channels[channel].waveformMode : 0;
}

void SoundPlay::setWaveformBackColor(int channel, const QColor &color)
{
    if (valid(channel))
        m_channels[channel].back = color;
}

void SoundPlay::setWaveformLineColor(int channel, const QColor &color)
{
    if (valid(channel))
        m_channels[channel].line = color;
}

QColor SoundPlay::waveformBackColor(int channel) const
{
    return valid(channel) ? m_channels[channel].back : QColor();
}

QColor SoundPlay::waveformLineColor(int channel) const
{
    return valid(channel) ? m_channels[channel].line : QColor();
}

const QVector<float> &SoundPlay::peaksOf(int channel) const
{
    // Peaks are computed on first use and cached; analysed holds the sound they came from, so a
    // new or closed sound shows as a pointer mismatch. m_channels is mutable so const callers can
    // fill the cache; callers check the channel index first.
    Channel &c = m_channels[channel];
    if (c.analysed != c.pcm) {
        c.peaks = c.pcm ? Waveform::peaks(*c.pcm) : QVector<float>();
        c.analysed = c.pcm;
    }
    return c.peaks;
}

int SoundPlay::waveformPeakCount(int channel) const
{
    return valid(channel) ? int(peaksOf(channel).size()) : 0;
}

void SoundPlay::analyzeWaveform(int channel, int unusedA, int unusedB)
{
    Q_UNUSED(unusedA);
    Q_UNUSED(unusedB);
    if (!valid(channel))
        return;
    const int count = int(peaksOf(channel).size());
    // Queued, so waveAnalysisStop arrives only after this call has returned.
    QMetaObject::invokeMethod(
        this, [this, channel, count] { emit waveAnalysisStop(channel, count, Waveform::PeakDurationMs); },
        Qt::QueuedConnection);
}

QImage SoundPlay::renderWaveformImage(int channel, int width, int height, const QColor &back,
                                      const QColor &line) const
{
    if (!valid(channel))
        return {};
    return Waveform::render(peaksOf(channel), m_channels[channel].waveformMode, width, height, back,
                            line);
}

QImage SoundPlay::renderWaveformImage(int channel, int width, int height) const
{
    if (!valid(channel))
        return {};
    return renderWaveformImage(channel, width, height, m_channels[channel].back,
                               m_channels[channel].line);
}

bool SoundPlay::endPlay(int channel)
{
    // The mixer reports false when the channel was not playing; then no notice is sent.
    if (!m_backend->mixer().stop(channel))
        return false;
    postDone(channel);
    updateTicks();
    return true;
}

void SoundPlay::postDone(int channel)
{
    QMetaObject::invokeMethod(this, [this, channel] { emit playbackDone(channel); },
                              Qt::QueuedConnection);
}

void SoundPlay::onTick()
{
    Mixer &mixer = m_backend->mixer();
    const qint64 latency = m_backend->outputLatencyFrames();
    for (int ch = 0; ch < ChannelCount; ++ch) {
        // A channel counts as finished only after the latency in frames has also been played out,
        // so the notice matches what is heard.
        if (mixer.takeFinished(ch, latency))
            emit playbackDone(ch);
    }
    // Turns ticks off once the last playing channel has finished.
    updateTicks();
}

void SoundPlay::updateTicks()
{
    bool any = false;
    for (int ch = 0; ch < ChannelCount; ++ch)
        any = any || m_backend->mixer().isPlaying(ch);
    // Passing this object as requester lets the backend track its tick needs apart from other
    // users of the same backend.
    m_backend->requestTicks(this, any);
}

} // namespace vezi

#pragma once

#include "media/AudioFormat.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QObject>
#include <QString>
#include <QVector>

#include <array>
#include <memory>

namespace vezi {

class AudioBackend;
class SoundRecorder;

// The program's player: four independent channels (3 lesson player,
// 2 effects, 1 chart and game sounds, 0 settings preview) mixed into one
// always-open output.  A sound is decoded completely when it is loaded
// (WAV, MP3, OGG, FLAC; any rate, mono or stereo).  Loading a missing, empty
// or undecodable sound fails quietly: the channel is left empty and playing
// it does nothing.
//
// playbackDone(channel) is emitted exactly once per play: when the sound has
// been played to its end, or when a playing sound is stopped (stopSound,
// closeSound, loading another sound, or playing again).  It is always
// delivered after the call that caused it has returned, so a caller can set
// its own state around a stop before the notice arrives.
class SoundPlay : public QObject
{
    Q_OBJECT
public:
    static constexpr int ChannelCount = 4;
    enum Status { Idle = 0, Playing = 1 };

    // Plays through Qt Multimedia.
    explicit SoundPlay(QObject *parent = nullptr);
    // Plays through the given backend (tests use VirtualAudioBackend).
    explicit SoundPlay(std::shared_ptr<AudioBackend> backend, QObject *parent = nullptr);
    ~SoundPlay() override;

    AudioBackend &backend() const { return *m_backend; }
    std::shared_ptr<AudioBackend> sharedBackend() const { return m_backend; }

    bool loadSound(int channel, const QString &path);
    bool loadSoundFromMemory(int channel, const QByteArray &data);
    bool loadRecordedSound(int channel, const SoundRecorder &recorder);
    // A sound already in mix format.
    bool loadPcm(int channel, SharedPcm pcm);
    bool isLoaded(int channel) const;
    // Why the last load of the channel failed (empty after a good load).
    QString loadError(int channel) const;

    void playSound(int channel);
    void stopSound(int channel);
    // Stops (if playing) and unloads.
    void closeSound(int channel);
    // Idle (nothing loaded, or loaded and not playing) or Playing.
    int playerStatus(int channel) const;

    // 0..100; 100 plays at the recorded level, 0 is silent.
    void setVolume(int channel, int volume);
    int volume(int channel) const;
    // Speed change in percent, -50..+50 (values outside are clamped); the
    // pitch is kept.  -50 takes twice as long.  Applies at once, also to a
    // sound that is playing.
    void setTempo(int channel, double percent);
    double tempo(int channel) const;

    // Natural length of the loaded sound, and how far the play has got in it.
    qint64 durationMs(int channel) const;
    qint64 positionMs(int channel) const;

    // Waveform pictures (see Waveform.h for the modes and the peak width).
    void setWaveformMode(int channel, int mode);
    int waveformMode(int channel) const;
    void setWaveformBackColor(int channel, const QColor &color);
    void setWaveformLineColor(int channel, const QColor &color);
    QColor waveformBackColor(int channel) const;
    QColor waveformLineColor(int channel) const;
    // Measures the loaded sound; waveAnalysisStop follows (after this call
    // returns) with the number of peaks, which is also the drawn width of the
    // picture.  The two numbers are accepted and not used.  An empty channel
    // reports 0 peaks.
    void analyzeWaveform(int channel, int unusedA = 1000, int unusedB = 1000);
    // The whole sound drawn from the left edge; the caller places it.
    QImage renderWaveformImage(int channel, int width, int height, const QColor &back,
                               const QColor &line) const;
    QImage renderWaveformImage(int channel, int width, int height) const;
    int waveformPeakCount(int channel) const;

signals:
    void playbackDone(int channel);
    void waveAnalysisStop(int channel, int totalPeaks, double peakDurationMs);

private:
    struct Channel
    {
        SharedPcm pcm;
        QString loadError;
        int volume = 100;
        double tempo = 0;
        int waveformMode = 2;
        QColor back = Qt::white;
        QColor line = Qt::black;
        SharedPcm analysed;
        QVector<float> peaks;
    };

    static bool valid(int channel) { return channel >= 0 && channel < ChannelCount; }
    void init();
    bool setSound(int channel, SharedPcm pcm, const QString &error);
    // Ends a play with its notice; true when one was running.
    bool endPlay(int channel);
    void postDone(int channel);
    void onTick();
    void updateTicks();
    const QVector<float> &peaksOf(int channel) const;

    std::shared_ptr<AudioBackend> m_backend;
    mutable std::array<Channel, ChannelCount> m_channels;
};

} // namespace vezi

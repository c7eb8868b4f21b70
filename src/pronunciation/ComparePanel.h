#pragma once

#include "media/Channel.h"

#include <QFrame>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QVector>

class QHBoxLayout;
class QProgressBar;
class QPushButton;

namespace vezi {

class PronunciationResultView;
class RecordingPanel;
class Services;
class SoundPlay;
class SoundRecorder;

// A waveform strip of the record-and-compare panel.  It keeps the peaks of
// the sound drawn onto it (not a finished picture), so it can paint them
// again at any size and in the colours of the current skin; clear() blanks
// it.  The picture is centred; its width follows the time scale the panel
// sets (span: how many peaks the whole strip width stands for), so the
// model and the learner's strips show the same time at the same width.
class WaveStrip : public QWidget
{
    Q_OBJECT
public:
    WaveStrip(const QSize &minimum, QWidget *parent = nullptr);

    // Shows the peaks (0…1, one per Waveform::PeakDurationMs) in the given
    // Waveform mode.
    void setWave(const QVector<float> &peaks, int mode);
    void clear();
    bool hasPicture() const { return !m_peaks.isEmpty(); }
    const QVector<float> &peaks() const { return m_peaks; }
    // The number of peaks the strip's width stands for (at least 1).
    void setSpan(int peaks);
    int span() const { return m_span; }
    // The width and left edge of the picture as painted now; 0 when blank.
    int drawnWidth() const;
    int pictureLeft() const;
    // The picture as painted now (drawnWidth() x height()); null when blank.
    QImage picture() const;
    void setColors(const QColor &back, const QColor &line);
    QColor backColor() const { return m_back; }
    QColor lineColor() const { return m_line; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return m_minimum; }

    // The peaks resampled onto `columns` columns: the loudest peak of the
    // stretch a column covers, or the linear blend of its two neighbours
    // when the column is narrower than one peak.
    static QVector<float> resample(const QVector<float> &peaks, int columns);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QSize m_minimum;
    QVector<float> m_peaks;
    int m_mode = 2;
    int m_span = 1;
    QColor m_back = Qt::white;
    QColor m_line = Qt::black;
};

// The record-and-compare panel along the bottom of the letter and phonetic
// charts: the model's waveform (DrawPanel1, on ModelChannel) over the
// learner's (DrawPanel2, on EffectsChannel), the recording gauge sGauge1
// (0…3500 ms; a recording stops by itself above 3500 ms), "朗 读" (sBitBtn1,
// handled by the frame), the recording controls of the shared RecordingPanel
// ("录 音"/"停 止" sBitBtn2, "试 听" sBitBtn3, devices, channels, volume).
//
// The frame calls start() from its start routine and stop() from its
// clean-up; in between the playback hub routes the recorder's and the
// waveform analysis's events of the frame (by its name) to this panel.
class ComparePanel : public QFrame
{
    Q_OBJECT
public:
    static constexpr int MaxRecordingMs = 3500;
    // The shortest time the strip width stands for, in peaks (about 0.5 s):
    // a very short sound is not blown up to the whole width.
    static constexpr int ShortestSpanPeaks = 42;

    // services: the player, the recorder, the playback hub, the skin and the
    // main window whose colours the waveforms take.
    explicit ComparePanel(Services &services, QWidget *parent = nullptr);
    ~ComparePanel() override;

    // A widget placed at the left end of the panel (the phonetic chart's sign).
    void addLeading(QWidget *widget);

    // Fills the device and channel lists and the volume, colours both
    // channels' waveforms and registers with the playback hub as frameName.
    void start(const QString &frameName);
    // Leaves the hub, ends a running recording and silences both channels.
    void stop();
    // Waveform colours from the main window and the skin, for both channels.
    void applyColors();

    // Show routine, first part: the next analysis is the model's, the model
    // channel is stopped and unloaded, both strips are blank.
    void beginModel();
    // Show routine, sound part: puts the stored model recording on the model
    // channel (Temp/Sound.wav, else from memory), plays it at normal speed and starts
    // its waveform analysis.  False when nothing could be played.
    bool playModel(const QByteArray &sound);
    // "朗 读": the last model picture, drawn into the model strip at once.
    void drawModelPicture();
    // Both strips blank.
    void clearStrips();

    // The recording and listen buttons.
    void toggleRecording();
    void listen();
    bool isRecording() const;

    // Hub events.
    void recordingDuration(int ms);
    void recordingFinalized(int result);
    void waveAnalysisStopped(int channel, int peaks);

    bool modelPictureFlag() const { return m_modelPicture; }
    int peakCount() const { return m_peaks; }
    RecordingPanel *recording() const { return m_recording; }
    // The score of the last recording against the model.
    PronunciationResultView *resultView() const { return m_resultView; }

    WaveStrip *m_modelStrip = nullptr;
    WaveStrip *m_learnerStrip = nullptr;
    QProgressBar *m_recordingGauge = nullptr;
    QPushButton *m_replayButton = nullptr;

signals:
    // "朗 读" was pressed.
    void replayClicked();

private:
    void colourChannel(Channel channel);
    void drawPicture(WaveStrip *strip, const QVector<float> &peaks, int mode);
    // One time scale for both strips: the longer of the two pictures spans
    // the strip width (a short sound no less than ShortestSpanPeaks).
    void updateSpan();
    QColor backColor() const;
    QColor lineColor() const;

    Services &m_services;
    SoundPlay &m_player;
    SoundRecorder &m_recorder;
    RecordingPanel *m_recording = nullptr;
    PronunciationResultView *m_resultView = nullptr;
    // The model recording as stored, for scoring the learner against it.
    QByteArray m_modelSound;
    QHBoxLayout *m_layout = nullptr;
    QString m_frameName;
    bool m_modelPicture = false;
    int m_peaks = 0;
    // The peaks of the model as last analysed, for "朗 读".
    QVector<float> m_modelWave;
};

} // namespace vezi

#pragma once

#include <QFrame>
#include <QImage>
#include <QPointer>
#include <QString>

class QHBoxLayout;
class QProgressBar;
class QPushButton;

namespace vezi {

class PronunciationResultView;
class RecordingPanel;
class SoundPlay;
class SoundRecorder;

// A waveform strip of the record-and-compare panel.  It holds the picture
// last drawn onto it (with its left edge) and paints it again on every
// repaint; clear() blanks it.
class WaveStrip : public QWidget
{
    Q_OBJECT
public:
    WaveStrip(const QSize &size, QWidget *parent = nullptr);

    // Draws the picture with its left edge at x = left, top 0.
    void drawPicture(const QImage &picture, int left);
    void clear();
    bool hasPicture() const { return !m_picture.isNull(); }
    const QImage &picture() const { return m_picture; }
    int pictureLeft() const { return m_left; }
    // The colour of the blank strip.
    void setBlankColor(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_picture;
    int m_left = 0;
    QColor m_blank = Qt::white;
};

// The record-and-compare panel along the bottom of the letter and phonetic
// charts: the model's waveform (DrawPanel1, player channel 1) over the
// learner's (DrawPanel2, player channel 2), the recording gauge sGauge1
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
    static constexpr int ModelChannel = 1;
    static constexpr int LearnerChannel = 2;
    static constexpr int MaxRecordingMs = 3500;

    explicit ComparePanel(QWidget *parent = nullptr);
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

    // Show routine, first part: the next analysis is the model's, channel 1
    // is stopped and unloaded, both strips are blank.
    void beginModel();
    // Show routine, sound part: puts the stored model recording on channel 1
    // (Temp/Sound.wav, else from memory), plays it at normal speed and starts
    // its waveform analysis.  False when nothing could be played.
    bool playModel(const QByteArray &sound);
    // "朗 读": the last model picture, drawn into DrawPanel1 at once.
    void drawModelPicture();
    // Both strips blank.
    void clearStrips();

    // sBitBtn2Click and sBitBtn3Click.
    void toggleRecording();
    void listen();
    bool isRecording() const;

    // Hub events.
    void recordingDuration(int ms);
    void recordingFinalized(int result);
    void waveAnalysisStopped(int channel, int peaks);

    bool modelPictureFlag() const { return m_modelPicture; }
    int peakCount() const { return m_peaks; }
    const QImage &waveformPicture() const { return m_picture; }
    RecordingPanel *recording() const { return m_recording; }
    // The score of the last recording against the model.
    PronunciationResultView *resultView() const { return m_resultView; }

    WaveStrip *DrawPanel1 = nullptr;
    WaveStrip *DrawPanel2 = nullptr;
    QProgressBar *sGauge1 = nullptr;
    QPushButton *sBitBtn1 = nullptr;

signals:
    // "朗 读" was pressed.
    void replayClicked();

private:
    void colourChannel(int channel);
    void drawPicture(WaveStrip *strip, const QImage &picture, int peaks);
    QColor backColor() const;
    QColor lineColor() const;

    SoundPlay *m_player = nullptr;
    SoundRecorder *m_recorder = nullptr;
    RecordingPanel *m_recording = nullptr;
    PronunciationResultView *m_resultView = nullptr;
    // The model recording as stored, for scoring the learner against it.
    QByteArray m_modelSound;
    QHBoxLayout *m_layout = nullptr;
    QString m_frameName;
    bool m_modelPicture = false;
    int m_peaks = 0;
    QImage m_picture;
    // The model's own last picture, for "朗 读".
    int m_modelPeaks = 0;
    QImage m_modelImage;
};

} // namespace vezi

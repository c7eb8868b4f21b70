#pragma once

#include <QColor>
#include <QVector>
#include <QWidget>

class QTimer;

namespace vezi {

class SoundRecorder;

// The recorder's spectrum display: bars of the band magnitudes of what the
// recorder captures or plays back, refreshed while it is switched on.
class SpectrumView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int Bands = 32;
    explicit SpectrumView(SoundRecorder *recorder, QWidget *parent = nullptr);

    void setColors(const QColor &back, const QColor &border, const QColor &bar);
    QColor backColor() const { return m_back; }
    QColor borderColor() const { return m_border; }
    QColor barColor() const { return m_bar; }
    // ShowSpectrum: 1 on, 0 off (an empty display).
    void showSpectrum(bool on);
    bool isShowing() const { return m_on; }
    // Reads the recorder now and repaints.
    void refreshSpectrum();
    const QVector<float> &bands() const { return m_bands; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    SoundRecorder *m_recorder;
    QTimer *m_timer;
    QVector<float> m_bands;
    QColor m_back = Qt::white;
    QColor m_border = Qt::gray;
    QColor m_bar = Qt::darkBlue;
    bool m_on = false;
};

} // namespace vezi

/*
 * Draws the recorder's band magnitudes as bars, polled every 50 ms by a timer that runs only while
 * the display is on. Each tick copies the recorder's spectrum while it records or plays the
 * recording back and clears it otherwise, then repaints. paintEvent scales each value, clamped to
 * 0…1, to the height inside the border.
 */
#include "SpectrumView.h"

#include "media/SoundRecorder.h"

#include <QPainter>
#include <QTimer>

namespace vezi {

SpectrumView::SpectrumView(SoundRecorder *recorder, QWidget *parent)
    : QWidget(parent)
    , m_recorder(recorder)
    , m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("SpectrumView"));
    m_timer->setInterval(50);
    connect(m_timer, &QTimer::timeout, this, &SpectrumView::refreshSpectrum);
}

void SpectrumView::setColors(const QColor &back, const QColor &border, const QColor &bar)
{
    m_back = back;
    m_border = border;
    m_bar = bar;
    update();
}

void SpectrumView::showSpectrum(bool on)
{
    m_on = on;
    if (on) {
        m_timer->start();
    } else {
        m_timer->stop();
        // Clearing on switch-off leaves an empty frame instead of the last bars.
        m_bands.clear();
    }
    update();
}

void SpectrumView::refreshSpectrum()
{
    // Bars only while the learner's voice comes in or plays back: after that
    // the last bars would stand still over whatever the lesson plays.
    const int status = m_recorder ? m_recorder->status() : SoundRecorder::Idle;
    if (m_on && (status == SoundRecorder::Recording || status == SoundRecorder::PlayingRecording))
        m_bands = m_recorder->spectrum(Bands);
    else
        m_bands.clear();
    update();
}

void SpectrumView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), m_back);
    p.setPen(m_border);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    if (m_bands.isEmpty())
        return;
    const int n = int(m_bands.size());
    // Example: width 130 with 32 bands gives w = 4, so each bar is 3 pixels wide with a 1-pixel
    // gap. A bar is never narrower than 1 pixel.
    const double w = double(width() - 2) / n;
    for (int i = 0; i < n; ++i) {
        const int h = int(std::clamp(m_bands[i], 0.0f, 1.0f) * (height() - 2));
        p.fillRect(QRectF(1 + i * w, height() - 1 - h, std::max(1.0, w - 1), h), m_bar);
    }
}

} // namespace vezi

#pragma once

#include "ProgramShell.h"
#include "shell/ModuleHost.h"
#include "app/MainWindow.h"
#include "app/ProgramServices.h"
#include "media/SoundPlay.h"
#include "media/SoundRecorder.h"
#include "media/VirtualAudioBackend.h"
#include "core/IniFile.h"
#include "core/Paths.h"
#include "data/UserFolder.h"
#include "pronunciation/ComparePanel.h"
#include "pronunciation/PronunciationChart.h"
#include "shell/BalloonHint.h"
#include "shell/Skin.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFile>
#include <QPushButton>
#include <QtTest>

#include <functional>
#include <memory>

namespace vezi::test {

// The shell with virtual audio and one of the pronunciation charts open.
template<typename Frame>
struct ChartShell : ProgramShell
{
    Frame *frame = nullptr;

    // prepareBackend runs before the module starts (input devices and the like).
    explicit ChartShell(int code, const BackendSetup &prepareBackend = {})
        : ProgramShell(QString(), {}, prepareBackend)
    {
        if (!form)
            return;
        // A window large enough for the chart's fixed size.
        form->resize(1024, 768);
        form->show();
        QCoreApplication::processEvents();
        frame = qobject_cast<Frame *>(form->host().openModule(code));
    }
    ~ChartShell()
    {
        // The window goes before the balloon hint is hidden.
        form.reset();
    }
    SoundPlay &player() const { return services->player(); }
    SoundRecorder &recorder() const { return services->recorder(); }
    // The skin's shadow, the colour the waves are drawn in.
    QColor waveInk() const { return services->skin().colors().shadow; }
    ComparePanel &panel() const { return *frame->comparePanel(); }

    template<typename T = QWidget>
    T *w(const QString &name) const
    {
        auto *c = frame->template findChild<T *>(name);
        if (!c)
            qWarning("no child %s", qPrintable(name));
        return c;
    }
    void click(const QString &name) const { w<QAbstractButton>(name)->click(); }
    void clickCell(int button) const { click(QStringLiteral("sSpeedButton%1").arg(button)); }
    // The client area of the smallest window, the limit on small screens (1010 x 600).
    static constexpr QSize kSmallestClient{1002, 566};
    // Resizes the main window (below its minimum if need be, as a small
    // screen does) and lets its layouts settle.
    void resizeWindow(const QSize &size) const
    {
        form->setMinimumSize(size.boundedTo(form->minimumSize()));
        form->resize(size);
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    // A child's rectangle in frame coordinates.
    QRect inFrame(const QWidget *child) const
    {
        return QRect(child->mapTo(frame, QPoint(0, 0)), child->size());
    }
    QString recordCaption() const { return w<QPushButton>(QStringLiteral("sBitBtn2"))->text(); }

    bool advanceUntil(const std::function<bool()> &done)
    {
        for (int i = 0; i < 400 && !done(); ++i) {
            backend().advanceMs(20);
            QCoreApplication::processEvents();
        }
        return done();
    }
    // Lets the queued player notices (analysis results) arrive.
    void settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    bool playing(int channel) const
    {
        return player().isLoaded(channel) && player().playerStatus(channel) == SoundPlay::Playing;
    }
    QByteArray scratch(const QString &name) const
    {
        QFile f(Paths::writable(QStringLiteral("Temp/") + name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

// The columns of a strip that hold wave ink, as [first, last]; {-1, -1} for none.
inline std::pair<int, int> inkColumns(const QImage &strip, const QColor &ink)
{
    int first = -1;
    int last = -1;
    for (int x = 0; x < strip.width(); ++x) {
        for (int y = 0; y < strip.height(); ++y) {
            if (strip.pixelColor(x, y).rgb() == ink.rgb()) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
        }
    }
    return {first, last};
}

// How wide a picture of `peaks` columns is drawn in a strip `width` wide
// whose width stands for `span` peaks (the longer sound of the two strips,
// at least ComparePanel::ShortestSpanPeaks).
inline int drawnWidth(int peaks, int span, int width)
{
    return qRound(double(peaks) * width / std::max(span, ComparePanel::ShortestSpanPeaks));
}

// The strip as it is on screen.
inline QImage shot(QWidget *strip)
{
    return strip->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace vezi::test

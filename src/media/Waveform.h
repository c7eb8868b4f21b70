#pragma once

#include "media/AudioFormat.h"

#include <QColor>
#include <QImage>
#include <QVector>

namespace vezi {

// Waveform pictures for the record-and-compare strips.  A sound is cut into
// windows of PeakDurationMs (12 ms, so the longest recording of about 3.6 s
// still fits a 320-pixel strip; a 1 s sound is 84 pixels wide) and each
// window's peak becomes one pixel column.
namespace Waveform {

inline constexpr double PeakDurationMs = 12.0;

// Display modes: Absolute draws the peaks at their level (a quiet recording
// stays small); Normalised scales the loudest peak to the full height (used
// for model sounds).  Any other mode value draws like Absolute.
enum Mode { Absolute = 2, Normalised = 4 };

// Peak level (0..1) of every window of a mix-format sound.
QVector<float> peaks(const PcmData &stereo);

// A width x height picture in the back colour with one vertical line per
// peak, from x = 0 to the right, centred on the middle row.  Peaks beyond the
// width are cut off.
QImage render(const QVector<float> &peaks, int mode, int width, int height, const QColor &back,
              const QColor &line);

} // namespace Waveform
} // namespace vezi

#pragma once

#include <QVector>

namespace vezi {

// Band magnitudes of a block of mono samples at 44.1 kHz (FFTW, Hann window).
// The bands are spaced logarithmically from 60 Hz to 16 kHz; each value is
// the band's strongest bin in decibels mapped to 0..1 (-70 dB .. 0 dB full
// scale).  The block length should be a power of two (2048 is typical).
QVector<float> spectrumBands(const QVector<float> &mono, int bands);

} // namespace vezi

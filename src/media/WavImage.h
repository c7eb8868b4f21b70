#pragma once

#include <QByteArray>
#include <QVector>

namespace vezi {

// A complete 16-bit PCM WAV file image of interleaved float samples.
QByteArray encodeWav16(const QVector<float> &interleaved, int sampleRate, int channels);

} // namespace vezi

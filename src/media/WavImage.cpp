/*
 * Builds a complete in-memory WAV. It writes a 44-byte RIFF header with one 16-byte PCM fmt chunk,
 * followed by each float sample clamped, scaled to 16 bits and written little-endian.
 */
#include "media/WavImage.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace vezi {

namespace {

void put32(QByteArray &out, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

void put16(QByteArray &out, quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

} // namespace

QByteArray encodeWav16(const QVector<float> &interleaved, int sampleRate, int channels)
{
    // Two bytes per sample: 1000 samples give dataBytes 2000, a RIFF size of 2036 (everything
    // after its first 8 bytes) and a 2044-byte file.
    const quint32 dataBytes = quint32(interleaved.size()) * 2;
    QByteArray out;
    out.reserve(44 + qsizetype(dataBytes));
    out.append("RIFF", 4);
    put32(out, 36 + dataBytes);
    out.append("WAVE", 4);
    out.append("fmt ", 4);
    put32(out, 16);
    put16(out, 1); // PCM
    put16(out, quint16(channels));
    put32(out, quint32(sampleRate));
    // At 44100 Hz stereo, the byte rate is 176400 and the block align is 4.
    put32(out, quint32(sampleRate * channels * 2));
    put16(out, quint16(channels * 2));
    put16(out, 16);
    out.append("data", 4);
    put32(out, dataBytes);
    for (float s : interleaved) {
        // 0.5 scales to 16383.5, which lrint rounds to even, giving 16384. Input of -1.5 clamps to
        // -32767, so -32768 is never written.
        const qint16 v = qint16(std::lrint(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
        put16(out, quint16(v));
    }
    return out;
}

} // namespace vezi

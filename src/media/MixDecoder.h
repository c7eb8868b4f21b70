#pragma once

#include "media/AudioFormat.h"

#include <QByteArray>
#include <QString>

namespace vezi {

// Decodes a whole sound into mix format (float stereo 44.1 kHz): other rates
// are resampled, mono is copied to both channels, further channels dropped.
// A missing, empty or undecodable sound gives nullptr and the reason.
namespace MixDecoder {

SharedPcm decodeFile(const QString &path, QString *error = nullptr);
SharedPcm decodeMemory(const QByteArray &data, QString *error = nullptr);

// Converts interleaved samples of any rate and channel count to mix format.
PcmData toMixFormat(const PcmData &interleaved, int sampleRate, int channels);

} // namespace MixDecoder
} // namespace vezi

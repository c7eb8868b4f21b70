/*
 * Decodes a whole sound, from a file path or from bytes, into shared samples in mix format. Both
 * entry points open an AudioFileReader and pass it to decodeOpened. decodeOpened reads everything
 * as float, converts it with toMixFormat and wraps the result in a shared const buffer. Any
 * failure gives nullptr and, when asked for, the reason in *error.
 */
#include "media/MixDecoder.h"

#include "media/AudioFileReader.h"
#include "media/Resampler.h"

namespace vezi::MixDecoder {

namespace {

SharedPcm decodeOpened(AudioFileReader &reader, QString *error)
{
    const PcmData raw = reader.readAllFloat();
    // A read error counts only when nothing was read; samples read before the error are still
    // decoded.
    if (reader.lastError() != AudioNoError && raw.isEmpty()) {
        if (error)
            *error = reader.errorString();
        return nullptr;
    }
    PcmData mixed = toMixFormat(raw, reader.sampleRate(), reader.channels());
    // Catches a sound that yields no whole frame even though the reader reported no error.
    if (mixed.isEmpty()) {
        if (error)
            *error = QStringLiteral("the sound holds no samples");
        return nullptr;
    }
    return std::make_shared<const PcmData>(std::move(mixed));
}

} // namespace

SharedPcm decodeFile(const QString &path, QString *error)
{
    AudioFileReader reader;
    if (!reader.open(path)) {
        if (error)
            *error = reader.errorString();
        return nullptr;
    }
    return decodeOpened(reader, error);
}

SharedPcm decodeMemory(const QByteArray &data, QString *error)
{
    AudioFileReader reader;
    if (!reader.openMemory(data)) {
        if (error)
            *error = reader.errorString();
        return nullptr;
    }
    return decodeOpened(reader, error);
}

PcmData toMixFormat(const PcmData &interleaved, int sampleRate, int channels)
{
    if (channels <= 0 || sampleRate <= 0)
        return {};
    // A trailing partial frame is dropped: 7 samples in 2 channels give 3 frames, so the copy is
    // cut to 6 samples.
    const qint64 frames = interleaved.size() / channels;
    PcmData stereo;
    if (channels == MixFormat::Channels) {
        stereo = interleaved;
        stereo.resize(frames * 2);
    } else {
        stereo.resize(frames * 2);
        for (qint64 f = 0; f < frames; ++f) {
            const float *src = interleaved.constData() + f * channels;
            stereo[f * 2] = src[0];
            stereo[f * 2 + 1] = channels > 1 ? src[1] : src[0];
        }
    }
    if (sampleRate == MixFormat::SampleRate)
        return stereo;
    return Resampler::convert(stereo, MixFormat::Channels, sampleRate, MixFormat::SampleRate);
}

} // namespace vezi::MixDecoder

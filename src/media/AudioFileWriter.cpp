/*
 * Encodes blocks of interleaved samples into an MP3 written through a QSaveFile. Each
 * writeSamples() call turns its input into float, maps it to the output channel count, resamples
 * it through a Resampler created when the input rate differs, and passes the frames to the
 * Mp3Encoder, whose bytes go to the file. close() flushes the resampler and the encoder, writes
 * the encoder's info frame over the start of the file, and then commits. Failures go through
 * cancel(), which discards the file, the encoder state and the resampler, while fail() keeps the
 * error code and text and returns false.
 */
#include "media/AudioFileWriter.h"

#include "media/Resampler.h"

#include <QSaveFile>

#include <algorithm>

namespace vezi {

namespace {

// Maps interleaved samples from one channel count to another (1 or 2 out).
QVector<float> remapChannels(const float *in, qint64 frames, int inChannels, int outChannels)
{
    // Mono output averages every input channel (stereo 0.2 and 0.6 give 0.4); stereo output takes
    // the first two channels, copies a mono input to both, and drops any further channels.
    QVector<float> out(frames * outChannels);
    for (qint64 f = 0; f < frames; ++f) {
        const float *src = in + f * inChannels;
        if (outChannels == 1) {
            float sum = 0;
            for (int c = 0; c < inChannels; ++c)
                sum += src[c];
            out[f] = sum / float(inChannels);
        } else {
            const float left = src[0];
            const float right = inChannels > 1 ? src[1] : src[0];
            out[f * 2] = left;
            out[f * 2 + 1] = right;
        }
    }
    return out;
}

} // namespace

AudioFileWriter::AudioFileWriter() = default;

AudioFileWriter::~AudioFileWriter()
{
    // Destroying an unclosed writer discards the temporary file.
    cancel();
}

void AudioFileWriter::setOutputFormat(int sampleRate, int bitrateKbps, int channels)
{
    m_format = Mp3Format{sampleRate, bitrateKbps, channels};
}

bool AudioFileWriter::setInputFormat(int sampleRate, int channels)
{
    if (sampleRate <= 0 || channels <= 0)
        return fail(AudioBadFormat, QStringLiteral("unsupported input format: %1 Hz, %2 channels")
                                        .arg(sampleRate)
                                        .arg(channels));
    // An unchanged format returns early, so the resampler keeps the samples it still holds.
    if (sampleRate == m_inputRate && channels == m_inputChannels)
        return true;
    // What the old resampler holds belongs to the samples written before.
    if (isOpen() && !flushResampler())
        return false;
    m_inputRate = sampleRate;
    m_inputChannels = channels;
    return true;
}

bool AudioFileWriter::create(const QString &path)
{
    // Any file still being written is dropped, and the error and frame count start fresh for the
    // new file.
    cancel();
    m_error = AudioNoError;
    m_errorText.clear();
    m_framesWritten = 0;
    if (!m_encoder.start(m_format))
        return fail(AudioBadFormat, m_encoder.errorString());
    m_file = std::make_unique<QSaveFile>(path);
    if (!m_file->open(QIODevice::WriteOnly)) {
        const QString why = m_file->errorString();
        m_file.reset();
        // The encoder was started before the file failed to open, so it has to be finished here.
        m_encoder.finish(nullptr);
        return fail(AudioWriteFailed, QStringLiteral("cannot create %1: %2").arg(path, why));
    }
    return true;
}

bool AudioFileWriter::isOpen() const
{
    return m_file != nullptr;
}

bool AudioFileWriter::writeSamples(const QVector<float> &samples)
{
    return writeSamples(samples.constData(), samples.size());
}

bool AudioFileWriter::writeSamples(const QVector<qint16> &samples)
{
    QVector<float> f(samples.size());
    std::transform(samples.cbegin(), samples.cend(), f.begin(),
                   [](qint16 s) { return float(s) / 32768.0f; });
    return writeSamples(f);
}

bool AudioFileWriter::writeSamples(const float *samples, qint64 count)
{
    if (!isOpen())
        return fail(AudioNotOpen, QStringLiteral("no output file is open"));
    // Samples are rounded down to whole input frames; an incomplete trailing frame is dropped.
    const qint64 frames = count / m_inputChannels;
    if (frames <= 0)
        return true;
    QVector<float> mapped = remapChannels(samples, frames, m_inputChannels, m_format.channels);
    if (m_inputRate != m_format.sampleRate) {
        // The resampler is created when first needed and again whenever the input rate no longer
        // matches it; setInputFormat() has already flushed the old one while a file is open.
        if (!m_resampler || m_resampler->inputRate() != m_inputRate) {
            m_resampler = std::make_unique<Resampler>(m_inputRate, m_format.sampleRate,
                                                      m_format.channels);
            if (!m_resampler->isValid())
                return fail(AudioBadFormat,
                            QStringLiteral("cannot convert %1 Hz to %2 Hz")
                                .arg(m_inputRate)
                                .arg(m_format.sampleRate));
        }
        // The resampler holds samples back, so it may return more or fewer frames than it was
        // given.
        mapped = m_resampler->process(mapped.constData(), frames);
    }
    return encodeOutput(mapped);
}

bool AudioFileWriter::flushResampler()
{
    if (!m_resampler)
        return true;
    const QVector<float> tail = m_resampler->flush();
    m_resampler.reset();
    return encodeOutput(tail);
}

bool AudioFileWriter::encodeOutput(const QVector<float> &outputFrames)
{
    const qint64 frames = outputFrames.size() / m_format.channels;
    if (frames <= 0)
        return true;
    const QByteArray bytes = m_encoder.encode(outputFrames.constData(), frames);
    // The encoder reports failure through a non-empty errorString() rather than through its return
    // value.
    if (!m_encoder.errorString().isEmpty())
        return fail(AudioWriteFailed, m_encoder.errorString());
    // Counts frames at the output rate, after resampling.
    m_framesWritten += frames;
    return writeBytes(bytes);
}

bool AudioFileWriter::writeBytes(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return true;
    if (m_file->write(bytes) != bytes.size())
        return fail(AudioWriteFailed,
                    QStringLiteral("cannot write %1: %2").arg(m_file->fileName(), m_file->errorString()));
    return true;
}

bool AudioFileWriter::close()
{
    if (!isOpen())
        return fail(AudioNotOpen, QStringLiteral("no output file is open"));
    if (m_error != AudioNoError) {
        // An earlier block failed: the file would be incomplete.
        const int code = m_error;
        const QString text = m_errorText;
        cancel();
        return fail(code, text);
    }
    if (!flushResampler()) {
        cancel();
        return false;
    }
    QByteArray info;
    // finish() returns the encoder's remaining bytes and fills info with the final header frame.
    const QByteArray tail = m_encoder.finish(&info);
    if (!writeBytes(tail)) {
        cancel();
        return false;
    }
    // Put the final "Info" frame over the placeholder LAME wrote first.
    if (!info.isEmpty() && m_file->size() >= info.size()) {
        if (!m_file->seek(0) || m_file->write(info) != info.size()) {
            const QString why = m_file->errorString();
            cancel();
            return fail(AudioWriteFailed, why);
        }
    }
    const QString name = m_file->fileName();
    // commit() moves the temporary file onto its name; on failure QSaveFile leaves no file behind.
    if (!m_file->commit()) {
        const QString why = m_file->errorString();
        m_file.reset();
        return fail(AudioWriteFailed, QStringLiteral("cannot save %1: %2").arg(name, why));
    }
    m_file.reset();
    return true;
}

void AudioFileWriter::cancel()
{
    if (m_file) {
        m_file->cancelWriting();
        m_file.reset();
    }
    // The encoder is finished only if it was started, so cancelling twice does not finish it
    // twice.
    if (m_encoder.isStarted())
        m_encoder.finish(nullptr);
    m_resampler.reset();
}

bool AudioFileWriter::fail(int code, const QString &text)
{
    m_error = code;
    m_errorText = text;
    return false;
}

} // namespace vezi

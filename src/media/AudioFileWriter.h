#pragma once

#include "media/AudioFormat.h"
#include "media/Mp3Encoder.h"

#include <QString>
#include <QVector>

#include <memory>

class QSaveFile;

namespace vezi {

class Resampler;

// Writes an MP3 file.  The output format (setOutputFormat, default 44100 Hz,
// 128 kbit/s, stereo) is fixed at create(); the input format (setInputFormat,
// default the same rate and channel count) may change between blocks, so
// sounds of different rates can be appended to one file: input of another
// rate is resampled, mono input is copied to both channels, stereo input is
// mixed down for a mono file.  The file is written under a temporary name and
// takes its real name only when close() succeeds; a writer destroyed or
// cancelled before that leaves no file behind.
class AudioFileWriter
{
public:
    AudioFileWriter();
    ~AudioFileWriter();
    AudioFileWriter(const AudioFileWriter &) = delete;
    AudioFileWriter &operator=(const AudioFileWriter &) = delete;

    void setOutputFormat(int sampleRate, int bitrateKbps, int channels);
    Mp3Format outputFormat() const { return m_format; }
    // Format of the samples the next writeSamples() calls pass.
    bool setInputFormat(int sampleRate, int channels);

    bool create(const QString &path);
    bool isOpen() const;
    // Interleaved samples in the input format; int16 full scale is 32768.
    bool writeSamples(const QVector<float> &samples);
    bool writeSamples(const QVector<qint16> &samples);
    bool writeSamples(const float *samples, qint64 count);
    // Completes the file and gives it its name.
    bool close();
    // Drops the file being written.
    void cancel();

    // Frames written so far, counted at the output rate.
    qint64 framesWritten() const { return m_framesWritten; }
    int lastError() const { return m_error; }
    QString errorString() const { return m_errorText; }

private:
    bool fail(int code, const QString &text);
    bool encodeOutput(const QVector<float> &outputFrames);
    bool flushResampler();
    bool writeBytes(const QByteArray &bytes);

    Mp3Format m_format;
    int m_inputRate = 44100;
    int m_inputChannels = 2;
    std::unique_ptr<QSaveFile> m_file;
    Mp3Encoder m_encoder;
    std::unique_ptr<Resampler> m_resampler;
    qint64 m_framesWritten = 0;
    int m_error = AudioNoError;
    QString m_errorText;
};

} // namespace vezi

#pragma once

#include "media/AudioFormat.h"

#include <QByteArray>
#include <QString>
#include <QVector>

#include <memory>

namespace vezi {

// Reads a sound file block by block in its own rate and channel count.
// WAV, OGG, FLAC (and what else libsndfile knows) go through libsndfile,
// MP3 through libmpg123; the kind is told by the content, not the name.
// Files are read into memory first, so a file can be replaced on disk while
// it is being read.
class AudioFileReader
{
public:
    AudioFileReader();
    ~AudioFileReader();
    AudioFileReader(const AudioFileReader &) = delete;
    AudioFileReader &operator=(const AudioFileReader &) = delete;

    bool open(const QString &path);
    bool openMemory(const QByteArray &data);
    void close();
    bool isOpen() const;

    int sampleRate() const;
    int channels() const;
    // Length in frames (samples per channel) and in milliseconds; 0 when closed.
    qint64 frames() const;
    qint64 durationMs() const;
    // Bit rate of a compressed file in kbit/s; 0 for uncompressed or unknown.
    int bitrateKbps() const;

    // Up to maxSamples interleaved samples (rounded down to whole frames),
    // empty at the end of the file or on error.
    QVector<float> readFloat(qint64 maxSamples);
    QVector<qint16> readInt16(qint64 maxSamples);
    // Everything from the current position to the end.
    QVector<float> readAllFloat();

    int lastError() const { return m_error; }
    QString errorString() const { return m_errorText; }

    class Decoder;

private:
    void setError(int code, const QString &text);

    std::unique_ptr<Decoder> m_decoder;
    int m_error = AudioNoError;
    QString m_errorText;
};

} // namespace vezi

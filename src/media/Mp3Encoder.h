#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

struct lame_global_struct;

namespace vezi {

// Output format of an MP3: sample rate in Hz, constant bit rate in kbit/s,
// channel count (1 or 2).
struct Mp3Format
{
    int sampleRate = 44100;
    int bitrateKbps = 128;
    int channels = 2;
};

// Constant-bit-rate MP3 encoding with LAME, in memory.  The input is
// interleaved float at the output's own rate and channel count.  The first
// frame of the stream is an "Info" frame; finish() returns the final frame to
// put in its place (so decoders know the exact length and skip the encoder
// delay).
class Mp3Encoder
{
public:
    Mp3Encoder();
    ~Mp3Encoder();
    Mp3Encoder(const Mp3Encoder &) = delete;
    Mp3Encoder &operator=(const Mp3Encoder &) = delete;

    bool start(const Mp3Format &format);
    bool isStarted() const { return m_lame != nullptr; }
    const Mp3Format &format() const { return m_format; }
    QString errorString() const { return m_error; }

    // Returns the MP3 bytes ready so far (may be empty).
    QByteArray encode(const float *interleaved, qint64 frames);
    // Flushes the encoder: the last MP3 bytes.  infoFrame receives the frame
    // that replaces the first frame of the stream.
    QByteArray finish(QByteArray *infoFrame);

private:
    void reset();

    lame_global_struct *m_lame = nullptr;
    Mp3Format m_format;
    QString m_error;
    QVector<float> m_left;
    QVector<float> m_right;
};

// Encodes interleaved samples into a complete MP3 image at the input's own
// rate and channel count (for instance mono 22050 Hz speech), constant bit
// rate.  Empty on failure or for empty input.
QByteArray encodeMp3(const QVector<float> &pcm, int sampleRate, int channels, int bitrateKbps);
QByteArray encodeMp3(const QVector<qint16> &pcm, int sampleRate, int channels, int bitrateKbps);

} // namespace vezi

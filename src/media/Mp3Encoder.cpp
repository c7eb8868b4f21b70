/*
 * Wraps a LAME handle for constant-bit-rate MP3 encoding in memory. start() checks and applies the
 * format, and encode() turns blocks of interleaved float into MP3 bytes. finish() flushes the last
 * frames, fetches the Info frame and closes the handle, so another stream needs a new start().
 * encodeMp3 runs this sequence once and writes the Info frame over the placeholder at the head of
 * the stream.
 */
#include "media/Mp3Encoder.h"

#include <lame/lame.h>

#include <algorithm>

namespace vezi {

Mp3Encoder::Mp3Encoder() = default;

Mp3Encoder::~Mp3Encoder()
{
    reset();
}

void Mp3Encoder::reset()
{
    if (m_lame)
        lame_close(m_lame);
    m_lame = nullptr;
}

bool Mp3Encoder::start(const Mp3Format &format)
{
    // Starting again drops any stream in progress without flushing it.
    reset();
    m_error.clear();
    if (format.channels < 1 || format.channels > 2 || format.sampleRate <= 0
        || format.bitrateKbps <= 0) {
        m_error = QStringLiteral("unsupported MP3 format: %1 Hz, %2 kbit/s, %3 channels")
                      .arg(format.sampleRate)
                      .arg(format.bitrateKbps)
                      .arg(format.channels);
        return false;
    }
    m_lame = lame_init();
    if (!m_lame) {
        m_error = QStringLiteral("the MP3 encoder could not be created");
        return false;
    }
    lame_set_in_samplerate(m_lame, format.sampleRate);
    lame_set_out_samplerate(m_lame, format.sampleRate);
    lame_set_num_channels(m_lame, format.channels);
    lame_set_mode(m_lame, format.channels == 1 ? MONO : JOINT_STEREO);
    lame_set_VBR(m_lame, vbr_off);
    lame_set_brate(m_lame, format.bitrateKbps);
    lame_set_quality(m_lame, 5);
    // Reserves the stream's first frame for the Info tag that finish() hands back; no ID3 tag is
    // added.
    lame_set_bWriteVbrTag(m_lame, 1);
    lame_set_write_id3tag_automatic(m_lame, 0);
    // If LAME settles on a different rate or bit rate than the one asked for, the format is
    // refused rather than quietly changed.
    if (lame_init_params(m_lame) < 0
        || lame_get_out_samplerate(m_lame) != format.sampleRate
        || lame_get_brate(m_lame) != format.bitrateKbps) {
        m_error = QStringLiteral("the MP3 encoder refuses %1 Hz at %2 kbit/s")
                      .arg(format.sampleRate)
                      .arg(format.bitrateKbps);
        reset();
        return false;
    }
    m_format = format;
    return true;
}

QByteArray Mp3Encoder::encode(const float *interleaved, qint64 frames)
{
    QByteArray out;
    if (!m_lame || frames <= 0)
        return out;
    // LAME takes at most INT_MAX samples per call; keep blocks moderate.
    constexpr qint64 Block = 65536;
    // 150000 frames go in blocks of 65536, 65536 and 18928.
    for (qint64 done = 0; done < frames; done += Block) {
        const int n = int(std::min(Block, frames - done));
        const float *src = interleaved + done * m_format.channels;
        // Worst-case room for a block: 65536 frames give 1.25 × 65536 + 7200 = 89120 bytes.
        QByteArray buffer(int(1.25 * n + 7200), Qt::Uninitialized);
        int written = 0;
        if (m_format.channels == 2) {
            written = lame_encode_buffer_interleaved_ieee_float(
                m_lame, src, n, reinterpret_cast<unsigned char *>(buffer.data()),
                int(buffer.size()));
        } else {
            // Mono passes the same buffer as both inputs.
            written = lame_encode_buffer_ieee_float(
                m_lame, src, src, n, reinterpret_cast<unsigned char *>(buffer.data()),
                int(buffer.size()));
        }
        if (written < 0) {
            m_error = QStringLiteral("MP3 encoding failed (%1)").arg(written);
            // Returns the bytes of the blocks before the failing one; errorString() holds LAME's
            // code.
            return out;
        }
        out.append(buffer.constData(), written);
    }
    return out;
}

QByteArray Mp3Encoder::finish(QByteArray *infoFrame)
{
    QByteArray out;
    if (!m_lame)
        return out;
    QByteArray buffer(7200, Qt::Uninitialized);
    const int written = lame_encode_flush(m_lame, reinterpret_cast<unsigned char *>(buffer.data()),
                                          int(buffer.size()));
    if (written > 0)
        out.append(buffer.constData(), written);
    if (infoFrame) {
        infoFrame->clear();
        unsigned char tag[2880];
        const size_t size = lame_get_lametag_frame(m_lame, tag, sizeof tag);
        // A size of zero means no tag; the frame is kept only if it fit the buffer.
        if (size > 0 && size <= sizeof tag)
            *infoFrame = QByteArray(reinterpret_cast<const char *>(tag), qsizetype(size));
    }
    reset();
    return out;
}

QByteArray encodeMp3(const QVector<float> &pcm, int sampleRate, int channels, int bitrateKbps)
{
    if (pcm.isEmpty() || channels < 1)
        return {};
    Mp3Encoder encoder;
    if (!encoder.start(Mp3Format{sampleRate, bitrateKbps, channels}))
        return {};
    QByteArray mp3 = encoder.encode(pcm.constData(), pcm.size() / channels);
    QByteArray info;
    mp3 += encoder.finish(&info);
    // The Info frame overwrites the first info.size() bytes, which is the placeholder frame
    // reserved by start(). A stream shorter than the frame stays unchanged.
    if (!info.isEmpty() && info.size() <= mp3.size())
        mp3.replace(0, info.size(), info);
    return mp3;
}

QByteArray encodeMp3(const QVector<qint16> &pcm, int sampleRate, int channels, int bitrateKbps)
{
    QVector<float> f(pcm.size());
    // Scales by 1/32768: -32768 becomes -1.0 and 16384 becomes 0.5.
    std::transform(pcm.cbegin(), pcm.cend(), f.begin(), [](qint16 s) { return float(s) / 32768.0f; });
    return encodeMp3(f, sampleRate, channels, bitrateKbps);
}

} // namespace vezi

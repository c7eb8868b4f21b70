/*
 * Decodes a whole sound file held in memory through one of two decoders behind
 * AudioFileReader::Decoder, one over libsndfile and one over libmpg123. Each decoder owns a copy
 * of the bytes and feeds its library through read and seek callbacks over its own position. open()
 * reads the file whole and passes it to openMemory(), which checks the first bytes to choose which
 * decoder to try first. The reader then forwards format queries to the decoder and pulls
 * interleaved float frames through readFloat(), on which readInt16() and readAllFloat() are built.
 * Failures are recorded as a code and a text for lastError() and errorString().
 */
#include "media/AudioFileReader.h"

#include <QFile>

#include <mpg123.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

namespace vezi {

// One decoding library behind the reader.
class AudioFileReader::Decoder
{
public:
    virtual ~Decoder() = default;
    virtual int sampleRate() const = 0;
    virtual int channels() const = 0;
    virtual qint64 frames() const = 0;
    // Decoders without a known bit rate keep this 0, as the libsndfile one does.
    virtual int bitrateKbps() const { return 0; }
    // Reads up to `frames` frames into out; returns frames read, 0 at the end,
    // -1 on a decoding error.
    virtual qint64 read(float *out, qint64 frames) = 0;
};

namespace {

// --- libsndfile over a memory buffer -------------------------------------

class SndfileDecoder final : public AudioFileReader::Decoder
{
public:
    // The callbacks read from this buffer, so it must live as long as the open SNDFILE handle,
    // which the destructor closes.
    explicit SndfileDecoder(QByteArray data) : m_data(std::move(data)) {}
    ~SndfileDecoder() override
    {
        if (m_file)
            sf_close(m_file);
    }

    bool open()
    {
        // These lambdas capture nothing, so they convert to the plain function pointers libsndfile
        // expects; they reach the decoder through the `this` passed to sf_open_virtual.
        m_io.get_filelen = [](void *self) -> sf_count_t {
            return static_cast<SndfileDecoder *>(self)->m_data.size();
        };
        m_io.seek = [](sf_count_t offset, int whence, void *self) -> sf_count_t {
            auto *d = static_cast<SndfileDecoder *>(self);
            sf_count_t base = 0;
            if (whence == SEEK_CUR)
                base = d->m_pos;
            else if (whence == SEEK_END)
                base = d->m_data.size();
            // A seek out of range is clamped, not refused: with 100 bytes and the position at 90,
            // SEEK_CUR +20 lands on 100.
            d->m_pos = std::clamp<sf_count_t>(base + offset, 0, d->m_data.size());
            return d->m_pos;
        };
        m_io.read = [](void *ptr, sf_count_t count, void *self) -> sf_count_t {
            auto *d = static_cast<SndfileDecoder *>(self);
            // Copies at most what is left, so a read at the end returns 0.
            const sf_count_t n = std::min<sf_count_t>(count, d->m_data.size() - d->m_pos);
            if (n <= 0)
                return 0;
            std::memcpy(ptr, d->m_data.constData() + d->m_pos, size_t(n));
            d->m_pos += n;
            return n;
        };
        // Writing always reports 0 bytes, since the stream is opened only for reading.
        m_io.write = [](const void *, sf_count_t, void *) -> sf_count_t { return 0; };
        m_io.tell = [](void *self) -> sf_count_t {
            return static_cast<SndfileDecoder *>(self)->m_pos;
        };
        // For reading, libsndfile expects a zeroed SF_INFO and fills it in itself.
        std::memset(&m_info, 0, sizeof m_info);
        m_file = sf_open_virtual(&m_io, SFM_READ, &m_info, this);
        // Positive channels and rate are required because durationMs() divides by the rate and
        // readFloat() divides by the channel count.
        return m_file && m_info.channels > 0 && m_info.samplerate > 0;
    }

    int sampleRate() const override { return m_info.samplerate; }
    int channels() const override { return m_info.channels; }
    qint64 frames() const override { return m_info.frames; }
    qint64 read(float *out, qint64 frames) override
    {
        const sf_count_t n = sf_readf_float(m_file, out, frames);
        // sf_readf_float returns 0 both at the end and on an error, so sf_error decides which one
        // it was.
        if (n == 0 && sf_error(m_file) != SF_ERR_NO_ERROR)
            return -1;
        return n;
    }

private:
    QByteArray m_data;
    sf_count_t m_pos = 0;
    SF_VIRTUAL_IO m_io{};
    SF_INFO m_info{};
    SNDFILE *m_file = nullptr;
};

// --- libmpg123 over a memory buffer --------------------------------------

class Mpg123Decoder final : public AudioFileReader::Decoder
{
public:
    explicit Mpg123Decoder(QByteArray data) : m_data(std::move(data)) {}
    ~Mpg123Decoder() override
    {
        if (m_handle) {
            mpg123_close(m_handle);
            mpg123_delete(m_handle);
        }
    }

    bool open()
    {
        static std::once_flag once;
        // call_once runs the library's global set-up only once per process, even if several
        // threads open decoders at the same time.
        std::call_once(once, [] { mpg123_init(); });
        int error = MPG123_OK;
        m_handle = mpg123_new(nullptr, &error);
        if (!m_handle)
            return false;
        // QUIET keeps the library from printing messages; GAPLESS trims encoder delay and padding,
        // so the reported length matches the audible samples.
        mpg123_param(m_handle, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS, 0);
        // Float output in the stream's own rate and channel count.
        mpg123_format_none(m_handle);
        const long *rates = nullptr;
        size_t rateCount = 0;
        mpg123_rates(&rates, &rateCount);
        // The format list was emptied above, so this allows only 32-bit float, mono or stereo, at
        // every rate the library knows; the stream is then delivered without rate or channel
        // conversion.
        for (size_t i = 0; i < rateCount; ++i)
            mpg123_format(m_handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
        // The reader callbacks serve bytes from m_data; no cleanup callback is given because the
        // buffer belongs to the decoder.
        if (mpg123_replace_reader_handle(m_handle, &Mpg123Decoder::readCb, &Mpg123Decoder::seekCb,
                                         nullptr) != MPG123_OK)
            return false;
        if (mpg123_open_handle(m_handle, this) != MPG123_OK)
            return false;
        long rate = 0;
        int encoding = 0;
        // Getting the format makes the library read the stream's first frames through readCb.
        if (mpg123_getformat(m_handle, &rate, &m_channels, &encoding) != MPG123_OK)
            return false;
        if (encoding != MPG123_ENC_FLOAT_32 || rate <= 0 || m_channels <= 0)
            return false;
        // read() converts bytes to frames with m_channels, so the channel count must stay fixed
        // for the whole stream.
        m_rate = int(rate);
        // Fix the format so it can no longer change midway.
        mpg123_format_none(m_handle);
        mpg123_format(m_handle, rate, m_channels, MPG123_ENC_FLOAT_32);
        // Scanning the stream lets mpg123_length return an exact sample count instead of an
        // estimate.
        mpg123_scan(m_handle);
        const off_t length = mpg123_length(m_handle);
        m_frames = length > 0 ? qint64(length) : 0;
        mpg123_frameinfo2 info{};
        if (mpg123_info2(m_handle, &info) == MPG123_OK)
            m_bitrate = info.vbr == MPG123_CBR ? info.bitrate : info.abr_rate;
        // A stream whose length is unknown or zero is refused, so openMemory() reports it as
        // undecodable.
        return m_frames > 0;
    }

    int sampleRate() const override { return m_rate; }
    int channels() const override { return m_channels; }
    qint64 frames() const override { return m_frames; }
    int bitrateKbps() const override { return m_bitrate; }

    qint64 read(float *out, qint64 frames) override
    {
        // Bytes for the requested frames, e.g. 1024 stereo frames × 2 × 4 bytes = 8192 bytes.
        const size_t wanted = size_t(frames) * size_t(m_channels) * sizeof(float);
        size_t total = 0;
        // mpg123_read may deliver fewer bytes than asked, so the loop runs until the block is full
        // or the stream ended; once m_done is set, later calls return 0 without calling the
        // library.
        while (total < wanted && !m_done) {
            size_t done = 0;
            const int rc = mpg123_read(m_handle, reinterpret_cast<unsigned char *>(out) + total,
                                       wanted - total, &done);
            total += done;
            if (rc == MPG123_DONE) {
                m_done = true;
            } else if (rc == MPG123_NEW_FORMAT) {
                // The bytes delivered with this code are already counted in total, so reading
                // simply goes on.
                continue;
            } else if (rc != MPG123_OK) {
                // An error with nothing read yet gives -1; after partial data the block is
                // returned and the stream is treated as ended, so later reads return 0.
                if (total == 0)
                    return -1;
                m_done = true;
            }
        }
        // Bytes back to whole frames: 8196 bytes of stereo give 1024 frames, and the incomplete
        // remainder is not counted.
        return qint64(total / (size_t(m_channels) * sizeof(float)));
    }

private:
    static mpg123_ssize_t readCb(void *self, void *buffer, size_t count)
    {
        auto *d = static_cast<Mpg123Decoder *>(self);
        const qint64 n = std::min<qint64>(qint64(count), d->m_data.size() - d->m_pos);
        if (n <= 0)
            return 0;
        std::memcpy(buffer, d->m_data.constData() + d->m_pos, size_t(n));
        d->m_pos += n;
        return mpg123_ssize_t(n);
    }
    static off_t seekCb(void *self, off_t offset, int whence)
    {
        auto *d = static_cast<Mpg123Decoder *>(self);
        qint64 base = 0;
        if (whence == SEEK_CUR)
            base = d->m_pos;
        else if (whence == SEEK_END)
            base = d->m_data.size();
        const qint64 target = base + qint64(offset);
        // Unlike the libsndfile seek, an out-of-range target is refused with -1 and the position
        // stays where it was.
        if (target < 0 || target > d->m_data.size())
            return -1;
        d->m_pos = target;
        return off_t(target);
    }

    QByteArray m_data;
    qint64 m_pos = 0;
    mpg123_handle *m_handle = nullptr;
    int m_rate = 0;
    int m_channels = 0;
    qint64 m_frames = 0;
    int m_bitrate = 0;
    bool m_done = false;
};

bool startsWith(const QByteArray &data, const char *magic)
{
    // Data shorter than the magic string does not match.
    return data.startsWith(QByteArray(magic));
}

// Containers libsndfile recognises by their first bytes.
bool looksLikeSndfileContainer(const QByteArray &data)
{
    return startsWith(data, "RIFF") || startsWith(data, "RIFX") || startsWith(data, "RF64")
        || startsWith(data, "OggS") || startsWith(data, "fLaC") || startsWith(data, "FORM")
        || startsWith(data, ".snd") || startsWith(data, "caff");
}

// An ID3v2 tag or an MPEG audio frame header at the start.
bool looksLikeMpeg(const QByteArray &data)
{
    if (startsWith(data, "ID3"))
        return true;
    // An MPEG frame starts with the 11-bit sync pattern: a first byte of all ones and the top
    // three bits of the second byte set.
    return data.size() >= 2 && uchar(data[0]) == 0xFF && (uchar(data[1]) & 0xE0) == 0xE0;
}

std::unique_ptr<AudioFileReader::Decoder> trySndfile(const QByteArray &data)
{
    // On a failed open the decoder is destroyed here, and its destructor releases whatever the
    // library had opened.
    auto decoder = std::make_unique<SndfileDecoder>(data);
    if (decoder->open())
        return decoder;
    return nullptr;
}

std::unique_ptr<AudioFileReader::Decoder> tryMpg123(const QByteArray &data)
{
    auto decoder = std::make_unique<Mpg123Decoder>(data);
    if (decoder->open())
        return decoder;
    return nullptr;
}

} // namespace

AudioFileReader::AudioFileReader() = default;
AudioFileReader::~AudioFileReader() = default;

bool AudioFileReader::open(const QString &path)
{
    // Closing first means a failed open leaves the reader closed instead of still on the previous
    // file.
    close();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setError(AudioOpenFailed, QStringLiteral("cannot open %1: %2").arg(path, file.errorString()));
        return false;
    }
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        setError(AudioOpenFailed, QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
        return false;
    }
    if (!openMemory(data)) {
        // The path is put in front of openMemory()'s error text; its error code stays as set
        // there.
        m_errorText = QStringLiteral("%1: %2").arg(path, m_errorText);
        return false;
    }
    return true;
}

bool AudioFileReader::openMemory(const QByteArray &data)
{
    close();
    if (data.isEmpty()) {
        setError(AudioUnsupportedFormat, QStringLiteral("no sound data"));
        return false;
    }
    // The likely library first.  MPEG audio goes to libmpg123 only (libsndfile
    // would use it too); anything else gets both chances, since a WAV file
    // may wrap MP3 frames and an MP3 file may start with other junk.
    if (looksLikeMpeg(data) && !looksLikeSndfileContainer(data)) {
        m_decoder = tryMpg123(data);
    } else {
        m_decoder = trySndfile(data);
        if (!m_decoder)
            m_decoder = tryMpg123(data);
    }
    if (!m_decoder) {
        setError(AudioUnsupportedFormat, QStringLiteral("unknown or undecodable sound data"));
        return false;
    }
    // A successful open clears any error left by an earlier call.
    setError(AudioNoError, {});
    return true;
}

void AudioFileReader::close()
{
    m_decoder.reset();
}

bool AudioFileReader::isOpen() const
{
    return m_decoder != nullptr;
}

int AudioFileReader::sampleRate() const
{
    return m_decoder ? m_decoder->sampleRate() : 0;
}

int AudioFileReader::channels() const
{
    return m_decoder ? m_decoder->channels() : 0;
}

qint64 AudioFileReader::frames() const
{
    return m_decoder ? m_decoder->frames() : 0;
}

qint64 AudioFileReader::durationMs() const
{
    // Integer milliseconds, rounded down: 88200 frames at 44100 Hz give 2000 ms. A successful open
    // guarantees a rate above 0.
    return m_decoder ? m_decoder->frames() * 1000 / m_decoder->sampleRate() : 0;
}

int AudioFileReader::bitrateKbps() const
{
    return m_decoder ? m_decoder->bitrateKbps() : 0;
}

QVector<float> AudioFileReader::readFloat(qint64 maxSamples)
{
    QVector<float> out;
    if (!m_decoder) {
        setError(AudioNotOpen, QStringLiteral("no file is open"));
        return out;
    }
    const int ch = m_decoder->channels();
    // maxSamples is rounded down to whole frames: 1001 stereo samples give 500 frames, or 1000
    // samples, and less than one frame returns empty without an error.
    const qint64 frames = maxSamples / ch;
    if (frames <= 0)
        return out;
    out.resize(frames * ch);
    qint64 got = 0;
    // A decoder may return fewer frames than asked, so reading repeats until the block is full or
    // the data ends.
    while (got < frames) {
        const qint64 n = m_decoder->read(out.data() + got * ch, frames - got);
        // On a decoding error the samples already decoded are still returned, and the error is
        // left in lastError().
        if (n < 0) {
            setError(AudioDecodeFailed, QStringLiteral("the sound data broke off while decoding"));
            break;
        }
        if (n == 0)
            break;
        got += n;
    }
    // Shrinks the buffer to what was actually decoded, so a short block at the end is not padded.
    out.resize(got * ch);
    return out;
}

QVector<qint16> AudioFileReader::readInt16(qint64 maxSamples)
{
    const QVector<float> samples = readFloat(maxSamples);
    QVector<qint16> out(samples.size());
    for (qsizetype i = 0; i < samples.size(); ++i) {
        // Clamping keeps out-of-range floats from overflowing qint16; -1 maps to -32767, and 0.5
        // gives lrint(16383.5) = 16384.
        const float v = std::clamp(samples[i], -1.0f, 1.0f);
        out[i] = qint16(std::lrint(v * 32767.0f));
    }
    return out;
}

QVector<float> AudioFileReader::readAllFloat()
{
    QVector<float> all;
    if (!m_decoder) {
        setError(AudioNotOpen, QStringLiteral("no file is open"));
        return all;
    }
    // One second of samples per block, e.g. 44100 × 2 = 88200 for a stereo file at 44.1 kHz.
    const qint64 block = qint64(m_decoder->sampleRate()) * m_decoder->channels();
    // The reported length only sizes the reservation; reading goes on until an empty block, so a
    // decoding error ends the result early, with the error in lastError().
    all.reserve(m_decoder->frames() * m_decoder->channels());
    for (;;) {
        const QVector<float> part = readFloat(block);
        if (part.isEmpty())
            break;
        all += part;
    }
    return all;
}

void AudioFileReader::setError(int code, const QString &text)
{
    m_error = code;
    m_errorText = text;
}

} // namespace vezi

/*
 * Decompresses zstd data under a byte limit and compresses a buffer into one frame. zstdDecompress
 * streams the whole input through one context, checks the limit before appending each output
 * chunk, then drains what the context still holds. Its result counts only when the last frame is
 * complete. zstdCompress sizes its output by the library's worst-case bound and trims it to the
 * bytes written.
 */
#include "Zstd.h"

#include <zstd.h>

#include <memory>

namespace vezi::anki {

bool zstdDecompress(const QByteArray &data, qint64 limit, QByteArray *out)
{
    out->clear();
    if (data.isEmpty())
        return false;
    std::unique_ptr<ZSTD_DCtx, decltype(&ZSTD_freeDCtx)> ctx(ZSTD_createDCtx(), &ZSTD_freeDCtx);
    if (!ctx)
        return false;
    // Frames that state their size are decoded in one go; the others stream.
    const unsigned long long stated = ZSTD_getFrameContentSize(data.constData(), size_t(data.size()));
    if (stated == ZSTD_CONTENTSIZE_ERROR)
        return false;
    // The size the header states is used for reserve only when it is within limit, so a header
    // claiming a huge size cannot force a large allocation.
    if (stated != ZSTD_CONTENTSIZE_UNKNOWN && stated <= (unsigned long long)limit)
        out->reserve(qsizetype(stated));

    ZSTD_inBuffer in{data.constData(), size_t(data.size()), 0};
    QByteArray chunk(qsizetype(ZSTD_DStreamOutSize()), Qt::Uninitialized);
    size_t last = 1;
    while (in.pos < in.size) {
        ZSTD_outBuffer o{chunk.data(), size_t(chunk.size()), 0};
        last = ZSTD_decompressStream(ctx.get(), &o, &in);
        if (ZSTD_isError(last))
            return false;
        // The limit is checked before appending, so out never grows past limit bytes.
        if (out->size() + qint64(o.pos) > limit)
            return false;
        out->append(chunk.constData(), qsizetype(o.pos));
        // Leaves for the flush loop once all input is taken and a call yields no output while the
        // frame is still open.
        if (o.pos == 0 && last != 0 && in.pos >= in.size)
            break;
    }
    // Flush what the decoder still holds for the last frame.
    while (last != 0) {
        ZSTD_outBuffer o{chunk.data(), size_t(chunk.size()), 0};
        last = ZSTD_decompressStream(ctx.get(), &o, &in);
        if (ZSTD_isError(last))
            return false;
        if (o.pos == 0)
            break;
        if (out->size() + qint64(o.pos) > limit)
            return false;
        out->append(chunk.constData(), qsizetype(o.pos));
    }
    // A frame that is still open when the input ends was cut short.
    return last == 0;
}

QByteArray zstdCompress(const QByteArray &data, int level)
{
    QByteArray out(qsizetype(ZSTD_compressBound(size_t(data.size()))), Qt::Uninitialized);
    const size_t n = ZSTD_compress(out.data(), size_t(out.size()), data.constData(), size_t(data.size()), level);
    if (ZSTD_isError(n))
        return {};
    out.truncate(qsizetype(n));
    return out;
}

} // namespace vezi::anki

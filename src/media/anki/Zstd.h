#pragma once

#include <QByteArray>

namespace vezi::anki {

// Decompresses every zstd frame of data.  Returns false for data that is not
// zstd, breaks off, or would grow beyond limit bytes.
bool zstdDecompress(const QByteArray &data, qint64 limit, QByteArray *out);
// One zstd frame of data (the level of the command-line tool's default).
QByteArray zstdCompress(const QByteArray &data, int level = 3);

} // namespace vezi::anki

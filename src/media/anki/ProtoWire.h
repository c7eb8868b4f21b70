#pragma once

#include <QByteArray>

namespace vezi::anki {

// The protobuf wire format, just enough for the few small messages a package
// holds (media list, package version, note type settings).

// A protobuf varint; false when the data ends inside it or it is too long.
inline bool readVarint(const QByteArray &data, qsizetype &pos, quint64 *value)
{
    quint64 v = 0;
    for (int shift = 0; shift < 64; shift += 7) {
        if (pos >= data.size())
            return false;
        const auto byte = quint8(data[pos++]);
        v |= quint64(byte & 0x7f) << shift;
        if (!(byte & 0x80)) {
            *value = v;
            return true;
        }
    }
    return false;
}

// Walks the fields of one protobuf message: fn(field number, wire type,
// varint value, length-delimited bytes).  Groups (wire types 3, 4) are not
// used by the messages we read and count as damage.
template<typename Fn>
inline bool walkMessage(const QByteArray &data, Fn &&fn)
{
    qsizetype pos = 0;
    while (pos < data.size()) {
        quint64 key = 0;
        if (!readVarint(data, pos, &key))
            return false;
        const quint64 field = key >> 3;
        const int wire = int(key & 7);
        if (field == 0)
            return false;
        quint64 value = 0;
        QByteArray bytes;
        switch (wire) {
        case 0:
            if (!readVarint(data, pos, &value))
                return false;
            break;
        case 1:
            if (data.size() - pos < 8)
                return false;
            pos += 8;
            break;
        case 2:
            if (!readVarint(data, pos, &value) || value > quint64(data.size() - pos))
                return false;
            bytes = data.mid(pos, qsizetype(value));
            pos += qsizetype(value);
            break;
        case 5:
            if (data.size() - pos < 4)
                return false;
            pos += 4;
            break;
        default:
            return false;
        }
        if (!fn(field, wire, value, bytes))
            return false;
    }
    return true;
}

} // namespace vezi::anki

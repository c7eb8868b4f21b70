// The Anki package readers on arbitrary bytes (seeds: the package fixtures
// under tests/fixtures/anki).  The first byte chooses what gets the data:
// 0..3 the whole package (zip, layout, zstd, SQLite collection, media),
// 4 the protobuf media list, 5 the JSON media map, 6 zstd, 7 field HTML.
#include "media/anki/AnkiCollection.h"
#include "media/anki/AnkiPackage.h"
#include "media/anki/FieldText.h"
#include "media/anki/Zstd.h"

#include <cstddef>
#include <cstdint>

using namespace vezi::anki;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const int mode = data[0] & 7;
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    try {
        switch (mode) {
        case 4:
            for (const MediaEntry &e : parseMediaEntries(bytes))
                if (e.name.isEmpty() || e.zipName.isEmpty())
                    __builtin_trap();
            break;
        case 5:
            parseLegacyMediaMap(bytes);
            break;
        case 6: {
            QByteArray out;
            if (zstdDecompress(bytes, 1 << 24, &out) && out.size() > (1 << 24))
                __builtin_trap();
            break;
        }
        case 7: {
            const QString html = QString::fromUtf8(bytes);
            (void)fieldPlainText(html);
            (void)soundReferences(html);
            (void)hasCloze(html);
            break;
        }
        default: {
            auto package = AnkiPackage::fromData(bytes);
            const Collection col = readCollection(package->collection());
            int reads = 0;
            for (const Note &note : col.notes)
                for (const QString &field : note.fields) {
                    (void)fieldPlainText(field);
                    for (const QString &name : soundReferences(field)) {
                        QByteArray media;
                        if (reads++ < 16)
                            package->readMedia(name, &media);
                    }
                }
            break;
        }
        }
    } catch (const AnkiError &) {
    }
    return 0;
}

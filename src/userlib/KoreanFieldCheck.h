#pragma once

#include <QString>

namespace vezi {

namespace anki {
struct Collection;
struct NoteType;
}

// How the field taken as Korean reads over the notes of one Anki note type:
// a deck in another language (or the wrong field) shows as notes without any
// Hangul there.  The importer skips those notes; the import dialog warns in
// its preview and asks before importing when they are most of the deck.
struct KoreanFieldCheck
{
    QString field;         // the field's name
    int notes = 0;         // notes of the type
    int withoutHangul = 0; // of those, the ones whose field holds no Hangul (blank ones too)

    bool mostWithout() const { return withoutHangul * 2 > notes; }
    bool noneWith() const { return notes > 0 && withoutHangul == notes; }

    // What the preview says, empty unless most notes lack Hangul.
    QString warning() const;
    // Asked before an import of which most notes would be skipped.
    QString question() const;
};

// field: 0-based, of type; out of range gives an empty check.
KoreanFieldCheck checkKoreanField(const anki::Collection &collection, const anki::NoteType &type, int field);

} // namespace vezi

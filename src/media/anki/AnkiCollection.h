#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vezi::anki {

struct NoteType
{
    qint64 id = 0;
    QString name;
    QStringList fields; // in field order
    bool cloze = false;
    int noteCount = 0;
};

// What Anki knows about how well a card is remembered.  FSRS memory state
// comes from the card's data ("s" stability in days, "d" difficulty 1..10);
// the older scheduler leaves only interval and ease.
struct CardSchedule
{
    int type = 0;      // 0 new, 1 learning, 2 review, 3 relearning
    int queue = 0;     // negative: suspended or buried
    qint64 due = 0;    // review cards: day number from the collection's creation
    int intervalDays = 0;
    int easePermille = 0; // 2500 = 250 %
    int reps = 0;
    int lapses = 0;
    std::optional<double> stability;
    std::optional<double> difficulty;
    qint64 lastReview = 0; // seconds since 1970 of the newest review in the log, 0 if none
    // The card's answers in the review log, oldest first: milliseconds since
    // 1970 and the button pressed (1 again … 4 easy).  Manual reschedules
    // (no button) are left out.
    std::vector<std::pair<qint64, int>> reviews;

    bool isNew() const { return type == 0; }
};

struct Note
{
    qint64 id = 0;
    QString guid;
    qint64 noteTypeId = 0;
    QStringList fields; // raw field HTML
    QString deck;       // full deck name ("A::B::C") of the note's first card
    std::optional<CardSchedule> schedule; // of the first card (lowest template)
};

// The notes, note types and decks of a collection, read from either schema:
// schema 11 keeps note types and decks as JSON in the "col" row, schema 15
// and later in the "notetypes", "fields" and "decks" tables.
struct Collection
{
    qint64 createdSecs = 0; // col.crt: day 0 of the review due numbers
    std::vector<NoteType> noteTypes;
    std::vector<Note> notes;

    const NoteType *noteType(qint64 id) const;
};

// Reads a collection from the bytes of its SQLite file.  Throws AnkiError for
// a file that is not a collection.
Collection readCollection(const QByteArray &sqliteFile);

} // namespace vezi::anki

#pragma once

#include "AnkiCollection.h"
#include "data/LessonData.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace vezi {
class Database;
class IniFile;
}

namespace vezi::anki {

class AnkiPackage;

// Which field (0-based, of the chosen note type) holds which part; -1 none.
struct FieldMapping
{
    int korean = -1;
    int meaning = -1;
    int partOfSpeech = -1;
    int sound = -1;
};

// A first guess from the field names and the first notes' contents: a field
// holding [sound:…] is the sound, Hangul the Korean, Han characters the
// meaning; names such as "Korean"/"韩语", "Meaning"/"释义", "POS"/"词性" win.
FieldMapping guessMapping(const Collection &collection, const NoteType &type);

// The last part of a deck name ("韩语::TOPIK::第1课" → "第1课").
QString deckUnitName(const QString &deck);

struct AnkiImportRequest
{
    qint64 noteType = 0;
    FieldMapping fields;
    // The unit for every note; empty: each note goes to the unit named after
    // the last part of its deck.
    QString unit;
    // The full name of one group to fill; empty: numbered groups of groupSize.
    QString group;
    int groupSize = 15;
};

// One note ready for the library.
struct ImportItem
{
    QString unit;
    QString text;
    QString meaning;
    QString partOfSpeech;
    QByteArray sound; // MP3, empty: the speech engine reads the item
    QString guid;
    std::optional<CardSchedule> schedule;
};

struct AnkiImportReport
{
    int notes = 0;            // notes of the chosen type
    int written = 0;          // entries written and committed
    int groupsCreated = 0;
    int unitsCreated = 0;
    int withSound = 0;        // entries that carry a recording
    int soundsConverted = 0;  // of those, converted from OGG/WAV/FLAC to MP3
    int soundsUnreadable = 0; // recordings in a format we cannot read
    int soundsMissing = 0;    // [sound:] names the package does not hold
    int skippedCloze = 0;
    int skippedEmpty = 0;     // no Korean text
    int skippedNoHangul = 0;  // text in the Korean field, but no Hangul in it
    int withImages = 0;       // notes whose pictures were left out
    int scheduled = 0;        // notes that carry a review state
    int historiesReplayed = 0; // of those written, the ones whose answers now feed our schedule
    bool stopped = false;
};

// Takes the notes of one note type of a package into the learner's library.
// Everything is read, converted and checked first; only then are the entries
// written, in batches that commit whole (with the units and groups they
// create), so a broken package leaves the library as it was.
class AnkiImporter
{
public:
    static constexpr int batchSize = 500;
    // Called while preparing and while writing; return false to stop.  A stop
    // before writing keeps nothing; a stop while writing keeps the batches done.
    using Progress = std::function<bool(int done, int total)>;

    AnkiImporter(AnkiPackage &package, const Collection &collection);
    void setProgress(Progress progress) { m_progress = std::move(progress); }

    // Throws AnkiError for an unusable request or package.
    std::vector<ImportItem> prepare(const AnkiImportRequest &request, AnkiImportReport *report);
    // Throws DbError when the database fails; batches finished before stay.
    // The texts are enciphered with the field keys of the settings.
    void write(const IniFile &settings, Database &db, ItemKind kind, const std::vector<ImportItem> &items,
               const AnkiImportRequest &request, AnkiImportReport *report);

private:
    QByteArray recording(const QString &name, AnkiImportReport *report);

    AnkiPackage &m_package;
    const Collection &m_collection;
    Progress m_progress;
    QHash<QString, QByteArray> m_converted;
};

// Whether the bytes are MPEG audio (an ID3 tag or a frame header first).
bool looksLikeMp3(const QByteArray &data);

} // namespace vezi::anki

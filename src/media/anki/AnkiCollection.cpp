/*
 * Reads an Anki collection, given as raw SQLite bytes, into a Collection: note types with ordered
 * field names, notes, each note's deck and schedule taken from its first card, and each card's
 * review answers. The bytes go to a temporary file opened through Connection, which registers the
 * "unicase" collation and turns every SQLite failure into AnkiError. Configuration comes from the
 * notetypes, fields and decks tables when notetypes and fields both exist, and otherwise from JSON
 * in the col row. Notes must be read before cards, because the card handler relies on the note
 * index and the deck names filled earlier.
 */
#include "AnkiCollection.h"

#include "AnkiPackage.h"
#include "ProtoWire.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <map>

namespace vezi::anki {

namespace {

// Every failure that points at the file's content, rather than at the temporary folder or file,
// reports this one message.
QString damaged() { return QStringLiteral("Anki卡组中的卡片集合已损坏，无法读取。"); }

// Anki declares its name columns with this collation; comparing without case
// is all our reads need of it.
int compareWithoutCase(void *, int lengthA, const void *a, int lengthB, const void *b)
{
    // SQLite passes byte lengths of UTF-8 text that is not zero-terminated, so each string is cut
    // by its length.
    const QString sa = QString::fromUtf8(static_cast<const char *>(a), lengthA);
    const QString sb = QString::fromUtf8(static_cast<const char *>(b), lengthB);
    return sa.compare(sb, Qt::CaseInsensitive);
}

// Owns one sqlite3 handle for a single read. Copying is deleted so the handle is closed exactly
// once.
class Connection
{
public:
    explicit Connection(const QString &path)
    {
        // A failed open still hands out a handle that must be closed.
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            sqlite3_close(m_db);
            throw AnkiError(damaged());
        }
        // Registered before any query, so statements on the columns declared with this collation
        // do not fail for want of it.
        sqlite3_create_collation_v2(m_db, "unicase", SQLITE_UTF8, nullptr, compareWithoutCase, nullptr);
        // Touch the schema now: a file that is not a database fails here.
        if (sqlite3_exec(m_db, "select count(*) from sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK) {
            sqlite3_close(m_db);
            throw AnkiError(damaged());
        }
    }
    ~Connection() { sqlite3_close(m_db); }
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    bool hasTable(const char *name)
    {
        bool found = false;
        // The name is bound as a parameter rather than pasted into the SQL. The callback only
        // records that some row came back.
        query("select 1 from sqlite_master where type = 'table' and name = ?1",
              [&](sqlite3_stmt *) { found = true; }, name);
        return found;
    }

    // Runs a statement and calls row(stmt) for every row; throws on failure.
    template<typename Fn>
    void query(const char *sql, Fn &&row, const char *param = nullptr)
    {
        sqlite3_stmt *stmt = nullptr;
        // Preparing also fails when a table or column is missing, so an unexpected schema is
        // reported as damage.
        if (sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
            sqlite3_finalize(stmt);
            throw AnkiError(damaged());
        }
        if (param)
            sqlite3_bind_text(stmt, 1, param, -1, SQLITE_TRANSIENT);
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
            row(stmt);
        sqlite3_finalize(stmt);
        // Any end other than SQLITE_DONE, such as an error partway through the rows, throws after
        // finalizing. Rows already handed to row() stay where the callback put them.
        if (rc != SQLITE_DONE)
            throw AnkiError(damaged());
    }

private:
    sqlite3 *m_db = nullptr;
};

QString text(sqlite3_stmt *stmt, int column)
{
    const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(stmt, column));
    // A NULL column gives a null QString, and the byte length is taken from SQLite rather than by
    // scanning for a terminator.
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(stmt, column)) : QString();
}

QByteArray blob(sqlite3_stmt *stmt, int column)
{
    const void *p = sqlite3_column_blob(stmt, column);
    // A NULL or zero-length blob gives an empty array.
    return p ? QByteArray(static_cast<const char *>(p), sqlite3_column_bytes(stmt, column)) : QByteArray();
}

QJsonObject jsonObject(const QString &textValue)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(textValue.toUtf8(), &error);
    // Anything but a JSON object counts as damage, including the empty text read from a NULL
    // column.
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        throw AnkiError(damaged());
    return doc.object();
}

// Note types and decks of schema 11: JSON in the col row.
void readLegacyConfig(Connection &db, Collection &col, QHash<qint64, QString> &decks)
{
    bool found = false;
    QString models, deckJson;
    db.query("select crt, models, decks from col limit 1", [&](sqlite3_stmt *s) {
        found = true;
        col.createdSecs = sqlite3_column_int64(s, 0);
        models = text(s, 1);
        deckJson = text(s, 2);
    });
    // Unlike the table schema, a col row is required here.
    if (!found)
        throw AnkiError(damaged());
    const QJsonObject m = jsonObject(models);
    for (auto it = m.begin(); it != m.end(); ++it) {
        const QJsonObject o = it.value().toObject();
        NoteType type;
        // When the object's own id is 0 or absent, the object's key read as a number is used.
        type.id = o.value(QStringLiteral("id")).toVariant().toLongLong();
        if (type.id == 0)
            type.id = it.key().toLongLong();
        type.name = o.value(QStringLiteral("name")).toString();
        // Only type 1 marks a cloze note type.
        type.cloze = o.value(QStringLiteral("type")).toInt() == 1;
        std::map<int, QString> fields;
        const QJsonArray flds = o.value(QStringLiteral("flds")).toArray();
        for (int i = 0; i < flds.size(); ++i) {
            const QJsonObject f = flds.at(i).toObject();
            // Names are keyed by "ord", defaulting to the array position, in a sorted map, so they
            // come out in ord order whatever the array order. If two fields share an ord, the
            // later one wins.
            fields[f.value(QStringLiteral("ord")).toInt(i)] = f.value(QStringLiteral("name")).toString();
        }
        for (const auto &[ord, name] : fields)
            type.fields << name;
        col.noteTypes.push_back(type);
    }
    const QJsonObject d = jsonObject(deckJson);
    for (auto it = d.begin(); it != d.end(); ++it)
        decks.insert(it.key().toLongLong(), it.value().toObject().value(QStringLiteral("name")).toString());
}

// Schema 15 and later: tables; a note type's kind is field 1 of its config message.
void readTableConfig(Connection &db, Collection &col, QHash<qint64, QString> &decks)
{
    // Without a col row, createdSecs keeps its default and nothing is thrown.
    db.query("select crt from col limit 1", [&](sqlite3_stmt *s) { col.createdSecs = sqlite3_column_int64(s, 0); });
    QHash<qint64, size_t> index;
    // index maps each note type id to its position in noteTypes, so the fields rows that follow
    // can append to it.
    db.query("select id, name, config from notetypes order by id", [&](sqlite3_stmt *s) {
        NoteType type;
        type.id = sqlite3_column_int64(s, 0);
        type.name = text(s, 1);
        // Only field 1 with wire type 0 affects the kind: value 1 means cloze, and any other value
        // leaves cloze false.
        walkMessage(blob(s, 2), [&](quint64 field, int wire, quint64 value, const QByteArray &) {
            if (field == 1 && wire == 0)
                type.cloze = value == 1;
            return true;
        });
        index.insert(type.id, col.noteTypes.size());
        col.noteTypes.push_back(type);
    });
    // Ordered by ntid and then ord, so each type's names append in ord order. Rows whose ntid
    // matches no note type are dropped.
    db.query("select ntid, ord, name from fields order by ntid, ord", [&](sqlite3_stmt *s) {
        const auto it = index.constFind(sqlite3_column_int64(s, 0));
        if (it != index.constEnd())
            col.noteTypes[it.value()].fields << text(s, 2);
    });
    db.query("select id, name from decks", [&](sqlite3_stmt *s) {
        // Stored names separate their levels with 0x1f.
        decks.insert(sqlite3_column_int64(s, 0), text(s, 1).replace(QChar(0x1f), QStringLiteral("::")));
    });
}

std::optional<double> jsonNumber(const QJsonObject &o, const char *key)
{
    // Only a JSON number counts. A missing key, or a value of any other type, gives nullopt.
    const QJsonValue v = o.value(QLatin1StringView(key));
    if (v.isDouble())
        return v.toDouble();
    return std::nullopt;
}

} // namespace

const NoteType *Collection::noteType(qint64 id) const
{
    // Linear search: if ids repeat, the first type with that id is returned.
    for (const NoteType &t : noteTypes)
        if (t.id == id)
            return &t;
    return nullptr;
}

Collection readCollection(const QByteArray &sqliteFile)
{
    // The header is checked before anything is written to disk.
    if (!sqliteFile.startsWith("SQLite format 3"))
        throw AnkiError(damaged());
    // The engine reads files, so the collection goes to a private temporary folder.
    QTemporaryDir dir;
    if (!dir.isValid())
        throw AnkiError(QStringLiteral("无法创建临时文件夹，不能读取Anki卡组。"));
    const QString path = dir.filePath(QStringLiteral("collection.db"));
    {
        // The inner scope closes the file before SQLite opens it. A short write counts as a
        // failure.
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(sqliteFile) != sqliteFile.size())
            throw AnkiError(QStringLiteral("无法写入临时文件，不能读取Anki卡组。"));
    }

    Collection col;
    QHash<qint64, QString> decks;
    // Declared after dir so it is destroyed first, closing the database before the temporary
    // folder is removed.
    Connection db(path);
    if (!db.hasTable("notes") || !db.hasTable("col"))
        throw AnkiError(damaged());
    if (db.hasTable("notetypes") && db.hasTable("fields"))
        readTableConfig(db, col, decks);
    else
        readLegacyConfig(db, col, decks);

    QHash<qint64, size_t> noteIndex;
    db.query("select id, guid, mid, flds from notes order by id", [&](sqlite3_stmt *s) {
        Note note;
        note.id = sqlite3_column_int64(s, 0);
        note.guid = text(s, 1);
        note.noteTypeId = sqlite3_column_int64(s, 2);
        // A note's fields are separated by 0x1f. An empty flds value gives one empty field.
        note.fields = text(s, 3).split(QChar(0x1f));
        noteIndex.insert(note.id, col.notes.size());
        col.notes.push_back(std::move(note));
    });

    if (db.hasTable("cards")) {
        // The newest review of every card, for the memory state's age.
        QHash<qint64, qint64> lastReview;
        QHash<qint64, std::vector<std::pair<qint64, int>>> answers;
        if (db.hasTable("revlog")) {
            // The newest revlog id per card, divided by 1000, is kept, treating ids as millisecond
            // times.
            db.query("select cid, max(id) from revlog group by cid", [&](sqlite3_stmt *s) {
                lastReview.insert(sqlite3_column_int64(s, 0), sqlite3_column_int64(s, 1) / 1000);
            });
            // Only answers with ease 1..4 are kept, as (id, ease) pairs in id order for each card.
            db.query("select cid, id, ease from revlog where ease between 1 and 4 order by cid, id",
                     [&](sqlite3_stmt *s) {
                         answers[sqlite3_column_int64(s, 0)].emplace_back(sqlite3_column_int64(s, 1),
                                                                          sqlite3_column_int(s, 2));
                     });
        }
        // Cards in template order, so a note's first card is its first row.
        db.query("select id, nid, did, odid, type, queue, due, ivl, factor, reps, lapses, data "
                 "from cards order by nid, ord",
                 [&](sqlite3_stmt *s) {
                     const auto it = noteIndex.constFind(sqlite3_column_int64(s, 1));
                     // A card whose note is not in the notes table is ignored.
                     if (it == noteIndex.constEnd())
                         return;
                     Note &note = col.notes[it.value()];
                     // The first card of a note (lowest ord) sets its deck and schedule. Later
                     // cards of that note stop here.
                     if (note.schedule)
                         return;
                     const qint64 home = sqlite3_column_int64(s, 3); // a filtered deck's card keeps its home here
                     // A deck id missing from decks gives an empty name.
                     note.deck = decks.value(home ? home : sqlite3_column_int64(s, 2));
                     CardSchedule sched;
                     sched.type = sqlite3_column_int(s, 4);
                     sched.queue = sqlite3_column_int(s, 5);
                     sched.due = sqlite3_column_int64(s, 6);
                     // Negative intervals are stored as 0.
                     sched.intervalDays = std::max(0, sqlite3_column_int(s, 7));
                     sched.easePermille = sqlite3_column_int(s, 8);
                     sched.reps = sqlite3_column_int(s, 9);
                     sched.lapses = sqlite3_column_int(s, 10);
                     // A card with no review rows gets 0 and an empty list.
                     sched.lastReview = lastReview.value(sqlite3_column_int64(s, 0));
                     sched.reviews = answers.value(sqlite3_column_int64(s, 0));
                     const QString data = text(s, 11);
                     // Stability and difficulty count only as a pair. If either is not a number,
                     // both are cleared. Data that is not valid JSON parses to an empty object,
                     // leaving both as nullopt.
                     if (data.startsWith(u'{')) {
                         const QJsonObject o = QJsonDocument::fromJson(data.toUtf8()).object();
                         sched.stability = jsonNumber(o, "s");
                         sched.difficulty = jsonNumber(o, "d");
                         if (!sched.stability || !sched.difficulty)
                             sched.stability = sched.difficulty = std::nullopt;
                     }
                     note.schedule = sched;
                 });
    }
    // Each note is counted under the first note type with its id. A note whose type id matches no
    // type is counted nowhere.
    for (const Note &note : col.notes)
        for (NoteType &type : col.noteTypes)
            if (type.id == note.noteTypeId) {
                ++type.noteCount;
                break;
            }
    return col;
}

} // namespace vezi::anki

/*
 * Builds an Anki deck package from lessons of Korean items. writeApkg creates a schema-11 SQLite
 * collection in a temporary folder and inserts one note per item, with one or two cards per note.
 * It stores the note type, decks and deck options as JSON in the single col row. It then zips the
 * database, a JSON media map and the deduplicated MP3 recordings into the target file. Note type
 * and deck ids come from stableId, and note guids from noteGuid; both hash names, so exporting the
 * same book again yields the same ids. Sqlite and Statement wrap the C API and turn every failure
 * into AnkiError.
 */
#include "AnkiExport.h"

#include "AnkiPackage.h"
#include "FieldText.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QTemporaryDir>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>
#include <sqlite3.h>

namespace vezi::anki {

namespace {

// Table layout of the schema-11 collection file. Every insert below supplies one value per column
// in this order, so a column changed here means the positional inserts must change too.
const char *const kSchema = R"(
create table col (id integer primary key, crt integer not null, mod integer not null,
  scm integer not null, ver integer not null, dty integer not null, usn integer not null,
  ls integer not null, conf text not null, models text not null, decks text not null,
  dconf text not null, tags text not null);
create table notes (id integer primary key, guid text not null, mid integer not null,
  mod integer not null, usn integer not null, tags text not null, flds text not null,
  sfld integer not null, csum integer not null, flags integer not null, data text not null);
create table cards (id integer primary key, nid integer not null, did integer not null,
  ord integer not null, mod integer not null, usn integer not null, type integer not null,
  queue integer not null, due integer not null, ivl integer not null, factor integer not null,
  reps integer not null, lapses integer not null, left integer not null, odue integer not null,
  odid integer not null, flags integer not null, data text not null);
create table revlog (id integer primary key, cid integer not null, usn integer not null,
  ease integer not null, ivl integer not null, lastIvl integer not null, factor integer not null,
  time integer not null, type integer not null);
create table graves (usn integer not null, oid integer not null, type integer not null);
create index ix_notes_usn on notes (usn);
create index ix_cards_usn on cards (usn);
create index ix_revlog_usn on revlog (usn);
create index ix_cards_nid on cards (nid);
create index ix_cards_sched on cards (did, queue, due);
create index ix_revlog_cid on revlog (cid);
create index ix_notes_csum on notes (csum);
)";

// Positions of the six note fields. The order must match exportFieldNames, because noteTypeJson
// indexes those names by these values and writeApkg fills fields[] by them before joining.
// FieldCount sizes that list.
enum Field { Korean, Romanisation, PartOfSpeech, Meaning, KoreanSound, ChineseSound, FieldCount };

// Error text for a path that cannot be opened or written, shown with the platform's native
// separators.
QString writeFailed(const QString &path)
{
    return QStringLiteral("无法写入文件：") + QDir::toNativeSeparators(path);
}

// Writes n in base 91, most significant digit first, by prepending the table character for each
// remainder. Example: 91 gives remainder 0 and then 1, so the result is "ba"; zero yields no
// digits and is returned as "a".
QString base91(quint64 n)
{
    static const QString table = QStringLiteral(
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!#$%&()*+,-./:;<=>?@[]^_`{|}~");
    QString out;
    while (n) {
        out.prepend(table[int(n % 91)]);
        n /= 91;
    }
    return out.isEmpty() ? QStringLiteral("a") : out;
}

// Folds the first eight bytes of the SHA-256 digest into an unsigned 64-bit value, first byte
// highest, so the same bytes always give the same number.
quint64 hash64(const QByteArray &bytes)
{
    const QByteArray h = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
    quint64 v = 0;
    for (int i = 0; i < 8; ++i)
        v = (v << 8) | quint8(h[i]);
    return v;
}

// Ids of the note type and decks: stable, positive, and in the range of
// millisecond stamps Anki itself hands out.
qint64 stableId(const QString &what)
{
    // The remainder keeps the offset below 10^12, so ids fall in [10^12, 2·10^12) and are always
    // positive.
    return qint64(1'000'000'000'000LL + hash64(what.toUtf8()) % 1'000'000'000'000LL);
}

// A deck name part may not itself hold the level separator.
QString deckPart(const QString &s)
{
    // Example: " A::B " becomes "A:B". An empty or blank part becomes "-", so no deck name gets an
    // empty level.
    QString out = s.trimmed();
    out.replace(QStringLiteral("::"), QStringLiteral(":"));
    return out.isEmpty() ? QStringLiteral("-") : out;
}

// One deck entry for the col.decks JSON. conf 1 points at the single options group that
// deckConfigJson supplies under key "1", and the four "today" counters start at zero.
QJsonObject deckJson(qint64 id, const QString &name, qint64 modSecs)
{
    const QJsonArray zero{0, 0};
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("name"), name},
                       {QStringLiteral("mod"), modSecs},
                       {QStringLiteral("usn"), -1},
                       {QStringLiteral("lrnToday"), zero},
                       {QStringLiteral("revToday"), zero},
                       {QStringLiteral("newToday"), zero},
                       {QStringLiteral("timeToday"), zero},
                       {QStringLiteral("collapsed"), false},
                       {QStringLiteral("browserCollapsed"), false},
                       {QStringLiteral("desc"), QString()},
                       {QStringLiteral("dyn"), 0},
                       {QStringLiteral("conf"), 1},
                       {QStringLiteral("extendNew"), 0},
                       {QStringLiteral("extendRev"), 0}};
}

// The one deck options group, id 1, that every exported deck refers to. It allows 20 new and 200
// review cards a day, with learning steps of 1 and 10 minutes, a relearning step of 10 minutes and
// a starting ease of 2500 (250 %).
QJsonObject deckConfigJson()
{
    return QJsonObject{
        {QStringLiteral("id"), 1},
        {QStringLiteral("name"), QStringLiteral("Default")},
        {QStringLiteral("mod"), 0},
        {QStringLiteral("usn"), 0},
        {QStringLiteral("maxTaken"), 60},
        {QStringLiteral("autoplay"), true},
        {QStringLiteral("timer"), 0},
        {QStringLiteral("replayq"), true},
        {QStringLiteral("dyn"), false},
        {QStringLiteral("new"), QJsonObject{{QStringLiteral("bury"), false},
                                            {QStringLiteral("delays"), QJsonArray{1.0, 10.0}},
                                            {QStringLiteral("initialFactor"), 2500},
                                            {QStringLiteral("ints"), QJsonArray{1, 4, 0}},
                                            {QStringLiteral("order"), 1},
                                            {QStringLiteral("perDay"), 20}}},
        {QStringLiteral("lapse"), QJsonObject{{QStringLiteral("delays"), QJsonArray{10.0}},
                                              {QStringLiteral("leechAction"), 1},
                                              {QStringLiteral("leechFails"), 8},
                                              {QStringLiteral("minInt"), 1},
                                              {QStringLiteral("mult"), 0.0}}},
        {QStringLiteral("rev"), QJsonObject{{QStringLiteral("bury"), false},
                                            {QStringLiteral("ease4"), 1.3},
                                            {QStringLiteral("ivlFct"), 1.0},
                                            {QStringLiteral("maxIvl"), 36500},
                                            {QStringLiteral("perDay"), 200},
                                            {QStringLiteral("hardFactor"), 1.2}}}};
}

// Note type JSON with the six export fields and two card templates. Card 0 shows the Korean text
// and its recording, and answers with romanisation, part of speech, meaning and the Chinese
// recording. Card 1 plays only the Korean recording and answers with the text and the rest. sortf
// 0 sorts by the Korean field, which writeApkg also stores as each note's sort field.
QJsonObject noteTypeJson(ItemKind kind, qint64 id, qint64 deckId, qint64 modSecs)
{
    const QStringList names = exportFieldNames();
    QJsonArray fields;
    for (int i = 0; i < names.size(); ++i)
        fields.append(QJsonObject{{QStringLiteral("name"), names[i]},
                                  {QStringLiteral("ord"), i},
                                  {QStringLiteral("sticky"), false},
                                  {QStringLiteral("rtl"), false},
                                  {QStringLiteral("font"), QStringLiteral("Arial")},
                                  {QStringLiteral("size"), 20},
                                  {QStringLiteral("media"), QJsonArray{}}});
    // Turns a field position into its template reference; for example, Korean gives "{{韩语}}".
    auto ref = [&](Field f) { return QStringLiteral("{{") + names[f] + QStringLiteral("}}"); };
    auto tmpl = [](const QString &name, int ord, const QString &q, const QString &a) {
        return QJsonObject{{QStringLiteral("name"), name},      {QStringLiteral("ord"), ord},
                           {QStringLiteral("qfmt"), q},         {QStringLiteral("afmt"), a},
                           {QStringLiteral("bqfmt"), QString()}, {QStringLiteral("bafmt"), QString()},
                           {QStringLiteral("did"), QJsonValue()}, {QStringLiteral("bfont"), QString()},
                           {QStringLiteral("bsize"), 0}};
    };
    // Romanisation and part of speech, shared by both answer sides.
    const QString details = QStringLiteral("<div class=\"roman\">") + ref(Romanisation)
        + QStringLiteral("</div><div class=\"pos\">") + ref(PartOfSpeech) + QStringLiteral("</div>");
    const QJsonArray templates{
        tmpl(QStringLiteral("韩语→释义"), 0,
             QStringLiteral("<div class=\"korean\">") + ref(Korean) + QStringLiteral("</div>") + ref(KoreanSound),
             QStringLiteral("{{FrontSide}}<hr id=\"answer\">") + details + QStringLiteral("<div class=\"meaning\">")
                 + ref(Meaning) + QStringLiteral("</div>") + ref(ChineseSound)),
        tmpl(QStringLiteral("听音→韩语和释义"), 1, ref(KoreanSound),
             QStringLiteral("{{FrontSide}}<hr id=\"answer\"><div class=\"korean\">") + ref(Korean)
                 + QStringLiteral("</div>") + details + QStringLiteral("<div class=\"meaning\">") + ref(Meaning)
                 + QStringLiteral("</div>"))};
    return QJsonObject{
        {QStringLiteral("id"), id},
        {QStringLiteral("name"), exportNoteTypeName(kind)},
        {QStringLiteral("type"), 0},
        {QStringLiteral("mod"), modSecs},
        {QStringLiteral("usn"), -1},
        {QStringLiteral("sortf"), 0},
        {QStringLiteral("did"), deckId},
        {QStringLiteral("tmpls"), templates},
        {QStringLiteral("flds"), fields},
        {QStringLiteral("css"), QStringLiteral(".card { font-family: sans-serif; font-size: 22px; text-align: center; }\n"
                                               ".korean { font-size: 36px; }\n.roman, .pos { color: #666; }\n")},
        {QStringLiteral("latexPre"), QStringLiteral("\\documentclass[12pt]{article}\n\\special{papersize=3in,5in}\n"
                                                    "\\usepackage[utf8]{inputenc}\n\\usepackage{amssymb,amsmath}\n"
                                                    "\\pagestyle{empty}\n\\setlength{\\parindent}{0in}\n\\begin{document}\n")},
        {QStringLiteral("latexPost"), QStringLiteral("\\end{document}")},
        {QStringLiteral("latexsvg"), false},
        // Card 1 needs the Korean text, card 2 the Korean recording.
        {QStringLiteral("req"), QJsonArray{QJsonArray{0, QStringLiteral("any"), QJsonArray{int(Korean)}},
                                           QJsonArray{1, QStringLiteral("any"), QJsonArray{int(KoreanSound)}}}},
        {QStringLiteral("tags"), QJsonArray{}},
        {QStringLiteral("vers"), QJsonArray{}}};
}

// Owns the one database handle of an export. Every failing call throws AnkiError, so callers never
// check return codes. The handle closes in the destructor, so the file is complete only once the
// object's scope has ended.
class Sqlite
{
public:
    explicit Sqlite(const QString &path)
    {
        // READWRITE|CREATE makes a new file at the temporary path. sqlite3_open_v2 may hand back a
        // handle even when it fails, so that handle is closed here before throwing; the destructor
        // does not run for a constructor that throws.
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
            sqlite3_close(m_db);
            throw AnkiError(writeFailed(path));
        }
    }
    ~Sqlite() { sqlite3_close(m_db); }
    void exec(const char *sql)
    {
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            throw AnkiError(QStringLiteral("写入Anki卡组失败：") + QString::fromUtf8(sqlite3_errmsg(m_db)));
    }
    sqlite3_stmt *prepare(const char *sql)
    {
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr) != SQLITE_OK)
            throw AnkiError(QStringLiteral("写入Anki卡组失败：") + QString::fromUtf8(sqlite3_errmsg(m_db)));
        return stmt;
    }
    // Runs a statement that returns no rows. It then resets the statement and clears its bindings,
    // so the same prepared statement can take the next row's values. Anything other than
    // SQLITE_DONE counts as failure.
    void step(sqlite3_stmt *stmt)
    {
        const int rc = sqlite3_step(stmt);
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        if (rc != SQLITE_DONE)
            throw AnkiError(QStringLiteral("写入Anki卡组失败：") + QString::fromUtf8(sqlite3_errmsg(m_db)));
    }

private:
    sqlite3 *m_db = nullptr;
};

// Owns a prepared statement and finalizes it on destruction. In writeApkg these objects are
// declared after the Sqlite object, so they are finalized before the handle closes. Parameters are
// numbered from 1, as in ?1.
struct Statement
{
    sqlite3_stmt *stmt;
    ~Statement() { sqlite3_finalize(stmt); }
    void bind(int i, qint64 v) { sqlite3_bind_int64(stmt, i, v); }
    void bind(int i, const QString &s)
    {
        const QByteArray u = s.toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the text, because the UTF-8 buffer u is freed when
        // this function returns.
        sqlite3_bind_text(stmt, i, u.constData(), int(u.size()), SQLITE_TRANSIENT);
    }
};

// Adds one member to the open archive: deflated when compress is set, stored (method 0) otherwise.
// Returns false on a failed open, a short write or a zip error after closing, so the caller can
// chain members with && and stop at the first failure.
bool addZipMember(QuaZip &zip, const QString &name, const QByteArray &data, bool compress)
{
    QuaZipFile file(&zip);
    QuaZipNewInfo info(name);
    info.dateTime = QDateTime::currentDateTime();
    if (!file.open(QIODevice::WriteOnly, info, nullptr, 0, compress ? Z_DEFLATED : 0,
                   compress ? Z_DEFAULT_COMPRESSION : 0))
        return false;
    const bool ok = file.write(data) == data.size();
    file.close();
    return ok && file.getZipError() == ZIP_OK;
}

} // namespace

// Note type name for each kind. It is also part of the key hashed into the note type id, so words
// and sentences get separate note types.
QString exportNoteTypeName(ItemKind kind)
{
    return kind == ItemKind::Word ? QStringLiteral("vezi 韩语单词") : QStringLiteral("vezi 韩语句子");
}

// Field names in the order of the Field enum: index i here is field i of every exported note.
QStringList exportFieldNames()
{
    return {QStringLiteral("韩语"),   QStringLiteral("罗马音"),   QStringLiteral("词性"),
            QStringLiteral("释义"),   QStringLiteral("韩语录音"), QStringLiteral("中文录音")};
}

QString noteGuid(ItemKind kind, const QString &book, const QString &lesson, const QString &text, int occurrence)
{
    // The parts are joined with the 0x1f separator, so different splits of the same characters
    // give different keys, e.g. book "ab" with lesson "c" versus book "a" with lesson "bc". The
    // text is trimmed, so surrounding spaces do not change the guid, and occurrence separates
    // repeats of one text within a lesson.
    const QString key = QStringLiteral("vezi\x1f") + (kind == ItemKind::Word ? u'W' : u'S') + QChar(0x1f) + book
        + QChar(0x1f) + lesson + QChar(0x1f) + text.trimmed() + QChar(0x1f) + QString::number(occurrence);
    return base91(hash64(key.toUtf8()));
}

// First builds the collection database in a temporary folder, then reads its bytes back, then zips
// them with the media into a QSaveFile. Any failure throws AnkiError and leaves the target path as
// it was.
AnkiExportResult writeApkg(const QString &path, ItemKind kind, const QString &book,
                           const std::vector<ExportLesson> &lessons, const ExportProgress &progress)
{
    QTemporaryDir work;
    if (!work.isValid())
        throw AnkiError(QStringLiteral("无法创建临时文件夹，不能导出Anki卡组。"));
    // The temporary folder and this file are removed when work goes out of scope, including when
    // an exception leaves the function.
    const QString dbPath = work.filePath(QStringLiteral("collection.anki2"));

    const QDateTime now = QDateTime::currentDateTime();
    const qint64 nowSecs = now.toSecsSinceEpoch();
    const qint64 nowMs = now.toMSecsSinceEpoch();
    // The ids are hashed from names rather than counted, so exporting the same book again gives
    // the same note type and deck ids.
    const qint64 modelId = stableId(QStringLiteral("vezi-notetype:") + exportNoteTypeName(kind));
    const QString bookPart = deckPart(book);
    const qint64 bookDeck = stableId(QStringLiteral("vezi-deck:") + bookPart);

    // Total item count, used only as the denominator passed to progress.
    int total = 0;
    for (const ExportLesson &l : lessons)
        total += int(l.items.size());

    AnkiExportResult result;
    QHash<QByteArray, QString> mediaNames; // content hash → file name
    QStringList mediaFiles;                // in zip order: member i holds mediaFiles[i]
    std::vector<QByteArray> mediaData;
    // Returns the [sound:…] reference for a recording, or an empty string when there is none.
    // Recordings are keyed by their SHA-1, so identical audio in several items is stored once
    // under the name of its first use, e.g. prefix "ko" plus the digest's first 20 hex digits.
    // mediaFiles and mediaData grow together, so index i both names and holds zip member i.
    auto mediaRef = [&](const QByteArray &mp3, const char *prefix) -> QString {
        if (mp3.isEmpty())
            return {};
        const QByteArray sha = QCryptographicHash::hash(mp3, QCryptographicHash::Sha1);
        QString name = mediaNames.value(sha);
        if (name.isEmpty()) {
            name = QStringLiteral("vezi_") + QLatin1StringView(prefix) + u'_'
                + QString::fromLatin1(sha.toHex().left(20)) + QStringLiteral(".mp3");
            mediaNames.insert(sha, name);
            mediaFiles << name;
            mediaData.push_back(mp3);
        }
        return QStringLiteral("[sound:") + name + u']';
    };

    // The collection always holds the deck with id 1; the book deck and every unit and lesson deck
    // are added beside it. Inserting an id that is already present replaces its entry, so lessons
    // that share a unit still leave one unit deck.
    QJsonObject decks{{QStringLiteral("1"), deckJson(1, QStringLiteral("Default"), nowSecs)}};
    auto addDeck = [&](qint64 id, const QString &name) {
        decks.insert(QString::number(id), deckJson(id, name, nowSecs));
    };
    addDeck(bookDeck, bookPart);

    {
        // Scope block: at its end the statements, then the database handle, are closed, before the
        // file is read back below.
        Sqlite db(dbPath);
        db.exec(kSchema);
        // One transaction covers all rows and commits only after the col row is in. An exception
        // leaves it uncommitted.
        db.exec("begin");
        // Note row. usn, tags, flags and data are literals. The seven parameters are id, guid,
        // note type, modification time, joined fields, sort field and checksum.
        Statement note{db.prepare("insert into notes values (?1, ?2, ?3, ?4, -1, '', ?5, ?6, ?7, 0, '')")};
        // Card row with parameters id, note, deck, template ord, modification time and due. Type
        // and queue 0 make it a new card, so due is its place in the new-card order.
        Statement card{db.prepare("insert into cards values (?1, ?2, ?3, ?4, ?5, -1, 0, 0, ?6, 0, 0, 0, 0, 0, 0, 0, 0, '')")};
        // Note and card ids share one counter that starts at the current millisecond, so every id
        // in the file is distinct. Example: the first note gets nowMs and its two cards get
        // nowMs+1 and nowMs+2.
        qint64 nextId = nowMs;
        // Counts notes across all lessons. It serves both as the new-card due position and as the
        // progress count.
        int position = 0;
        for (const ExportLesson &lesson : lessons) {
            // Deck names are Book::Unit::Lesson. Each part goes through deckPart, so a "::" inside
            // a name cannot add a level.
            const QString unitName = bookPart + QStringLiteral("::") + deckPart(lesson.unit);
            const qint64 unitDeck = stableId(QStringLiteral("vezi-deck:") + unitName);
            addDeck(unitDeck, unitName);
            const QString deckName = unitName + QStringLiteral("::") + deckPart(lesson.lesson);
            const qint64 deckId = stableId(QStringLiteral("vezi-deck:") + deckName);
            addDeck(deckId, deckName);
            // Counts of each trimmed text within this lesson only; a fresh count starts for each
            // lesson.
            QHash<QString, int> seen;
            for (const LessonItem &item : lesson.items) {
                // The first appearance gets 1, a repeat gets 2, and so on. This feeds noteGuid, so
                // repeated texts become separate notes.
                const int occurrence = ++seen[item.text.trimmed()];
                // Text fields are trimmed and escaped for HTML; sound fields hold a [sound:]
                // reference or stay empty.
                QStringList fields(FieldCount);
                fields[Korean] = escapeField(item.text.trimmed());
                fields[Romanisation] = escapeField(item.romanisation.trimmed());
                fields[PartOfSpeech] = escapeField(item.partOfSpeech.trimmed());
                fields[Meaning] = escapeField(item.meaning.trimmed());
                fields[KoreanSound] = mediaRef(item.soundKorean, "ko");
                fields[ChineseSound] = mediaRef(item.soundChinese, "zh");
                // The sort field is the plain trimmed Korean text. The checksum is the first 4
                // bytes of its SHA-1 read as a big-endian number from 0 to 4294967295.
                const QString sortField = item.text.trimmed();
                const QByteArray sha = QCryptographicHash::hash(sortField.toUtf8(), QCryptographicHash::Sha1);
                const qint64 checksum = sha.left(4).toHex().toLongLong(nullptr, 16);
                const qint64 noteId = nextId++;
                note.bind(1, noteId);
                note.bind(2, noteGuid(kind, book, lesson.lesson, item.text, occurrence));
                note.bind(3, modelId);
                note.bind(4, nowSecs);
                // All fields of a note go into one column, separated by the 0x1f character.
                note.bind(5, fields.join(QChar(0x1f)));
                note.bind(6, sortField);
                note.bind(7, checksum);
                db.step(note.stmt);
                ++result.notes;
                ++position;
                // Template 0 is always written. Template 1 is written only when there is a Korean
                // recording, which matches the note type's req rule.
                for (int ord = 0; ord < 2; ++ord) {
                    if (ord == 1 && fields[KoreanSound].isEmpty())
                        continue; // nothing to listen to: Anki would not make this card either
                    card.bind(1, nextId++);
                    card.bind(2, noteId);
                    card.bind(3, deckId);
                    card.bind(4, ord);
                    card.bind(5, nowSecs);
                    // All cards of a note share its position, so they come up together in the
                    // new-card order.
                    card.bind(6, position);
                    db.step(card.stmt);
                    ++result.cards;
                }
                // Reported once per note, after its cards, with done running from 1 to total.
                if (progress)
                    progress(position, total);
            }
        }
        // Written after the loop, because nextPos needs the final position and the deck map is
        // complete only now.
        const QJsonObject models{
            {QString::number(modelId), noteTypeJson(kind, modelId, bookDeck, nowSecs)}};
        // curModel names the exported note type, and nextPos is one past the last exported
        // position.
        const QJsonObject conf{{QStringLiteral("activeDecks"), QJsonArray{1}},
                               {QStringLiteral("curDeck"), 1},
                               {QStringLiteral("newSpread"), 0},
                               {QStringLiteral("collapseTime"), 1200},
                               {QStringLiteral("timeLim"), 0},
                               {QStringLiteral("estTimes"), true},
                               {QStringLiteral("dueCounts"), true},
                               {QStringLiteral("curModel"), modelId},
                               {QStringLiteral("nextPos"), position + 1},
                               {QStringLiteral("sortType"), QStringLiteral("noteFld")},
                               {QStringLiteral("sortBackwards"), false},
                               {QStringLiteral("addToCur"), true}};
        const QJsonObject dconf{{QStringLiteral("1"), deckConfigJson()}};
        // Collection row at version 11, with the four JSON blobs. scm and mod both take nowMs.
        Statement col{db.prepare("insert into col values (1, ?1, ?2, ?3, 11, 0, 0, 0, ?4, ?5, ?6, ?7, '{}')")};
        // crt is local midnight today: day 0 for the due numbers of review cards. The new cards
        // here use positions instead.
        const QDateTime midnight(now.date(), QTime(0, 0));
        col.bind(1, midnight.toSecsSinceEpoch());
        col.bind(2, nowMs);
        col.bind(3, nowMs);
        col.bind(4, QString::fromUtf8(QJsonDocument(conf).toJson(QJsonDocument::Compact)));
        col.bind(5, QString::fromUtf8(QJsonDocument(models).toJson(QJsonDocument::Compact)));
        col.bind(6, QString::fromUtf8(QJsonDocument(decks).toJson(QJsonDocument::Compact)));
        col.bind(7, QString::fromUtf8(QJsonDocument(dconf).toJson(QJsonDocument::Compact)));
        db.step(col.stmt);
        db.exec("commit");
    }

    // Read only after the database has closed, so its bytes are complete.
    QFile collectionFile(dbPath);
    if (!collectionFile.open(QIODevice::ReadOnly))
        throw AnkiError(writeFailed(dbPath));
    const QByteArray collection = collectionFile.readAll();
    collectionFile.close();

    // Media map of the package: each zip member name "0", "1", … is mapped to the file name it
    // stands for.
    QJsonObject mediaMap;
    for (int i = 0; i < mediaFiles.size(); ++i)
        mediaMap.insert(QString::number(i), mediaFiles[i]);

    // QSaveFile writes to a temporary file and replaces path only on commit.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        throw AnkiError(writeFailed(path));
    {
        QuaZip zip(&out);
        zip.setAutoClose(false); // the save file commits after the archive is complete
        if (!zip.open(QuaZip::mdCreate))
            throw AnkiError(writeFailed(path));
        // The collection and the media map are deflated. No further members are added after the
        // first failure.
        bool ok = addZipMember(zip, QStringLiteral("collection.anki2"), collection, true)
            && addZipMember(zip, QStringLiteral("media"), QJsonDocument(mediaMap).toJson(QJsonDocument::Compact), true);
        // MP3 data does not shrink: stored as it is.
        for (int i = 0; ok && i < mediaFiles.size(); ++i)
            ok = addZipMember(zip, QString::number(i), mediaData[size_t(i)], false);
        // Closing writes the archive's directory. Its error is checked afterwards, together with
        // the member results.
        zip.close();
        // cancelWriting discards the partial save file, so path keeps its previous contents.
        if (!ok || zip.getZipError() != ZIP_OK) {
            out.cancelWriting();
            throw AnkiError(writeFailed(path));
        }
    }
    // commit moves the finished file over path; if it fails, the old file stays.
    if (!out.commit())
        throw AnkiError(writeFailed(path));
    // Number of distinct recordings after deduplication by content.
    result.mediaFiles = int(mediaFiles.size());
    return result;
}

} // namespace vezi::anki

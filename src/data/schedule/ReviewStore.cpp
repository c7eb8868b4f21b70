/*
 * Keeps the schedule's memory states, review log and quarter-hour sums in the learner's SQLite
 * database. Every query goes through handle(). On a connection's first use, handle() turns on the
 * write-ahead log when it can, creates the tables and marks the connection. Grading finds or
 * inserts the card and asks the Fsrs for the next state. writeOutcome then updates the card,
 * appends the log row and adds to the summary bucket, all inside one transaction. enrolOwnLibrary
 * keeps the own library's cards in step with its entries, skipping the work when a stored hash
 * still matches.
 */
#include "ReviewStore.h"

#include "data/DatabaseFile.h"
#include "data/ItemCipher.h"
#include "data/db/Database.h"
#include "data/db/Statement.h"

#include <QCryptographicHash>
#include <QHash>
#include <QSet>

#include <optional>
#include <sqlite3.h>

namespace vezi {

namespace {

// migrate runs these in order, and IF NOT EXISTS makes each one a no-op when the file already has
// it. The UNIQUE key is the four ItemKey fields, so an item has at most one card. The partial due
// index uses the same State <> 0 condition that dueCards and dueCount filter on.
const char *const kSchema[] = {
    "CREATE TABLE IF NOT EXISTS TB_Memory ("
    " Id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " Kind TEXT NOT NULL, Book TEXT NOT NULL, Lesson TEXT NOT NULL, Korean TEXT NOT NULL,"
    " Meaning TEXT NOT NULL DEFAULT '',"
    " Stability REAL NOT NULL DEFAULT 0, Difficulty REAL NOT NULL DEFAULT 0,"
    " State INTEGER NOT NULL DEFAULT 0, Due INTEGER NOT NULL DEFAULT 0,"
    " Reps INTEGER NOT NULL DEFAULT 0, Lapses INTEGER NOT NULL DEFAULT 0,"
    " Step INTEGER NOT NULL DEFAULT 0, ScheduledDays INTEGER NOT NULL DEFAULT 0,"
    " ElapsedDays INTEGER NOT NULL DEFAULT 0, LastReview INTEGER NOT NULL DEFAULT 0,"
    " UNIQUE (Kind, Book, Lesson, Korean))",
    // Cards already reviewed, by due time (the state in the index lets the
    // counts skip the rows); cards by state, new ones in the order they came.
    "CREATE INDEX IF NOT EXISTS IX_Memory_Due ON TB_Memory (Due, State) WHERE State <> 0",
    "CREATE INDEX IF NOT EXISTS IX_Memory_State ON TB_Memory (State)",
    "CREATE TABLE IF NOT EXISTS TB_ReviewLog ("
    " Id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " CardId INTEGER NOT NULL, ReviewTime INTEGER NOT NULL, Rating INTEGER NOT NULL,"
    " ElapsedDays INTEGER NOT NULL, Duration INTEGER NOT NULL, StateBefore INTEGER NOT NULL)",
    "CREATE INDEX IF NOT EXISTS IX_ReviewLog_Time ON TB_ReviewLog (ReviewTime)",
    "CREATE INDEX IF NOT EXISTS IX_ReviewLog_Card ON TB_ReviewLog (CardId)",
};

// The log summed by quarter hour (UTC), kept with every grade, so the
// statistics read a few thousand rows instead of the whole log; a quarter
// hour fits every time zone's day boundary.
const char kSummary[] =
    "CREATE TABLE TB_ReviewSummary ("
    " Bucket INTEGER PRIMARY KEY, Reviews INTEGER NOT NULL, Duration INTEGER NOT NULL,"
    " Mature INTEGER NOT NULL, MaturePassed INTEGER NOT NULL)";
// Each bucket is ReviewTime divided by 900000 ms, the same span as SummaryBucketMs, so a review at
// 1,800,000 ms falls in bucket 2. Mature counts rows whose StateBefore is 2, and MaturePassed
// counts those of them rated above 1.
const char kSummaryFromLog[] =
    "INSERT INTO TB_ReviewSummary (Bucket, Reviews, Duration, Mature, MaturePassed)"
    " SELECT ReviewTime / 900000, count(*), sum(Duration), sum(StateBefore = 2),"
    " sum(StateBefore = 2 AND Rating > 1) FROM TB_ReviewLog GROUP BY 1";

// readCard reads the columns by position in this order, from Id at 0 to LastReview at 15, so
// changing one means changing the other.
const char kCardColumns[] =
    "Id, Kind, Book, Lesson, Korean, Meaning, Stability, Difficulty, State, Due, Reps, Lapses,"
    " Step, ScheduledDays, ElapsedDays, LastReview";

// The byte count is halved to get UTF-16 code units. A NULL column yields a null pointer and so a
// null QString.
QString text(sqlite3_stmt *s, int col)
{
    const auto *p = reinterpret_cast<const char16_t *>(sqlite3_column_text16(s, col));
    return p ? QString::fromUtf16(p, sqlite3_column_bytes16(s, col) / 2) : QString();
}

// Any Kind other than "S" reads as a word. State is clamped to 0..3, so a stray stored value still
// gives a defined CardState.
StoredCard readCard(sqlite3_stmt *s)
{
    StoredCard c;
    c.id = sqlite3_column_int64(s, 0);
    c.key.kind = text(s, 1) == u"S" ? ItemKind::Sentence : ItemKind::Word;
    c.key.book = text(s, 2);
    c.key.lesson = text(s, 3);
    c.key.text = text(s, 4);
    c.meaning = text(s, 5);
    c.card.stability = sqlite3_column_double(s, 6);
    c.card.difficulty = sqlite3_column_double(s, 7);
    c.card.state = CardState(qBound(0, sqlite3_column_int(s, 8), 3));
    c.card.due = sqlite3_column_int64(s, 9);
    c.card.reps = sqlite3_column_int(s, 10);
    c.card.lapses = sqlite3_column_int(s, 11);
    c.card.learningStep = sqlite3_column_int(s, 12);
    c.card.scheduledDays = sqlite3_column_int(s, 13);
    c.card.elapsedDays = sqlite3_column_int(s, 14);
    c.card.lastReview = sqlite3_column_int64(s, 15);
    return c;
}

// Fills parameters 1 to 4 in the column order Kind, Book, Lesson, Korean, which find's WHERE
// clause and insertCard's column list share.
void bindKey(Statement &st, const ItemKey &key)
{
    st.bind(1, ReviewStore::kindCode(key.kind));
    st.bind(2, key.book);
    st.bind(3, key.lesson);
    st.bind(4, key.text);
}

} // namespace

ReviewStore::ReviewStore(const IniFile &settings, Database &db)
    : m_settings(settings)
    , m_db(db)
{
}

QString ReviewStore::kindCode(ItemKind kind)
{
    return kind == ItemKind::Sentence ? QStringLiteral("S") : QStringLiteral("W");
}

// All schema statements run in one transaction. The summary table is created and filled from the
// existing log only when it is absent, so a log written earlier gets its sums once. After that,
// writeOutcome keeps the sums up to date.
void ReviewStore::migrate(Database &db)
{
    Transaction tx(db);
    for (const char *sql : kSchema) {
        Statement st(db.handle(), QString::fromLatin1(sql));
        st.run();
    }
    if (!db.tableExists(QStringLiteral("TB_ReviewSummary"))) {
        Statement create(db.handle(), QString::fromLatin1(kSummary));
        create.run();
        Statement fill(db.handle(), QString::fromLatin1(kSummaryFromLog));
        fill.run();
    }
    tx.commit();
}

// migrate runs first so the table exists; the delete and the refill then share their own
// transaction.
void ReviewStore::rebuildSummary(Database &db)
{
    migrate(db);
    Transaction tx(db);
    Statement clear(db.handle(), QStringLiteral("DELETE FROM TB_ReviewSummary"));
    clear.run();
    Statement fill(db.handle(), QString::fromLatin1(kSummaryFromLog));
    fill.run();
    tx.commit();
}

// Three checks run, and the first that finds rows returns. The second check requires each card's
// Reps to equal its log row count and its LastReview to equal its latest log time. It also
// requires State 0 exactly when the card has no log rows. The third runs EXCEPT both ways between
// stored and recomputed sums: a missing or extra bucket counts once, a differing one twice.
QString ReviewStore::consistencyFault()
{
    sqlite3 *h = handle();
    // Reads column 0 after a single step, since a count query without GROUP BY always yields one
    // row.
    auto count = [h](const char *sql) {
        Statement st(h, QString::fromLatin1(sql));
        st.step();
        return sqlite3_column_int64(st.get(), 0);
    };
    if (const qint64 n = count("SELECT count(*) FROM TB_ReviewLog WHERE CardId NOT IN (SELECT Id FROM TB_Memory)"))
        return QStringLiteral("%1 log rows without a card").arg(n);
    if (const qint64 n = count(
            "SELECT count(*) FROM TB_Memory m LEFT JOIN (SELECT CardId, count(*) AS N, max(ReviewTime) AS T"
            " FROM TB_ReviewLog GROUP BY CardId) l ON l.CardId = m.Id"
            " WHERE m.Reps <> coalesce(l.N, 0) OR m.LastReview <> coalesce(l.T, 0)"
            " OR (m.State = 0) <> (l.N IS NULL)"))
        return QStringLiteral("%1 cards disagree with their log").arg(n);
    if (const qint64 n = count(
            "SELECT count(*) FROM ("
            " SELECT * FROM (SELECT ReviewTime / 900000, count(*), sum(Duration), sum(StateBefore = 2),"
            " sum(StateBefore = 2 AND Rating > 1) FROM TB_ReviewLog GROUP BY 1"
            " EXCEPT SELECT Bucket, Reviews, Duration, Mature, MaturePassed FROM TB_ReviewSummary)"
            " UNION ALL SELECT * FROM ("
            " SELECT Bucket, Reviews, Duration, Mature, MaturePassed FROM TB_ReviewSummary EXCEPT"
            " SELECT ReviewTime / 900000, count(*), sum(Duration), sum(StateBefore = 2),"
            " sum(StateBefore = 2 AND Rating > 1) FROM TB_ReviewLog GROUP BY 1))"))
        return QStringLiteral("%1 quarter hours of the sums disagree with the log").arg(n);
    return {};
}

sqlite3 *ReviewStore::handle()
{
    sqlite3 *h = m_db.handle();
    // A reconnect (a restored library, another file) may bring a file
    // without the tables.  A temporary table marks a connection that has
    // been through the migration; it goes away with the connection.
    if (!connectionReady(h)) {
        // Grading writes a little and often: the learner's library keeps a
        // write-ahead log, so a grade costs an append, not a flush.  Only
        // outside a transaction; a store opens its transactions after this.
        if (!m_db.isMemory() && sqlite3_get_autocommit(h))
            useWriteAheadLog(m_db);
        migrate(m_db);
        // Holds one print per kind code for enrolOwnLibrary. Being temporary, it starts empty on
        // every new connection.
        Statement own(h, QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS VeziOwnEnrolled"
                                        " (Kind TEXT PRIMARY KEY, Print BLOB)"));
        own.run();
        // The ready mark is created last, so if the migration throws, the connection stays
        // unmarked and the next call tries again.
        Statement mark(h, QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS VeziScheduleReady (x)"));
        mark.run();
    }
    return h;
}

bool ReviewStore::connectionReady(sqlite3 *h)
{
    // sqlite_temp_master lists only this connection's temporary objects, so the mark is per
    // connection.
    Statement st(h, QStringLiteral("SELECT 1 FROM sqlite_temp_master WHERE name = 'VeziScheduleReady'"));
    return st.step();
}

std::optional<StoredCard> ReviewStore::find(const ItemKey &key)
{
    Statement st(handle(), QStringLiteral("SELECT %1 FROM TB_Memory WHERE Kind = ? AND Book = ?"
                                          " AND Lesson = ? AND Korean = ?")
                               .arg(QLatin1String(kCardColumns)));
    bindKey(st, key);
    if (!st.step())
        return std::nullopt;
    return readCard(st.get());
}

std::optional<StoredCard> ReviewStore::card(qint64 id)
{
    Statement st(handle(), QStringLiteral("SELECT %1 FROM TB_Memory WHERE Id = ?")
                               .arg(QLatin1String(kCardColumns)));
    st.bind(1, id);
    if (!st.step())
        return std::nullopt;
    return readCard(st.get());
}

// The other columns take their defaults: State 0, Due 0 and zero counts, i.e. a card never
// reviewed. The id is the connection's last inserted row id, read right after the insert.
qint64 ReviewStore::insertCard(const ItemKey &key, const QString &meaning)
{
    Statement st(handle(), QStringLiteral("INSERT INTO TB_Memory (Kind, Book, Lesson, Korean, Meaning)"
                                          " VALUES (?, ?, ?, ?, ?)"));
    bindKey(st, key);
    st.bind(5, meaning);
    st.run();
    return sqlite3_last_insert_rowid(handle());
}

qint64 ReviewStore::addNew(const ItemKey &key, const QString &meaning)
{
    // handle() runs before the transaction opens, so a first-use switch to the write-ahead log
    // still finds the connection in autocommit mode. grade and gradeCard do the same.
    handle();
    Transaction tx(m_db);
    qint64 id;
    if (const auto known = find(key)) {
        id = known->id;
        // An empty meaning never erases a stored one.
        if (known->meaning != meaning && !meaning.isEmpty()) {
            Statement st(handle(), QStringLiteral("UPDATE TB_Memory SET Meaning = ? WHERE Id = ?"));
            st.bind(1, meaning);
            st.bind(2, id);
            st.run();
        }
    } else {
        id = insertCard(key, meaning);
    }
    tx.commit();
    return id;
}

int ReviewStore::enrolOwnLibrary()
{
    sqlite3 *h = handle();
    // Opened on the first kind that needs writing, so a call that changes nothing writes nothing.
    std::optional<Transaction> tx;
    std::vector<ItemKind> changed;
    int added = 0;
    for (ItemKind kind : {ItemKind::Word, ItemKind::Sentence}) {
        const QString table = itemTable(kind);
        if (!m_db.tableExists(table))
            continue;
        const bool words = kind == ItemKind::Word;
        const QString book = QString::fromUtf8(words ? DataFiles::UserWordBook : DataFiles::UserSentenceBook);
        // Deciphering every entry is the cost; a print of the stored entries
        // and of the own cards, kept with the connection, tells when nothing
        // changed since the last time.
        const QByteArray print = ownLibraryPrint(kind, book);
        // A print never stored reads as empty, and a SHA-1 result never is. So the first call on a
        // connection always does the full pass.
        if (enrolledPrint(kind) == print)
            continue;
        using Key = std::pair<QString, QString>; // group, Korean text
        // Keyed by (lesson, Korean). The bool marks State 0, the only cards this pass may forget.
        QHash<Key, std::pair<qint64, bool>> cards; // id, never reviewed
        {
            Statement known(h, QStringLiteral("SELECT Id, Lesson, Korean, State FROM TB_Memory"
                                              " WHERE Kind = ? AND Book = ?"));
            known.bind(1, kindCode(kind));
            known.bind(2, book);
            while (known.step())
                cards.insert({text(known.get(), 1), text(known.get(), 2)},
                             {sqlite3_column_int64(known.get(), 0), sqlite3_column_int(known.get(), 3) == 0});
        }
        struct Missing
        {
            QString lesson;
            QString korean;
            QString storedMeaning;
        };
        const ItemCipher cipher(m_settings, kind);
        std::vector<Missing> missing;
        QSet<Key> present;
        {
            Statement entries(h, QStringLiteral("SELECT Lesson, %1, %2 FROM %3 WHERE Book = ? ORDER BY ID")
                                     .arg(words ? QStringLiteral("DanCi") : QStringLiteral("JuZi"),
                                          words ? QStringLiteral("CiYi") : QStringLiteral("JuYi"), table));
            entries.bind(1, book);
            while (entries.step()) {
                // Entries whose deciphered text is blank are skipped. Of several entries with the
                // same group and text, only the first in ID order counts.
                const QString korean = cipher.text(text(entries.get(), 1)).trimmed();
                if (korean.isEmpty())
                    continue;
                Key key{text(entries.get(), 0), korean};
                if (present.contains(key))
                    continue;
                present.insert(key);
                if (!cards.contains(key))
                    missing.push_back({key.first, key.second, text(entries.get(), 2)});
            }
        }
        // Gone means never reviewed and produced by no entry. A card with reviews keeps its row
        // even when its entry is removed or renamed.
        std::vector<qint64> gone;
        for (auto it = cards.cbegin(); it != cards.cend(); ++it)
            if (it->second && !present.contains(it.key()))
                gone.push_back(it->first);
        // Nothing to write. Storing the print now lets the next call skip the deciphering.
        if (missing.empty() && gone.empty()) {
            setEnrolledPrint(kind, print);
            continue;
        }
        if (!tx)
            tx.emplace(m_db);
        changed.push_back(kind);
        // Cards are inserted in the library's ID order, so newCards, which orders by Id, offers
        // them in that order. Meanings are deciphered only for the cards actually added.
        for (const Missing &m : missing)
            insertCard({kind, book, m.lesson, m.korean}, cipher.meaning(m.storedMeaning));
        added += int(missing.size());
        // The State = 0 guard repeats the never-reviewed condition in the delete itself. The
        // statement is prepared once and reset after each run so it can take the next id.
        Statement forget(h, QStringLiteral("DELETE FROM TB_Memory WHERE Id = ? AND State = 0"));
        for (qint64 id : gone) {
            forget.bind(1, id);
            forget.run();
            sqlite3_reset(forget.get());
        }
    }
    // Prints are computed again after commit because the inserts and deletes changed the card
    // count and highest Id that the print includes. If commit throws, no print is stored and the
    // next call redoes the pass.
    if (tx) {
        tx->commit();
        for (ItemKind kind : changed)
            setEnrolledPrint(kind, ownLibraryPrint(kind, QString::fromUtf8(kind == ItemKind::Word
                                                                                ? DataFiles::UserWordBook
                                                                                : DataFiles::UserSentenceBook)));
    }
    return added;
}

QByteArray ReviewStore::ownLibraryPrint(ItemKind kind, const QString &book)
{
    sqlite3 *h = handle();
    // Hashes the raw stored bytes of each entry's ID, Lesson and text column without deciphering
    // them, then the own cards' count and largest Id. Each value is followed by a 0x1f byte, so
    // "ab","c" and "a","bc" hash differently.
    QCryptographicHash hash(QCryptographicHash::Sha1);
    auto add = [&hash](sqlite3_stmt *st, int column) {
        const auto *data = static_cast<const char *>(sqlite3_column_blob(st, column));
        const int size = sqlite3_column_bytes(st, column);
        hash.addData(QByteArrayView(data, size));
        hash.addData(QByteArrayView("\x1f", 1));
    };
    Statement entries(h, QStringLiteral("SELECT ID, Lesson, %1 FROM %2 WHERE Book = ? ORDER BY ID")
                             .arg(kind == ItemKind::Word ? QStringLiteral("DanCi") : QStringLiteral("JuZi"),
                                  itemTable(kind)));
    entries.bind(1, book);
    while (entries.step())
        for (int c = 0; c < 3; ++c)
            add(entries.get(), c);
    Statement cards(h, QStringLiteral("SELECT count(*), max(Id) FROM TB_Memory WHERE Kind = ? AND Book = ?"));
    cards.bind(1, kindCode(kind));
    cards.bind(2, book);
    cards.step();
    add(cards.get(), 0);
    add(cards.get(), 1);
    return hash.result();
}

QByteArray ReviewStore::enrolledPrint(ItemKind kind)
{
    Statement st(handle(), QStringLiteral("SELECT Print FROM temp.VeziOwnEnrolled WHERE Kind = ?"));
    st.bind(1, kindCode(kind));
    return st.step() ? st.column(0).toByteArray() : QByteArray();
}

void ReviewStore::setEnrolledPrint(ItemKind kind, const QByteArray &print)
{
    // INSERT OR REPLACE keeps one print per kind, since Kind is the temporary table's primary key.
    Statement st(handle(), QStringLiteral("INSERT OR REPLACE INTO temp.VeziOwnEnrolled (Kind, Print) VALUES (?, ?)"));
    st.bind(1, kindCode(kind));
    st.bind(2, print);
    st.run();
}

// Makes three writes: the card's new state, a log row carrying the state before the grade, and the
// quarter-hour sums. Both callers wrap them in one transaction. A negative duration is stored as 0
// in both the log and the sums.
void ReviewStore::writeOutcome(qint64 cardId, const Card &before, const ReviewOutcome &outcome,
                               qint64 now, int durationMs)
{
    const Card &c = outcome.card;
    Statement up(handle(), QStringLiteral(
        "UPDATE TB_Memory SET Stability = ?, Difficulty = ?, State = ?, Due = ?, Reps = ?,"
        " Lapses = ?, Step = ?, ScheduledDays = ?, ElapsedDays = ?, LastReview = ? WHERE Id = ?"));
    up.bind(1, c.stability);
    up.bind(2, c.difficulty);
    up.bind(3, int(c.state));
    up.bind(4, c.due);
    up.bind(5, c.reps);
    up.bind(6, c.lapses);
    up.bind(7, c.learningStep);
    up.bind(8, c.scheduledDays);
    up.bind(9, c.elapsedDays);
    up.bind(10, c.lastReview);
    up.bind(11, cardId);
    up.run();
    Statement log(handle(), QStringLiteral(
        "INSERT INTO TB_ReviewLog (CardId, ReviewTime, Rating, ElapsedDays, Duration, StateBefore)"
        " VALUES (?, ?, ?, ?, ?, ?)"));
    log.bind(1, cardId);
    log.bind(2, now);
    log.bind(3, int(outcome.rating));
    log.bind(4, outcome.elapsedDays);
    log.bind(5, qMax(0, durationMs));
    log.bind(6, int(before.state));
    log.run();
    const bool mature = before.state == CardState::Review;
    // (The engine predates upserts: update the quarter hour, else add it.)
    const qint64 bucket = now / SummaryBucketMs; // as the engine divides
    const int passed = mature && outcome.rating != Rating::Again ? 1 : 0;
    Statement add(handle(), QStringLiteral(
        "UPDATE TB_ReviewSummary SET Reviews = Reviews + 1, Duration = Duration + ?2,"
        " Mature = Mature + ?3, MaturePassed = MaturePassed + ?4 WHERE Bucket = ?1"));
    Statement first(handle(), QStringLiteral(
        "INSERT INTO TB_ReviewSummary (Bucket, Reviews, Duration, Mature, MaturePassed)"
        " VALUES (?1, 1, ?2, ?3, ?4)"));
    // The update runs first. When sqlite3_changes reports no row touched, the bucket is new, and
    // the insert starts it with this grade's values.
    for (Statement *st : {&add, &first}) {
        st->bind(1, bucket);
        st->bind(2, qMax(0, durationMs));
        st->bind(3, mature ? 1 : 0);
        st->bind(4, passed);
        st->run();
        if (sqlite3_changes(handle()) > 0)
            break;
    }
}

ReviewOutcome ReviewStore::grade(const ItemKey &key, const QString &meaning, Rating rating,
                                 qint64 now, int durationMs, const Fsrs &fsrs)
{
    handle();
    Transaction tx(m_db);
    StoredCard stored;
    // An unknown key first becomes a card with default values, and the Fsrs grades it from a
    // default Card. The meaning is used only for that insert; a known card's meaning is not
    // refreshed here.
    if (const auto known = find(key)) {
        stored = *known;
    } else {
        stored.id = insertCard(key, meaning);
        stored.key = key;
    }
    const ReviewOutcome outcome = fsrs.next(stored.card, now, rating);
    writeOutcome(stored.id, stored.card, outcome, now, durationMs);
    tx.commit();
    return outcome;
}

ReviewOutcome ReviewStore::gradeCard(qint64 cardId, Rating rating, qint64 now, int durationMs,
                                     const Fsrs &fsrs)
{
    handle();
    Transaction tx(m_db);
    const auto stored = card(cardId);
    // Only a read has run when this throws, so no row has been written.
    if (!stored)
        throw DbError(QStringLiteral("复习卡片不存在"));
    const ReviewOutcome outcome = fsrs.next(stored->card, now, rating);
    writeOutcome(cardId, stored->card, outcome, now, durationMs);
    tx.commit();
    return outcome;
}

std::vector<StoredCard> ReviewStore::dueCards(qint64 before, int limit)
{
    std::vector<StoredCard> out;
    // A limit of 0 or less returns empty without a query; SQLite would read a negative LIMIT as no
    // limit at all.
    if (limit <= 0)
        return out;
    // Ties in Due are broken by Id, so the order is stable between calls.
    Statement st(handle(), QStringLiteral("SELECT %1 FROM TB_Memory WHERE State <> 0 AND Due < ?"
                                          " ORDER BY Due, Id LIMIT ?")
                               .arg(QLatin1String(kCardColumns)));
    st.bind(1, before);
    st.bind(2, limit);
    while (st.step())
        out.push_back(readCard(st.get()));
    return out;
}

int ReviewStore::dueCount(qint64 before)
{
    Statement st(handle(), QStringLiteral("SELECT count(*) FROM TB_Memory WHERE State <> 0 AND Due < ?"));
    st.bind(1, before);
    st.step();
    return sqlite3_column_int(st.get(), 0);
}

std::vector<StoredCard> ReviewStore::newCards(int limit)
{
    std::vector<StoredCard> out;
    if (limit <= 0)
        return out;
    Statement st(handle(), QStringLiteral("SELECT %1 FROM TB_Memory WHERE State = 0 ORDER BY Id LIMIT ?")
                               .arg(QLatin1String(kCardColumns)));
    st.bind(1, limit);
    while (st.step())
        out.push_back(readCard(st.get()));
    return out;
}

int ReviewStore::newCount()
{
    Statement st(handle(), QStringLiteral("SELECT count(*) FROM TB_Memory WHERE State = 0"));
    st.step();
    return sqlite3_column_int(st.get(), 0);
}

ReviewStore::DayCounts ReviewStore::countsSince(qint64 since)
{
    // coalesce turns the NULL sums of an empty range into 0. A row with StateBefore 0 counts as a
    // new card's review, and any other state as a review.
    Statement st(handle(), QStringLiteral(
        "SELECT coalesce(sum(StateBefore = 0), 0), coalesce(sum(StateBefore <> 0), 0)"
        " FROM TB_ReviewLog WHERE ReviewTime >= ?"));
    st.bind(1, since);
    st.step();
    return {sqlite3_column_int(st.get(), 0), sqlite3_column_int(st.get(), 1)};
}

void ReviewStore::forEachLog(const std::function<void(const ReviewLogEntry &)> &visit)
{
    Statement st(handle(), QStringLiteral(
        "SELECT CardId, ReviewTime, Rating, ElapsedDays, Duration, StateBefore FROM TB_ReviewLog"
        " ORDER BY ReviewTime, Id"));
    while (st.step()) {
        sqlite3_stmt *s = st.get();
        ReviewLogEntry e;
        e.cardId = sqlite3_column_int64(s, 0);
        e.time = sqlite3_column_int64(s, 1);
        e.rating = Rating(qBound(1, sqlite3_column_int(s, 2), 4));
        e.elapsedDays = sqlite3_column_int(s, 3);
        e.durationMs = sqlite3_column_int(s, 4);
        e.stateBefore = CardState(qBound(0, sqlite3_column_int(s, 5), 3));
        visit(e);
    }
}

void ReviewStore::forEachCard(const std::function<void(const StoredCard &)> &visit)
{
    Statement st(handle(), QStringLiteral("SELECT %1 FROM TB_Memory ORDER BY Id")
                               .arg(QLatin1String(kCardColumns)));
    while (st.step())
        visit(readCard(st.get()));
}

qint64 ReviewStore::logCount()
{
    Statement st(handle(), QStringLiteral("SELECT count(*) FROM TB_ReviewLog"));
    st.step();
    return sqlite3_column_int64(st.get(), 0);
}

} // namespace vezi

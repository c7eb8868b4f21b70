#pragma once

#include "Fsrs.h"
#include "data/LessonData.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

struct sqlite3;

namespace vezi {

class Database;
class IniFile;

// One word or sentence as the schedule knows it.  A bundled item is the book,
// the lesson and its Korean text, so a rebuilt book keeps its history; an item
// of the learner's own library is the user book, its group and its text.
struct ItemKey
{
    ItemKind kind = ItemKind::Word;
    QString book;
    QString lesson;
    QString text;

    bool operator==(const ItemKey &) const = default;
};

struct StoredCard
{
    qint64 id = 0;
    ItemKey key;
    QString meaning;
    Card card;
};

struct ReviewLogEntry
{
    qint64 cardId = 0;
    qint64 time = 0;      // ms since the epoch, UTC
    Rating rating = Rating::Good;
    int elapsedDays = 0;
    int durationMs = 0;   // time the learner spent on the item
    CardState stateBefore = CardState::New;
};

// The memory states and the review log, kept in the learner's database
// (u_Data.dat) in the tables TB_Memory, TB_ReviewLog and TB_ReviewSummary.  The tables are made
// on first use; rows already in the file are never touched by that.  Each
// grade writes the new state and its log row in one transaction, so the
// state and the log always agree.
//
// The first use of a connection turns on the learner's library's
// write-ahead log (see useWriteAheadLog), so a grade costs an append to the
// log rather than a flush of the disk.
//
// Throws DbError on engine errors.
class ReviewStore
{
public:
    // settings: where the field keys of the own library's entries come from.
    ReviewStore(const IniFile &settings, Database &db);

    // Creates the schedule's tables and indexes when missing (in one
    // transaction).  Safe to call on every start.
    static void migrate(Database &db);

    // Sums the whole log into TB_ReviewSummary again (after rows were added
    // to the log by other means, e.g. an import).
    static void rebuildSummary(Database &db);
    // Empty when the memory states, the log and its sums agree: every log row
    // names a card, every card's repetitions and last review match its log,
    // and the sums match the log.  Otherwise what disagrees.
    QString consistencyFault();

    std::optional<StoredCard> find(const ItemKey &key);
    std::optional<StoredCard> card(qint64 id);

    // Makes an unseen item known as a new card (no review yet); returns its id.
    // An item already known keeps its state; its meaning is refreshed.
    qint64 addNew(const ItemKey &key, const QString &meaning);

    // Makes every entry of the learner's own library (the user word and
    // sentence books of this database) that the schedule does not know yet
    // a new card, in the library's order, and forgets the new (never
    // reviewed) cards of own entries that are gone, renamed or moved.  Cards
    // with reviews stay.  Writes, in one transaction, only when something
    // changed.  Returns how many cards were added.
    int enrolOwnLibrary();

    // Grades an item: an item never seen becomes a card first.  Writes the
    // new state and the log row together.  Returns the outcome.
    ReviewOutcome grade(const ItemKey &key, const QString &meaning, Rating rating, qint64 now,
                        int durationMs, const Fsrs &fsrs);
    ReviewOutcome gradeCard(qint64 cardId, Rating rating, qint64 now, int durationMs,
                            const Fsrs &fsrs);

    // Cards due before `before` that have been reviewed at least once, the
    // most overdue first, at most limit.
    std::vector<StoredCard> dueCards(qint64 before, int limit);
    int dueCount(qint64 before);
    // New cards in the order they became known, at most limit.
    std::vector<StoredCard> newCards(int limit);
    int newCount();
    // Reviews since `since`: of cards that were new then, and of the others.
    struct DayCounts { int newReviewed = 0; int reviewed = 0; };
    DayCounts countsSince(qint64 since);

    // Every log row in time order (statistics, replay checks).
    void forEachLog(const std::function<void(const ReviewLogEntry &)> &visit);
    // Every card (statistics).
    void forEachCard(const std::function<void(const StoredCard &)> &visit);
    qint64 logCount();

    // TB_ReviewSummary sums the log by this span of time (UTC).
    static constexpr qint64 SummaryBucketMs = 15 * 60 * 1000;

    static QString kindCode(ItemKind kind); // "W" / "S"
    // The engine connection with the tables in place (for grouped queries).
    sqlite3 *connection() { return handle(); }

private:
    sqlite3 *handle();
    static bool connectionReady(sqlite3 *h);
    void writeOutcome(qint64 cardId, const Card &before, const ReviewOutcome &outcome,
                      qint64 now, int durationMs);
    qint64 insertCard(const ItemKey &key, const QString &meaning);
    QByteArray ownLibraryPrint(ItemKind kind, const QString &book);
    QByteArray enrolledPrint(ItemKind kind);
    void setEnrolledPrint(ItemKind kind, const QByteArray &print);

    const IniFile &m_settings;
    Database &m_db;
};

} // namespace vezi

/*
 * Tests the review store that keeps the spaced-repetition schedule in the user library file, and
 * the pieces built on it: daily queues, study-day bounds, recording lookup, schedule settings,
 * drill ratings, the drill grade recorder and review sessions. Most cases open a fresh library
 * through LibraryFixture and grade with a fuzz-free scheduler, so results are exact. tableHashes
 * turns the file into a map from each table to its row count and a SHA-1 over its rows. Comparing
 * two such maps shows that a migration, failed grade, backup or restore changed only what it
 * should.
 */
#include "../userlib/LibraryFixture.h"

#include "core/IniFile.h"
#include "data/db/Query.h"
#include "data/db/Statement.h"
#include "data/schedule/DailyQueue.h"
#include "data/schedule/DrillGrades.h"
#include "data/schedule/ItemRecordings.h"
#include "core/Paths.h"
#include "data/Secrets.h"
#include "data/schedule/ReviewSession.h"
#include "data/schedule/ReviewStore.h"
#include "data/library/LibraryBackup.h"
#include "data/library/UserLibrary.h"
#include "data/UserFolder.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QtTest>

#include <sqlite3.h>

using namespace vezi;

namespace {

// Parses an ISO time into epoch milliseconds. Every literal here ends in Z, so the machine's zone
// doesn't matter.
qint64 at(const char *iso)
{
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate).toMSecsSinceEpoch();
}

// With fuzz off, intervals are repeatable and can be checked against Fsrs::next directly.
Fsrs plainScheduler()
{
    FsrsParameters p;
    p.fuzz = false;
    return Fsrs(p);
}

// A word key in book vivodu; most cases keep lesson 1.
ItemKey word(const QString &text, const QString &lesson = QStringLiteral("vivodu(一) 第1课"))
{
    return {ItemKind::Word, QStringLiteral("vivodu"), lesson, text};
}

// Every table of the file with a hash of all its rows.
QMap<QString, QByteArray> tableHashes(Database &db)
{
    QMap<QString, QByteArray> out;
    QStringList tables;
    {
        // Table names are collected first, in their own scope, so that statement is done before
        // the per-table queries run. sqlite's internal tables are left out.
        Statement st(db.handle(), QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"
                                                 " AND name NOT LIKE 'sqlite_%' ORDER BY name"));
        while (st.step())
            tables << st.column(0).toString();
    }
    for (const QString &table : tables) {
        QCryptographicHash hash(QCryptographicHash::Sha1);
        // Rows are read in rowid order, so the hash follows content and insertion order, not the
        // query plan.
        Statement st(db.handle(), QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table));
        int rows = 0;
        while (st.step()) {
            ++rows;
            for (int c = 0; c < st.columnCount(); ++c)
                hash.addData(st.column(c).toString().toUtf8() + '\x1f');
        }
        // The entry reads rows:hex, where a leading 0: marks an empty table.
        out.insert(table, QByteArray::number(rows) + ':' + hash.result().toHex());
    }
    return out;
}

int rowCount(Database &db, const QString &table)
{
    // The table name is put into the SQL text as given, so callers pass fixed names.
    Statement st(db.handle(), QStringLiteral("SELECT count(*) FROM %1").arg(table));
    st.step();
    return st.column(0).toInt();
}

} // namespace

class TestReviewStore : public QObject
{
    Q_OBJECT
private slots:
    void migrationKeepsEveryRow();
    void gradeWritesStateAndLogTogether();
    void failedGradeLeavesNothing();
    void backupCarriesTheSchedule();
    void restoreOverDamagedLibrary();
    void studyDayStartsAtFour_data();
    void studyDayStartsAtFour();
    void dailyLimits();
    void ownLibraryJoinsAsNew();
    void itemRecordings_data();
    void itemRecordings();
    void settingsRoundTrip();
    void drillRatings_data();
    void drillRatings();
    void recorderGradesFirstVerdictOnly();
    void intervalText_data();
    void intervalText();
    void reviewSession();
};

void TestReviewStore::migrationKeepsEveryRow()
{
    test::LibraryFixture f;
    {
        // Fills the library with 30 words and an extra sentence unit before any schedule table
        // exists, so the migration has real rows to leave alone.
        UserLibrary lib(test::settings(), *f.db, ItemKind::Word);
        const QString unit = lib.units().first();
        for (int i = 0; i < 30; ++i) {
            LibraryEntry e;
            e.text = QStringLiteral("단어%1").arg(i);
            e.meaning = QStringLiteral("词%1").arg(i);
            lib.addEntry(unit, unit + QStringLiteral("第1组"), e);
        }
        UserLibrary sentences(test::settings(), *f.db, ItemKind::Sentence);
        sentences.addUnit(QStringLiteral("旧的单元"));
    }
    QVERIFY(!f.db->tableExists(QStringLiteral("TB_Memory")));
    const auto before = tableHashes(*f.db);
    // At least four tables, so the before/after comparison isn't vacuous.
    QVERIFY(before.size() >= 4);

    ReviewStore::migrate(*f.db);
    ReviewStore::migrate(*f.db); // a second start changes nothing
    auto after = tableHashes(*f.db);
    // Migration adds exactly these three tables, each with 0 rows. Once they are taken out, the
    // remaining tables must hash exactly as before.
    QCOMPARE(after.take(QStringLiteral("TB_Memory")), QByteArray("0:da39a3ee5e6b4b0d3255bfef95601890afd80709"));
    QCOMPARE(after.take(QStringLiteral("TB_ReviewLog")), QByteArray("0:da39a3ee5e6b4b0d3255bfef95601890afd80709"));
    QCOMPARE(after.take(QStringLiteral("TB_ReviewSummary")), QByteArray("0:da39a3ee5e6b4b0d3255bfef95601890afd80709"));
    QCOMPARE(after, before);

    // The schedule's rows survive a later migration too.
    ReviewStore store(test::settings(), *f.db);
    // Two grades put rows into all three schedule tables before the migrations below.
    store.grade(word(QStringLiteral("사과")), QStringLiteral("苹果"), Rating::Good, at("2026-05-01T10:00:00Z"), 1200,
                plainScheduler());
    store.grade(word(QStringLiteral("배")), QStringLiteral("梨"), Rating::Again, at("2026-05-01T10:20:00Z"), 700,
                plainScheduler());
    const auto withSchedule = tableHashes(*f.db);
    // With the connection closed, the next migrate must leave the graded rows exactly as they
    // were.
    f.db->disconnect();
    ReviewStore::migrate(*f.db);
    QCOMPARE(tableHashes(*f.db), withSchedule);
    // A file whose log has no sums yet gets them from the log.
    f.db->execute(QStringLiteral("drop table TB_ReviewSummary"));
    ReviewStore::migrate(*f.db);
    // Rebuilding the summary from the log must reproduce the rows that grade() wrote.
    QCOMPARE(tableHashes(*f.db), withSchedule);
    // An empty string means the consistency check found nothing.
    QCOMPARE(store.consistencyFault(), QString());
}

void TestReviewStore::gradeWritesStateAndLogTogether()
{
    test::LibraryFixture f;
    ReviewStore store(test::settings(), *f.db);
    const Fsrs fsrs = plainScheduler();
    const ItemKey key = word(QStringLiteral("사과"));
    qint64 t = at("2026-05-01T10:00:00Z");
    Card expected;
    const Rating ratings[] = {Rating::Good, Rating::Good, Rating::Again, Rating::Hard, Rating::Easy};
    for (Rating r : ratings) {
        // Each grade is compared with Fsrs::next on the same prior card, time and rating, so the
        // stored card must follow the pure scheduler step by step.
        const ReviewOutcome out = store.grade(key, QStringLiteral("苹果"), r, t, 900, fsrs);
        const ReviewOutcome reference = fsrs.next(expected, t, r);
        QCOMPARE(out.card, reference.card);
        expected = reference.card;
        // The next review comes one hour after the card falls due.
        t = expected.due + 3600 * 1000;
    }
    const auto stored = store.find(key);
    QVERIFY(stored);
    QCOMPARE(stored->card, expected);
    QCOMPARE(stored->meaning, QStringLiteral("苹果"));
    // Five grades give five log rows.
    QCOMPARE(store.logCount(), qint64(std::size(ratings)));
    QList<Rating> logged;
    QList<CardState> before;
    store.forEachLog([&](const ReviewLogEntry &e) {
        QCOMPARE(e.cardId, stored->id);
        QCOMPARE(e.durationMs, 900);
        logged << e.rating;
        before << e.stateBefore;
    });
    QCOMPARE(logged, QList<Rating>(std::begin(ratings), std::end(ratings)));
    // stateBefore is the state a grade started from: New for the first, then Learning, because a
    // fuzz-free Good on a new card is a 10-minute learning step.
    QCOMPARE(before.first(), CardState::New);
    QCOMPARE(before.at(1), CardState::Learning);
    // An own-library item with the same text is another item.
    const ItemKey own{ItemKind::Word, QString::fromUtf8(DataFiles::UserWordBook), QStringLiteral("单元第1组"),
                      QStringLiteral("사과")};
    QVERIFY(!store.find(own));
    // Again on a new card gives Learning; the bundled card with the same text must stay exactly as
    // it was.
    store.grade(own, QString(), Rating::Again, t, 0, fsrs);
    QCOMPARE(store.find(own)->card.state, CardState::Learning);
    QCOMPARE(store.find(key)->card, expected);
    QCOMPARE(store.consistencyFault(), QString());
    // The check notices a state written without its log, and sums that are off.
    f.db->execute(QStringLiteral("update TB_Memory set Reps = Reps + 1 where Id = :Id"), {{QStringLiteral("Id"), stored->id}});
    QVERIFY(store.consistencyFault().contains(QStringLiteral("disagree with their log")));
    f.db->execute(QStringLiteral("update TB_Memory set Reps = Reps - 1 where Id = :Id"), {{QStringLiteral("Id"), stored->id}});
    // A summary duration off by one unit must be reported as well.
    f.db->execute(QStringLiteral("update TB_ReviewSummary set Duration = Duration + 1"));
    QVERIFY(store.consistencyFault().contains(QStringLiteral("quarter hours")));
}

void TestReviewStore::failedGradeLeavesNothing()
{
    test::LibraryFixture f;
    ReviewStore store(test::settings(), *f.db);
    const Fsrs fsrs = plainScheduler();
    // One good grade first, so below the grade of 물 updates an existing card while 불 would create
    // one.
    store.grade(word(QStringLiteral("물")), QString(), Rating::Good, at("2026-05-01T10:00:00Z"), 0, fsrs);
    // A log that refuses new rows: the state write must go back as well.
    f.db->execute(QStringLiteral("CREATE TRIGGER NoLog BEFORE INSERT ON TB_ReviewLog BEGIN"
                                 " SELECT RAISE(ABORT, 'full'); END"));
    const auto before = tableHashes(*f.db);
    // The blocked log makes both kinds of grade throw DbError.
    QVERIFY_THROWS_EXCEPTION(DbError, store.grade(word(QStringLiteral("물")), QString(), Rating::Good,
                                                  at("2026-05-01T10:10:00Z"), 0, fsrs));
    QVERIFY_THROWS_EXCEPTION(DbError, store.grade(word(QStringLiteral("불")), QString(), Rating::Good,
                                                  at("2026-05-01T10:10:00Z"), 0, fsrs));
    // No transaction is left open after the throws.
    QCOMPARE(f.db->transactionDepth(), 0);
    // Nothing changed in any table: the card state was rolled back together with the log row.
    QCOMPARE(tableHashes(*f.db), before);
    QCOMPARE(store.consistencyFault(), QString());
}

void TestReviewStore::backupCarriesTheSchedule()
{
    test::LibraryFixture f;
    ReviewStore store(test::settings(), *f.db);
    const Fsrs fsrs = plainScheduler();
    qint64 t = at("2026-05-01T10:00:00Z");
    for (int i = 0; i < 5; ++i)
        store.grade(word(QStringLiteral("단어%1").arg(i)), QString(), Rating(1 + i % 4), t + i * 1000, 500, fsrs);
    const auto cards = tableHashes(*f.db);
    // The grades sit in the library's write-ahead log, not yet in its file:
    // the backup still holds them.
    {
        // The library runs in WAL mode; without it this case would prove nothing about the log.
        Statement mode(f.db->handle(), QStringLiteral("PRAGMA journal_mode"));
        QVERIFY(mode.step());
        QCOMPARE(mode.column(0).toString(), QStringLiteral("wal"));
    }
    // A non-empty -wal file shows the grades still sit in the log.
    QVERIFY(QFileInfo(f.path + QStringLiteral("-wal")).size() > 0);
    const QString target = f.home.file(QStringLiteral("Backup/schedule.dat"));
    LibraryBackup::backup(*f.db, target);
    // The backup is a single file with no log beside it.
    QVERIFY(!QFileInfo::exists(target + QStringLiteral("-wal")));

    // Restored on another machine: a fresh user folder takes the file.
    test::LibraryFixture elsewhere;
    ReviewStore other(test::settings(), *elsewhere.db);
    // A grade made on the other machine before the restore must vanish, because the restore
    // replaces the whole library.
    other.grade(word(QStringLiteral("다른")), QString(), Rating::Good, t, 0, fsrs);
    LibraryBackup::restore(*elsewhere.db, target);
    // The restored file holds the same tables and rows as the source.
    QCOMPARE(tableHashes(*elsewhere.db), cards);
    QVERIFY(!other.find(word(QStringLiteral("다른"))));
    // other was created before the restore and still reads the restored data through the same
    // Database.
    QCOMPARE(other.find(word(QStringLiteral("단어3")))->card, store.find(word(QStringLiteral("단어3")))->card);

    // A backup from before the schedule existed restores and gets its tables
    // on next use.
    test::LibraryFixture old;
    const QString oldCopy = old.home.file(QStringLiteral("Backup/old.dat"));
    // This library never had a ReviewStore, so its backup has no schedule tables.
    LibraryBackup::backup(*old.db, oldCopy);
    LibraryBackup::restore(*elsewhere.db, oldCopy);
    // logCount is called on the restored file first and reports 0; only after that do the schedule
    // tables exist.
    QCOMPARE(other.logCount(), qint64(0));
    QVERIFY(elsewhere.db->tableExists(QStringLiteral("TB_Memory")));
}

// A library that no longer opens is replaced as a file by a restore; the log
// its old file left beside it is not played onto the restored one.
void TestReviewStore::restoreOverDamagedLibrary()
{
    test::LibraryFixture f;
    ReviewStore store(test::settings(), *f.db);
    const Fsrs fsrs = plainScheduler();
    const qint64 t = at("2026-05-01T10:00:00Z");
    store.grade(word(QStringLiteral("백업")), QString(), Rating::Good, t, 0, fsrs);
    const QString backup = f.home.file(QStringLiteral("Backup/before.dat"));
    LibraryBackup::backup(*f.db, backup);
    // The expected state is taken right after the backup, before the 20 later grades.
    const auto expected = tableHashes(*f.db);
    for (int i = 0; i < 20; ++i)
        store.grade(word(QStringLiteral("나중%1").arg(i)), QString(), Rating::Good, t + i, 0, fsrs);
    const QString wal = f.path + QStringLiteral("-wal");
    QVERIFY(QFileInfo(wal).size() > 0);
    // A copy of the log holding the 20 later grades, to be put back beside the damaged file.
    const QString staleLog = f.home.file(QStringLiteral("stale-wal"));
    QVERIFY(QFile::copy(wal, staleLog));
    f.db->disconnect();

    // The file is garbage now, with the old log still beside it.
    {
        QFile damaged(f.path);
        QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The library is overwritten with 8 KiB of one repeated byte.
        damaged.write(QByteArray(8192, '\x5a'));
    }
    QFile::remove(wal);
    QVERIFY(QFile::copy(staleLog, wal));
    // Connecting to the damaged file must fail.
    QVERIFY_THROWS_EXCEPTION(DbError, f.db->connect());

    LibraryBackup::restore(*f.db, backup);
    // After the restore the stale log is gone or empty, so its 20 grades were not replayed.
    QVERIFY(!QFileInfo::exists(wal) || QFileInfo(wal).size() == 0);
    QCOMPARE(tableHashes(*f.db), expected);
    QCOMPARE(store.consistencyFault(), QString());
    QVERIFY(store.find(word(QStringLiteral("백업"))));
    // A grade made after the backup is absent.
    QVERIFY(!store.find(word(QStringLiteral("나중0"))));
}

void TestReviewStore::studyDayStartsAtFour_data()
{
    // Each row gives a UTC instant, the zone's offset in hours and the expected day start in UTC.
    // A study day starts at 04:00 local time: in UTC+8 that is 20:00 UTC the day before, so 02:30Z
    // on May 1 (10:30 local) belongs to the day from 2026-04-30T20:00Z.
    QTest::addColumn<QString>("now");
    QTest::addColumn<int>("offsetHours");
    QTest::addColumn<QString>("start"); // UTC
    QTest::newRow("Beijing morning") << "2026-05-01T02:30:00Z" << 8 << "2026-04-30T20:00:00Z";
    QTest::newRow("Beijing 03:59 belongs to yesterday") << "2026-04-30T19:59:59Z" << 8 << "2026-04-29T20:00:00Z";
    QTest::newRow("Beijing 04:00 starts a day") << "2026-04-30T20:00:00Z" << 8 << "2026-04-30T20:00:00Z";
    QTest::newRow("Beijing late evening") << "2026-04-30T15:59:00Z" << 8 << "2026-04-29T20:00:00Z";
    QTest::newRow("UTC 03:59") << "2026-05-01T03:59:00Z" << 0 << "2026-04-30T04:00:00Z";
    QTest::newRow("UTC 04:00") << "2026-05-01T04:00:00Z" << 0 << "2026-05-01T04:00:00Z";
    // 05:00Z is 01:00 local in UTC-4, before 04:00, so the day began at 04:00 local on April 30,
    // which is 08:00Z.
    QTest::newRow("New York 01:00") << "2026-05-01T05:00:00Z" << -4 << "2026-04-30T08:00:00Z";
    QTest::newRow("New York 04:00") << "2026-05-01T08:00:00Z" << -4 << "2026-05-01T08:00:00Z";
    // A time before the epoch must still fall back to the previous date's 04:00.
    QTest::newRow("before 1970") << "1969-12-31T01:00:00Z" << 0 << "1969-12-30T04:00:00Z";
}

void TestReviewStore::studyDayStartsAtFour()
{
    QFETCH(QString, now);
    QFETCH(int, offsetHours);
    QFETCH(QString, start);
    // StudyDay takes epoch milliseconds and an offset in seconds.
    const StudyDay day(at(now.toLatin1()), offsetHours * 3600);
    QCOMPARE(QDateTime::fromMSecsSinceEpoch(day.start(), Qt::UTC).toString(Qt::ISODate), start);
    // Every study day is exactly one day long.
    QCOMPARE(day.end() - day.start(), Fsrs::MsPerDay);
}

void TestReviewStore::dailyLimits()
{
    test::LibraryFixture f;
    ReviewStore store(test::settings(), *f.db);
    const Fsrs fsrs = plainScheduler();
    // Yesterday (Beijing): 250 items learnt with "easy", so they are due in a
    // few days; today they are looked at when due.
    // (One transaction around the setup only saves the disk's time.)
    const qint64 yesterday = at("2026-05-01T01:00:00Z");
    {
        Transaction setup(*f.db);
        for (int i = 0; i < 250; ++i)
            store.grade(word(QStringLiteral("복습%1").arg(i)), QString(), Rating::Easy, yesterday + i, 0, fsrs);
        for (int i = 0; i < 30; ++i)
            store.addNew(word(QStringLiteral("새%1").arg(i)), QString());
        setup.commit();
    }
    // The earliest due time dueCards reports with no time bound and a limit of one; the day is
    // chosen one hour after it, in UTC+8.
    const qint64 firstDue = store.dueCards(std::numeric_limits<qint64>::max(), 1).front().card.due;
    const StudyDay day(firstDue + 3600 * 1000, 8 * 3600);

    ScheduleSettings settings; // 20 new, 200 reviews
    DailySession s = DailyQueue::session(store, day, settings);
    // All 250 are due by then, but only 200 reviews and 20 of the 30 new cards are handed out.
    QCOMPARE(s.dueTotal, 250);
    QCOMPARE(int(s.reviews.size()), 200);
    QCOMPARE(int(s.fresh.size()), 20);
    QCOMPARE(s.newAvailable, 30);
    QVERIFY(std::is_sorted(s.reviews.begin(), s.reviews.end(),
                           [](const StoredCard &a, const StoredCard &b) { return a.card.due < b.card.due; }));
    // New cards come in the order they were added.
    QCOMPARE(s.fresh.front().key.text, QStringLiteral("새0"));

    // Work done today counts against the limits; yesterday's does not.
    qint64 t = day.start() + 3600 * 1000;
    // Five new cards and twelve reviews are graded inside the day.
    for (int i = 0; i < 5; ++i)
        store.gradeCard(s.fresh[size_t(i)].id, Rating::Good, t++, 0, fsrs);
    for (int i = 0; i < 12; ++i)
        store.gradeCard(s.reviews[size_t(i)].id, Rating::Good, t++, 0, fsrs);
    s = DailyQueue::session(store, day, settings);
    // 15 = 20 - 5 new left and 188 = 200 - 12 reviews left.
    QCOMPARE(s.newLeft, 15);
    QCOMPARE(int(s.fresh.size()), 15);
    QCOMPARE(s.reviewsLeft, 188);
    // The five learnt today are due again within the day (learning steps).
    QCOMPARE(s.dueTotal, 250 - 12 + 5);

    // Limits below what is already done today (5 new, 12 reviews) leave nothing at all, not a
    // negative count.
    settings.newPerDay = 3;
    settings.reviewsPerDay = 10;
    s = DailyQueue::session(store, day, settings);
    QCOMPARE(int(s.fresh.size()), 0);
    QCOMPARE(int(s.reviews.size()), 0);
    // The next study day starts with full limits again.
    const StudyDay tomorrow(day.end() + 1000, 8 * 3600);
    s = DailyQueue::session(store, tomorrow, settings);
    QCOMPARE(int(s.fresh.size()), 3);
    QCOMPARE(int(s.reviews.size()), 10);
}

// The learner's own words and sentences wait as new cards without a drill,
// in the library's order, under the same new-card limit; a card the drills
// already made is not doubled, and a new card goes with its entry.
void TestReviewStore::ownLibraryJoinsAsNew()
{
    test::LibraryFixture f;
    const QString wordBook = QString::fromUtf8(DataFiles::UserWordBook);
    const QString sentenceBook = QString::fromUtf8(DataFiles::UserSentenceBook);
    const QString wordUnit = UserFolder::seedWordUnit();
    const QString wordGroup = UserLibrary::numberedGroup(wordUnit, 1);
    const QString sentenceUnit = UserFolder::seedSentenceUnit();
    const QString sentenceGroup = UserLibrary::numberedGroup(sentenceUnit, 1);
    UserLibrary words(test::settings(), *f.db, ItemKind::Word);
    UserLibrary sentences(test::settings(), *f.db, ItemKind::Sentence);
    const qint64 apple = words.addEntry(wordUnit, wordGroup, {0, QStringLiteral("사과"), QStringLiteral("n."), QStringLiteral("苹果")});
    // The leading and trailing spaces of 학교 are gone by the time it is listed below.
    words.addEntry(wordUnit, wordGroup, {0, QStringLiteral("  학교 "), QStringLiteral("n."), QStringLiteral("学校")});
    const qint64 milk = words.addEntry(wordUnit, wordGroup, {0, QStringLiteral("우유"), QStringLiteral("n."), QStringLiteral("牛奶")});
    sentences.addEntry(sentenceUnit, sentenceGroup, {0, QStringLiteral("안녕하세요."), {}, QStringLiteral("你好。")});

    ReviewStore store(test::settings(), *f.db);
    const Fsrs fsrs = plainScheduler();
    const qint64 t = at("2026-05-01T02:00:00Z");
    // Practised in a drill the day before: already a learning card.
    store.grade({ItemKind::Word, wordBook, wordGroup, QStringLiteral("우유")}, QStringLiteral("牛奶"), Rating::Good,
                t - Fsrs::MsPerDay, 0, fsrs);
    // A bundled new card known before them comes first.
    store.addNew(word(QStringLiteral("새")), QString());

    const StudyDay day(t + 3600 * 1000, 8 * 3600);
    ScheduleSettings settings;
    // The session takes in the own library: 4 new cards are 새 plus 사과, 학교 and the sentence, while
    // 우유 already has a learning card.
    DailySession s = DailyQueue::session(store, day, settings);
    QCOMPARE(s.newAvailable, 4);
    QStringList fresh;
    for (const StoredCard &c : s.fresh)
        fresh << c.key.book + u'|' + c.key.lesson + u'|' + c.key.text + u'|' + c.meaning;
    // Bundled 새 comes first; own entries follow in library order, with meanings from the library.
    QCOMPARE(fresh, (QStringList{QStringLiteral("vivodu|vivodu(一) 第1课|새|"),
                                 wordBook + u'|' + wordGroup + QStringLiteral("|사과|苹果"),
                                 wordBook + u'|' + wordGroup + QStringLiteral("|학교|学校"),
                                 sentenceBook + u'|' + sentenceGroup + QStringLiteral("|안녕하세요.|你好。")}));
    QCOMPARE(store.find({ItemKind::Word, wordBook, wordGroup, QStringLiteral("우유")})->card.state, CardState::Learning);

    // Known once: asking again writes nothing.
    const auto before = tableHashes(*f.db);
    // Returns 0 here, and the unchanged hashes show nothing was written.
    QCOMPARE(store.enrolOwnLibrary(), 0);
    QCOMPARE(tableHashes(*f.db), before);

    // The new-card limit holds own cards too.
    settings.newPerDay = 2;
    s = DailyQueue::session(store, day, settings);
    QCOMPARE(int(s.fresh.size()), 2);
    // Grading one of the two counts against the limit: 2 - 1 leaves 1.
    store.gradeCard(s.fresh[0].id, Rating::Good, t + 3700 * 1000, 0, fsrs);
    s = DailyQueue::session(store, day, settings);
    QCOMPARE(s.newLeft, 1);
    QCOMPARE(int(s.fresh.size()), 1);

    // A removed entry takes its new card with it; one with reviews stays.  A
    // renamed group's new cards follow the new name.
    words.removeEntry(apple);
    words.removeEntry(milk);
    sentences.renameGroup(sentenceUnit, sentenceGroup, sentenceUnit + QStringLiteral("问候"));
    // 사과's new card goes with its entry; 우유 has a review so its card stays; the sentence's new
    // card moves to the renamed group.
    QCOMPARE(store.enrolOwnLibrary(), 1);
    QVERIFY(!store.find({ItemKind::Word, wordBook, wordGroup, QStringLiteral("사과")}));
    QVERIFY(store.find({ItemKind::Word, wordBook, wordGroup, QStringLiteral("우유")}));
    QVERIFY(!store.find({ItemKind::Sentence, sentenceBook, sentenceGroup, QStringLiteral("안녕하세요.")}));
    QCOMPARE(store.find({ItemKind::Sentence, sentenceBook, sentenceUnit + QStringLiteral("问候"), QStringLiteral("안녕하세요.")})
                 ->card.state,
             CardState::New);
    // The store stays consistent after the removals and the rename.
    QCOMPARE(store.consistencyFault(), QString());
}

// Where a scheduled item's recording comes from: a bundled item's book file,
// the learner's own library (an imported deck brings recordings), or nowhere.
void TestReviewStore::itemRecordings_data()
{
    QTest::addColumn<QString>("book");
    QTest::addColumn<QString>("lesson");
    QTest::addColumn<QString>("text"); // "*": the lesson's first word with a recording
    QTest::addColumn<QString>("expected"); // "book", "own" or "" (none)
    const QString lesson = QStringLiteral("vivodu(一) 第1课");
    const QString own = QString::fromUtf8(DataFiles::UserWordBook);
    const QString group = UserLibrary::numberedGroup(UserFolder::seedWordUnit(), 1);
    QTest::newRow("bundled word") << DataFiles::defaultBook() << lesson << QStringLiteral("*") << QStringLiteral("book");
    // An item whose text the lesson doesn't hold finds nothing, even in the right book.
    QTest::newRow("bundled, no longer in its lesson") << DataFiles::defaultBook() << lesson << QStringLiteral("없는말") << QString();
    QTest::newRow("bundled, other lesson") << DataFiles::defaultBook() << QStringLiteral("없는 课") << QStringLiteral("*") << QString();
    // An unknown book gives an empty result instead of failing.
    QTest::newRow("book the catalogue lacks") << QStringLiteral("없는책") << lesson << QStringLiteral("*") << QString();
    QTest::newRow("own word with a recording") << own << group << QStringLiteral("녹음") << QStringLiteral("own");
    QTest::newRow("own word without") << own << group << QStringLiteral("사과") << QString();
}

void TestReviewStore::itemRecordings()
{
    QFETCH(QString, book);
    QFETCH(QString, lesson);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    test::LibraryFixture f;
    Database menu(QStringLiteral("Menu"));
    menu.setFileName(QString::fromLatin1(DataFiles::MenuFile));
    // The menu maps books to their data files; menu and book data share a password taken from the
    // settings.
    menu.setPassword(Secrets::databasePassword(test::settings()));

    LessonItem bundled;
    {
        Database data(QStringLiteral("Book"));
        data.setFileName(Paths::resolve(QStringLiteral("data/")
                                        + LessonCatalog(menu, *f.db).fileNameOf(ItemKind::Word, DataFiles::defaultBook())));
        data.setPassword(Secrets::databasePassword(test::settings()));
        // Picks the first word of lesson 1 that has a Korean recording; its text replaces '*' in
        // the rows.
        for (const LessonItem &item : readLessonItems(test::settings(), data, ItemKind::Word, QStringLiteral("vivodu(一) 第1课")))
            if (!item.soundKorean.isEmpty() && bundled.text.isEmpty())
                bundled = item;
    }
    QVERIFY(!bundled.text.isEmpty());
    // Any distinct bytes will do; the lookup must return them unchanged.
    const QByteArray ownSound("ID3 own recording");
    {
        const QString unit = UserFolder::seedWordUnit();
        UserLibrary words(test::settings(), *f.db, ItemKind::Word);
        const qint64 id = words.addEntry(unit, UserLibrary::numberedGroup(unit, 1), {0, QStringLiteral("녹음"), {}, QStringLiteral("录音")});
        words.addEntry(unit, UserLibrary::numberedGroup(unit, 1), {0, QStringLiteral("사과"), {}, QStringLiteral("苹果")});
        // The recording goes straight into the Sound_Qw column of the word just added.
        Statement st(f.db->handle(), QStringLiteral("UPDATE TB_Word SET Sound_Qw = ? WHERE ID = ?"));
        st.bind(1, ownSound);
        st.bind(2, id);
        st.run();
    }
    ItemRecordings recordings(test::settings(), &menu, *f.db);
    const QByteArray found = recordings.korean({ItemKind::Word, book, lesson, text == u"*" ? bundled.text : text});
    if (expected == u"book")
        QVERIFY(found == bundled.soundKorean);
    else if (expected == u"own")
        QVERIFY(found == ownSound);
    else
        QVERIFY(found.isEmpty());
}

void TestReviewStore::settingsRoundTrip()
{
    test::TestHome home;
    IniFile ini(home.file(QStringLiteral("Config.ini")));
    // A new, empty file gives the defaults.
    ScheduleSettings defaults = ScheduleSettings::read(ini);
    QCOMPARE(defaults.newPerDay, 20);
    QCOMPARE(defaults.reviewsPerDay, 200);
    QCOMPARE(defaults.desiredRetention, 0.90);
    QVERIFY(defaults.fuzz);
    // Fields in order: newPerDay, reviewsPerDay, desiredRetention, fuzz.
    ScheduleSettings changed{35, 150, 0.85, false};
    QVERIFY(changed.write(ini));
    // Read back through a second IniFile on the same file name.
    const ScheduleSettings back = ScheduleSettings::read(IniFile(ini.fileName()));
    QCOMPARE(back.newPerDay, 35);
    QCOMPARE(back.reviewsPerDay, 150);
    QCOMPARE(back.desiredRetention, 0.85);
    QVERIFY(!back.fuzz);
    // Out of range retention is held to 0.70 … 0.97.
    ini.writeInteger(QStringLiteral("Schedule"), QStringLiteral("Retention"), 99);
    QCOMPARE(ScheduleSettings::read(ini).desiredRetention, 0.97);
    ini.writeInteger(QStringLiteral("Schedule"), QStringLiteral("Retention"), 10);
    QCOMPARE(ScheduleSettings::read(ini).desiredRetention, 0.70);
    // The held value also reaches the scheduler built from the settings.
    QCOMPARE(ScheduleSettings::read(ini).scheduler().parameters().desiredRetention, 0.70);
}

void TestReviewStore::drillRatings_data()
{
    using D = DrillGrades::Drill;
    QTest::addColumn<int>("drill");
    QTest::addColumn<bool>("right");
    QTest::addColumn<int>("rating");
    // Right answers rate Good (3) and wrong ones Again (1) in every drill except sentence copying,
    // where a right answer gets only Hard (2).
    QTest::newRow("recall 记得") << int(D::Recall) << true << 3;
    QTest::newRow("recall 不记得") << int(D::Recall) << false << 1;
    QTest::newRow("listening choice first try") << int(D::ListeningChoice) << true << 3;
    QTest::newRow("listening choice missed") << int(D::ListeningChoice) << false << 1;
    QTest::newRow("dictation right") << int(D::Dictation) << true << 3;
    QTest::newRow("dictation wrong") << int(D::Dictation) << false << 1;
    QTest::newRow("judging right") << int(D::WordJudging) << true << 3;
    QTest::newRow("judging wrong") << int(D::WordJudging) << false << 1;
    QTest::newRow("spelling right") << int(D::Spelling) << true << 3;
    QTest::newRow("spelling wrong") << int(D::Spelling) << false << 1;
    QTest::newRow("sentence typing right") << int(D::SentenceTyping) << true << 3;
    QTest::newRow("sentence typing wrong") << int(D::SentenceTyping) << false << 1;
    QTest::newRow("sentence copying right") << int(D::SentenceCopying) << true << 2;
    QTest::newRow("sentence copying wrong") << int(D::SentenceCopying) << false << 1;
}

void TestReviewStore::drillRatings()
{
    QFETCH(int, drill);
    QFETCH(bool, right);
    QFETCH(int, rating);
    QCOMPARE(int(DrillGrades::rating(DrillGrades::Drill(drill), right)), rating);
}

void TestReviewStore::recorderGradesFirstVerdictOnly()
{
    test::LibraryFixture f;
    qint64 now = at("2026-05-01T10:00:00Z");
    QStringList errors;
    IniFile settings(f.home.file(QStringLiteral("Config.ini")));
    // Failures go to the callback instead of being thrown. The clock and the scheduler are
    // injected so due times are exact.
    DrillGradeRecorder recorder(settings, [&](const QString &e) { errors << e; }, *f.db);
    recorder.setClock([&] { return now; });
    recorder.setScheduler(plainScheduler());

    QVERIFY(!recorder.judged(QStringLiteral("사과"), QString(), true)); // no lesson yet
    recorder.begin(DrillGrades::Drill::ListeningChoice, ItemKind::Word, QStringLiteral("vivodu"), QStringLiteral("vivodu(一) 第1课"));
    // A wrong first answer writes Again; true means a grade was stored.
    QVERIFY(recorder.judged(QStringLiteral("사과"), QStringLiteral("苹果"), false));
    now += 60000;
    QVERIFY(!recorder.judged(QStringLiteral("사과"), QStringLiteral("苹果"), true)); // came round again
    // Spaces around the word are trimmed, so its card is found under 배.
    QVERIFY(recorder.judged(QStringLiteral(" 배 "), QStringLiteral("梨"), true));
    ReviewStore store(test::settings(), *f.db);
    QCOMPARE(store.logCount(), qint64(2));
    const auto apple = store.find(word(QStringLiteral("사과")));
    QCOMPARE(apple->card.state, CardState::Learning);
    // Again on a new card at 10:00 gives a learning card due one minute later.
    QCOMPARE(apple->card.due, at("2026-05-01T10:01:00Z"));
    QCOMPARE(store.find(word(QStringLiteral("배")))->card.state, CardState::Learning);

    // A new run grades again.
    recorder.begin(DrillGrades::Drill::ListeningChoice, ItemKind::Word, QStringLiteral("vivodu"), QStringLiteral("vivodu(一) 第1课"));
    // begin() starts a new run, so 사과 is graded once more.
    QVERIFY(recorder.judged(QStringLiteral("사과"), QString(), true));
    QCOMPARE(store.logCount(), qint64(3));

    // A failure is told once in the learner's words, and nothing is half written.
    f.db->execute(QStringLiteral("CREATE TRIGGER NoLog BEFORE INSERT ON TB_ReviewLog BEGIN"
                                 " SELECT RAISE(ABORT, 'full'); END"));
    // With the log blocked, both grades return false, but only the first failure reaches the
    // callback.
    QVERIFY(!recorder.judged(QStringLiteral("물"), QString(), true));
    QVERIFY(!recorder.judged(QStringLiteral("불"), QString(), true));
    QCOMPARE(errors.size(), 1);
    // The message starts with a fixed prefix for the learner, followed by the error.
    QVERIFY(errors.first().startsWith(QStringLiteral("复习记录无法保存：")));
    // The failed new item left no card behind, and the log still holds its 3 rows.
    QVERIFY(!store.find(word(QStringLiteral("물"))));
    QCOMPARE(rowCount(*f.db, QStringLiteral("TB_ReviewLog")), 3);
}

void TestReviewStore::intervalText_data()
{
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<QString>("text");
    const qint64 min = 60000, day = Fsrs::MsPerDay;
    // Anything under a minute shows as 1 minute.
    QTest::newRow("seconds") << qint64(20000) << "1分钟";
    QTest::newRow("1 min") << min << "1分钟";
    QTest::newRow("10 min") << 10 * min << "10分钟";
    QTest::newRow("5 h") << 300 * min << "5小时";
    QTest::newRow("3 d") << 3 * day << "3天";
    QTest::newRow("30 d") << 30 * day << "30天";
    // 61 days shows 2 months and 137 days 4.5 months, so months carry one decimal.
    QTest::newRow("2 months") << 61 * day << "2个月";
    QTest::newRow("4.5 months") << 137 * day << "4.5个月";
    QTest::newRow("1 year") << 365 * day << "1年";
    // 913 days shows 2.5 years.
    QTest::newRow("2.5 years") << 913 * day << "2.5年";
}

void TestReviewStore::intervalText()
{
    QFETCH(qint64, ms);
    QFETCH(QString, text);
    QCOMPARE(ReviewSession::intervalText(ms), text);
}

void TestReviewStore::reviewSession()
{
    test::LibraryFixture f;
    ReviewStore store(test::settings(), *f.db);
    ScheduleSettings settings;
    settings.fuzz = false;
    settings.newPerDay = 2;
    const Fsrs fsrs = settings.scheduler();
    qint64 now = at("2026-05-01T02:00:00Z"); // 10:00 in Beijing
    // Four cards due today (bundled and own), three new ones known.
    const ItemKey own{ItemKind::Sentence, QString::fromUtf8(DataFiles::UserSentenceBook), QStringLiteral("组"),
                      QStringLiteral("안녕하세요.")};
    // A fuzz-free Good on a new card is a 10-minute learning step, so three days later all four
    // are due.
    for (const ItemKey &key : {word(QStringLiteral("가")), word(QStringLiteral("나")), own, word(QStringLiteral("다"))})
        store.grade(key, QString(), Rating::Good, now - 3 * Fsrs::MsPerDay, 0, fsrs);
    for (const char *w : {"라", "마", "바"})
        store.addNew(word(QString::fromUtf8(w)), QString());

    // The clock and the UTC+8 offset are injected.
    ReviewSession session(store, settings, [&] { return now; }, 8 * 3600);
    QCOMPARE(session.start(), 6); // 4 due + 2 of 3 new
    QStringList order;
    // The due cards come first by due time, new ones spread among them.
    for (int i = 0; i < 6; ++i) {
        order << session.current().key.text;
        if (session.current().card.state == CardState::New) {
            // A new card's labels are the intervals Again, Hard, Good and Easy would give.
            QCOMPARE(session.intervalLabels(),
                     (std::array<QString, 4>{QStringLiteral("1分钟"), QStringLiteral("6分钟"), QStringLiteral("10分钟"),
                                             QStringLiteral("8天")}));
        }
        // A new card answered "重来" comes back in the session; the rest leave it.
        session.grade(session.current().card.state == CardState::New ? Rating::Again : Rating::Good, 1000);
        now += 30000;
    }
    // 바 is never asked, because newPerDay is 2.
    QCOMPARE(order, (QStringList{QStringLiteral("가"), QStringLiteral("나"), QStringLiteral("라"),
                                 QStringLiteral("안녕하세요."), QStringLiteral("다"), QStringLiteral("마")}));
    // 라 and 마, both answered Again, are still in the session.
    QCOMPARE(session.remaining(), 2);
    // 라 was answered first, so its 1-minute step ends before 마's.
    QCOMPARE(session.current().key.text, QStringLiteral("라"));
    QCOMPARE(session.current().card.state, CardState::Learning);
    // A minute later 라's step is over.
    now += 60000;
    // Easy takes 라 out of the session.
    session.grade(Rating::Easy, 500);
    session.grade(Rating::Good, 500); // 마: learning step of 10 minutes, asked once more
    QCOMPARE(session.remaining(), 1);
    session.grade(Rating::Good, 500);
    QVERIFY(session.atEnd());
    // Nine answers: six in the loop, then three.
    QCOMPARE(session.done(), 9);
    QCOMPARE(store.consistencyFault(), QString());
    // The day's new cards are used up; nothing is left for today.
    ReviewSession again(store, settings, [&] { return now; }, 8 * 3600);
    // A second session started on the same day finds nothing to ask.
    QCOMPARE(again.start(), 0);
}

QTEST_GUILESS_MAIN(TestReviewStore)
#include "tst_ReviewStore.moc"

// The schedule's costs on a large encrypted learner's database:
//   choosing today's session from 100,000 cards with states (target < 20 ms),
//   with the learner's own library of 5,000 words taken in as new cards,
//   grading one card including the write (target < 1 ms),
//   gathering the statistics page's figures from 1,000,000 log rows (< 200 ms).
// Usage: bench_schedule [FOLDER]  (the database goes there; default: a
// temporary folder).  Run it once on disk and once on tmpfs (/dev/shm) to
// tell the engine's work from the disk's flush at commit.
#include "core/Paths.h"
#include "core/IniFile.h"
#include "data/LessonData.h"
#include "data/Secrets.h"
#include "data/UserFolder.h"
#include "data/db/Database.h"
#include "data/db/Statement.h"
#include "data/schedule/DailyQueue.h"
#include "data/schedule/ReviewStore.h"
#include "data/schedule/ScheduleStats.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <sqlite3.h>
#include <vector>

using namespace vezi;

namespace {

constexpr int kCards = 100000;
constexpr int kLogRows = 1000000;

// All 100,000 cards and 1,000,000 log rows go into one transaction, committed once at the end.
void fill(Database &db, qint64 now)
{
    // The fixed seed gives the same cards and log on every run.
    QRandomGenerator rng(7);
    Transaction tx(db);
    Statement card(db.handle(), QStringLiteral(
        "INSERT INTO TB_Memory (Kind, Book, Lesson, Korean, Meaning, Stability, Difficulty, State, Due,"
        " Reps, Lapses, Step, ScheduledDays, ElapsedDays, LastReview)"
        " VALUES (?1, 'vivodu', ?2, ?3, '词', ?4, ?5, ?6, ?7, ?8, 0, 0, ?9, 0, ?10)"));
    for (int i = 0; i < kCards; ++i) {
        // A tenth new, the rest spread from 30 days overdue to a year ahead.
        const int state = i % 10 == 0 ? 0 : (i % 17 == 0 ? 1 : (i % 23 == 0 ? 3 : 2));
        // bounded(-720, 8760) hours puts due from 30 days before now up to a year after, in ms.
        // States go: i % 10 == 0 is new (0), else i % 17 == 0 is 1, else i % 23 == 0 is 3, else 2;
        // for example, i = 34 gives 1 and i = 46 gives 3.
        const qint64 due = now + qint64(rng.bounded(-30 * 24, 365 * 24)) * 3600000;
        // Indices divisible by 3 get "S" and all others "W".
        card.bind(1, i % 3 ? QStringLiteral("W") : QStringLiteral("S"));
        // Forty consecutive cards share a lesson name.
        card.bind(2, QStringLiteral("第%1课").arg(i / 40));
        card.bind(3, QStringLiteral("단어%1").arg(i));
        // New cards get 0 for stability, difficulty, due, reps and last review; only state 2 gets
        // ScheduledDays (1 to 299).
        card.bind(4, state ? 1.0 + rng.bounded(300.0) : 0.0);
        card.bind(5, state ? 1.0 + rng.bounded(9.0) : 0.0);
        card.bind(6, state);
        card.bind(7, state ? due : 0);
        card.bind(8, state ? 1 + rng.bounded(20) : 0);
        card.bind(9, state == 2 ? rng.bounded(1, 300) : 0);
        // The last review falls 0 to 199 whole days before now.
        card.bind(10, state ? now - qint64(rng.bounded(0, 200)) * 86400000 : 0);
        card.run();
        // Resetting lets the same prepared statement run again; the next pass overwrites every
        // bound parameter.
        sqlite3_reset(card.get());
    }
    Statement log(db.handle(), QStringLiteral(
        "INSERT INTO TB_ReviewLog (CardId, ReviewTime, Rating, ElapsedDays, Duration, StateBefore)"
        " VALUES (?1, ?2, ?3, ?4, ?5, ?6)"));
    // Two years of history, up to yesterday.
    const qint64 span = 730 * qint64(86400000);
    // Moving now back a day makes the log end yesterday.
    now -= 86400000;
    for (int i = 0; i < kLogRows; ++i) {
        // The card id is drawn uniformly from 1 to kCards.
        log.bind(1, 1 + rng.bounded(kCards));
        // Review times are evenly spaced across the span: i = 500,000 falls a year before
        // yesterday.
        log.bind(2, now - span + qint64(double(i) / kLogRows * span));
        // The rating is 1 to 4, and the state before (below) is 0 to 3.
        log.bind(3, 1 + rng.bounded(4));
        log.bind(4, rng.bounded(100));
        log.bind(5, 2000 + rng.bounded(20000));
        log.bind(6, rng.bounded(4));
        log.run();
        sqlite3_reset(log.get());
    }
    tx.commit();
}

struct Timing
{
    double median = 0;
    double p95 = 0;
    double best = 0;
};

// runs must be at least 1. The sorted times give the median (upper middle), p95 at index min(n−1,
// n·95/100) (index 28 of 30, 0 of 1) and the best time.
Timing measure(int runs, const std::function<void(int)> &f)
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        f(i);
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms[std::min(ms.size() - 1, ms.size() * 95 / 100)], ms.front()};
}

void print(const char *what, const Timing &t, double target)
{
    std::printf("%-52s median %8.3f ms   p95 %8.3f ms   best %8.3f ms   (target < %g ms)\n", what, t.median,
                t.p95, t.best, target);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Line buffering prints each result as soon as it is written, even when stdout is a pipe.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // QTemporaryDir replaces XXXXXX with a unique suffix, inside FOLDER when one is given.
    QTemporaryDir tmp(argc > 1 ? QDir(QString::fromLocal8Bit(argv[1])).filePath(QStringLiteral("bench-XXXXXX"))
                               : QDir::tempPath() + QStringLiteral("/bench-XXXXXX"));
    const QString path = tmp.filePath(QStringLiteral("u_Data.dat"));
    IniFile ini(Paths::configFile());
    QString error;
    if (!UserFolder::createUserLibrary(ini, path, &error)) {
        std::fprintf(stderr, "cannot create the library: %s\n", qPrintable(error));
        return 1;
    }
    Database db(QStringLiteral("User_Data"));
    db.setFileName(path);
    db.setPassword(Secrets::databasePassword(ini));
    ReviewStore store(ini, db);
    // migrate runs before fill, which writes straight into TB_Memory and TB_ReviewLog rather than
    // going through the store.
    ReviewStore::migrate(db);

    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    QElapsedTimer setup;
    setup.start();
    fill(db, now);
    // The summary is rebuilt because fill's raw inserts bypass the store.
    ReviewStore::rebuildSummary(db);
    std::printf("database: %s\n", qPrintable(path));
    std::printf("setup: %d cards, %d log rows in %.1f s\n", kCards, kLogRows, setup.elapsed() / 1000.0);

    // The learner's own library: 5,000 words the schedule takes in as new.
    constexpr int kOwnWords = 5000;
    {
        // The 5,000 words go in one transaction, 100 per group, so they make 50 groups.
        Transaction tx(db);
        Statement own(db.handle(), QStringLiteral("INSERT INTO TB_Word (Book, Unit, Lesson, DanCi, CiYi)"
                                                  " VALUES (?1, ?2, ?3, ?4, ?5)"));
        const QString unit = UserFolder::seedWordUnit();
        for (int i = 0; i < kOwnWords; ++i) {
            own.bind(1, QString::fromUtf8(DataFiles::UserWordBook));
            own.bind(2, unit);
            own.bind(3, unit + QStringLiteral("第%1组").arg(1 + i / 100));
            // Text and meaning are enciphered here as the library stores them, so enrolment reads
            // them as it would a learner's words.
            own.bind(4, encipherItemText(ini, ItemKind::Word, QStringLiteral("내단어%1").arg(i)));
            own.bind(5, encipherItemMeaning(ini, ItemKind::Word, QStringLiteral("我的词%1").arg(i)));
            own.run();
            sqlite3_reset(own.get());
        }
        tx.commit();
    }
    int enrolled = 0;
    // Once after a big import; every later look finds nothing new.
    print("own library of 5,000 words taken in as new (once)", measure(1, [&](int) {
              // Only the first call finds new words, so it is measured once and its count kept.
              enrolled = store.enrolOwnLibrary();
          }), 1000);
    print("own library of 5,000 words, nothing new", measure(30, [&](int) { store.enrolOwnLibrary(); }), 20);
    std::printf("    %d own words enrolled\n", enrolled);

    // The study day is built from now and the local offset from UTC in seconds.
    const StudyDay today(now, QDateTime::currentDateTime().offsetFromUtc());
    ScheduleSettings settings;
    DailySession session;
    // "200 + 20" reflects the dueCards(…, 200) and newCards(20) limits timed below.
    print("today's session from 100,000 cards (200 + 20)", measure(30, [&](int) {
              session = DailyQueue::session(store, today, settings);
          }), 20);
    std::printf("    due today %d, reviews in session %zu, new in session %zu\n", session.dueTotal,
                session.reviews.size(), session.fresh.size());
    print("  of which: counts of today's work", measure(30, [&](int) { store.countsSince(today.start()); }), 20);
    print("  of which: due count", measure(30, [&](int) { store.dueCount(today.end()); }), 20);
    print("  of which: new count", measure(30, [&](int) { store.newCount(); }), 20);
    print("  of which: due cards", measure(30, [&](int) { store.dueCards(today.end(), 200); }), 20);
    print("  of which: new cards", measure(30, [&](int) { store.newCards(20); }), 20);

    FsrsParameters params;
    params.fuzz = true;
    const Fsrs fsrs(params);
    std::vector<qint64> ids;
    for (const StoredCard &c : session.reviews)
        ids.push_back(c.id);
    // An empty review list would leave gradeCard with no id to take.
    if (ids.empty()) {
        std::fprintf(stderr, "no card is due: the fill went wrong\n");
        return 1;
    }
    print("grade one card, state and log written", measure(200, [&](int i) {
              // Grades cycle through the session's review ids and all four ratings, one second
              // apart, each with a 3,000 duration: i = 5 grades ids[5 % n] with rating 2.
              store.gradeCard(ids[size_t(i) % ids.size()], Rating(1 + i % 4), now + i * 1000, 3000, fsrs);
          }), 1);
    Card card;
    print("scheduler alone (all four ratings), per card", measure(1000, [&](int i) {
              // The card is carried forward a day per step with ratings 2, 3 and 4 in turn, and
              // each result is also previewed.
              card = fsrs.next(card, now + i * 86400000LL, Rating(2 + i % 3)).card;
              (void)fsrs.preview(card, now + i * 86400000LL + 1000);
          }), 1);

    ScheduleStats stats;
    const int offset = QDateTime::currentDateTime().offsetFromUtc();
    print("statistics from 1,000,000 log rows (1 year shown)", measure(10, [&](int) {
              stats = ScheduleStats::gather(store, today, offset);
          }), 200);
    print("statistics from 1,000,000 log rows (all 2 years)", measure(5, [&](int) {
              // The 800-day window covers the whole 730-day log.
              stats = ScheduleStats::gather(store, today, offset, 800);
          }), 200);
    std::printf("    %lld reviews, %lld days shown, %d cards\n", stats.totalReviews, qint64(stats.days.size()),
                stats.cards());
    return 0;
}

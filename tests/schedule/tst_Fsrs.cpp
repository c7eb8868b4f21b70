/*
 * Tests the FSRS scheduler against reference values and against its own rules. Each reference row
 * holds a semicolon-separated history of ISO times and numeric ratings. matchesReference replays
 * every history from a blank Card through Fsrs::next and compares the final card field by field,
 * allowing 1e-6 for stability and difficulty. The other cases check that preview equals four
 * separate next() calls, the fixed learning steps of a new card, that elapsed days count UTC
 * calendar dates, and that fuzz is repeatable, bounded and absent when switched off.
 */
#include "data/schedule/Fsrs.h"

#include <QDateTime>
#include <QTest>

using namespace vezi;

namespace {

// One expected outcome: the scheduler parameters, the history, and the card after its last step.
struct Reference
{
    const char *name;
    double retention;
    bool fuzz;
    const char *history; // "TIME RATING;TIME RATING;…"
    // Compared with formatTime's UTC ISO string, so it must be written in that form.
    const char *due;
    double stability;
    double difficulty;
    const char *state;
    int reps;
    int lapses;
    int scheduledDays;
};

// Every prefix of a set of review histories (varied gaps and ratings, lapses,
// relearning, long overdue reviews, the maximum interval; desired retention
// 0.7 to 0.97; a few with fuzz on) replayed by the reference implementation.
const Reference references[] = {
#include "FsrsReference.inc"
};

qint64 parseTime(const QString &text)
{
    const QDateTime t = QDateTime::fromString(text, Qt::ISODate);
    Q_ASSERT(t.isValid());
    return t.toMSecsSinceEpoch();
}

QString formatTime(qint64 ms)
{
    // Formats in UTC, so the comparison with the table doesn't depend on the machine's zone.
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODate);
}

} // namespace

class TestFsrs : public QObject
{
    Q_OBJECT
private slots:
    void matchesReference_data();
    void matchesReference();
    void previewShowsEachRating();
    void learningStepsOfNewCard();
    void elapsedDaysCountUtcDates();
    void fuzzStaysInRangeAndCanBeSwitchedOff();
};

void TestFsrs::matchesReference_data()
{
    QTest::addColumn<int>("index");
    // Rows are named after their reference entry, so a failure names the history that broke.
    for (int i = 0; i < int(std::size(references)); ++i)
        QTest::newRow(references[i].name) << i;
}

void TestFsrs::matchesReference()
{
    QFETCH(int, index);
    const Reference &ref = references[index];
    FsrsParameters params;
    params.desiredRetention = ref.retention;
    params.fuzz = ref.fuzz;
    const Fsrs fsrs(params);
    Card card;
    // Each step replaces the card with next's result. The rating is the integer written after the
    // time.
    for (const QString &step : QString::fromLatin1(ref.history).split(u';')) {
        const QStringList parts = step.split(u' ');
        card = fsrs.next(card, parseTime(parts[0]), Rating(parts[1].toInt())).card;
    }
    QCOMPARE(formatTime(card.due), QString::fromLatin1(ref.due));
    // Floating values are compared within 1e-6; on failure the value is printed to 8 places.
    QVERIFY2(qAbs(card.stability - ref.stability) < 1e-6,
             qPrintable(QString::number(card.stability, 'f', 8)));
    QVERIFY2(qAbs(card.difficulty - ref.difficulty) < 1e-6,
             qPrintable(QString::number(card.difficulty, 'f', 8)));
    QCOMPARE(stateName(card.state), QString::fromLatin1(ref.state));
    QCOMPARE(card.reps, ref.reps);
    QCOMPARE(card.lapses, ref.lapses);
    QCOMPARE(card.scheduledDays, ref.scheduledDays);
}

void TestFsrs::previewShowsEachRating()
{
    FsrsParameters params;
    params.fuzz = false;
    const Fsrs fsrs(params);
    const qint64 t0 = parseTime(QStringLiteral("2026-03-01T08:00:00Z"));
    // A first Easy takes a new card straight to Review, so the preview below starts from a review
    // card reviewed exactly when due.
    Card card = fsrs.next(Card{}, t0, Rating::Easy).card;
    QCOMPARE(card.state, CardState::Review);
    const qint64 later = card.due;
    const auto preview = fsrs.preview(card, later);
    // Element g - 1 of preview must equal next() with rating g, for all four ratings.
    for (int g = 1; g <= 4; ++g) {
        const ReviewOutcome single = fsrs.next(card, later, Rating(g));
        QCOMPARE(preview[g - 1].card, single.card);
        QCOMPARE(preview[g - 1].rating, Rating(g));
    }
    // Again sends a review card into relearning for the 10-minute step.
    QCOMPARE(preview[0].card.state, CardState::Relearning);
    // Exactly 10 minutes, because fuzz is off.
    QCOMPARE(preview[0].card.due - later, 10 * Fsrs::MsPerMinute);
    QCOMPARE(preview[0].card.lapses, 1);
    // The other intervals grow with the grade.
    QVERIFY(preview[1].card.scheduledDays < preview[2].card.scheduledDays);
    QVERIFY(preview[2].card.scheduledDays < preview[3].card.scheduledDays);
}

void TestFsrs::learningStepsOfNewCard()
{
    FsrsParameters params;
    params.fuzz = false;
    const Fsrs fsrs(params);
    const qint64 t0 = parseTime(QStringLiteral("2026-03-01T08:00:00Z"));
    const auto first = fsrs.preview(Card{}, t0);
    // With fuzz off, Again, Hard and Good on a new card give learning steps of 1, 6 and 10
    // minutes, while Easy skips learning for at least one day.
    const qint64 minutes[3] = {1, 6, 10};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(first[i].card.state, CardState::Learning);
        QCOMPARE(first[i].card.due - t0, minutes[i] * Fsrs::MsPerMinute);
    }
    QCOMPARE(first[3].card.state, CardState::Review);
    QVERIFY(first[3].card.scheduledDays >= 1);
}

void TestFsrs::elapsedDaysCountUtcDates()
{
    const qint64 lateEvening = parseTime(QStringLiteral("2026-03-01T23:59:00Z"));
    // Two minutes across UTC midnight count as one day, because days are calendar dates, not
    // 24-hour spans. 30 whole days count as 30.
    QCOMPARE(Fsrs::daysBetween(lateEvening, lateEvening + 2 * Fsrs::MsPerMinute), 1);
    QCOMPARE(Fsrs::daysBetween(lateEvening, lateEvening + 30 * Fsrs::MsPerDay), 30);
    const qint64 beforeEpoch = parseTime(QStringLiteral("1969-12-31T12:00:00Z"));
    // Noon on the last day before the epoch plus half a day lands on the first day of 1970, one
    // date later, so a negative timestamp must still map to its own date.
    QCOMPARE(Fsrs::daysBetween(beforeEpoch, beforeEpoch + Fsrs::MsPerDay / 2), 1);
}

void TestFsrs::fuzzStaysInRangeAndCanBeSwitchedOff()
{
    FsrsParameters plain;
    plain.fuzz = false;
    FsrsParameters fuzzed;
    fuzzed.fuzz = true;
    const Fsrs without(plain), with(fuzzed);
    qint64 t = parseTime(QStringLiteral("2026-03-01T08:00:00Z"));
    Card card = without.next(Card{}, t, Rating::Easy).card;
    bool differed = false;
    for (int i = 0; i < 40; ++i) {
        // Each round reviews i times about an hour after the card fell due, so elapsed time and
        // intervals vary from round to round.
        t = card.due + i * 3607000;
        const int base = without.next(card, t, Rating::Good).card.scheduledDays;
        const int spread = with.next(card, t, Rating::Good).card.scheduledDays;
        // Same inputs, same fuzz.
        QCOMPARE(with.next(card, t, Rating::Good).card.scheduledDays, spread);
        // The fuzzed interval stays near the plain one. For example, base 50 allows up to 50/10 +
        // 2 = 7 days either way, and a base under 10 still allows at least 2.
        QVERIFY2(qAbs(spread - base) <= qMax(1, base / 10 + 2), qPrintable(QStringLiteral("%1 vs %2").arg(spread).arg(base)));
        differed |= spread != base;
        // The card is advanced by the plain scheduler, so fuzz never feeds into later rounds.
        card = without.next(card, t, Rating::Good).card;
        // Stops once intervals pass 3000 days.
        if (card.scheduledDays > 3000)
            break;
    }
    // At least one round must differ, or fuzz would have had no effect.
    QVERIFY(differed);
}

QTEST_GUILESS_MAIN(TestFsrs)
#include "tst_Fsrs.moc"

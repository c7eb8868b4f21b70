/*
 * Runs the command-line program (path in VEZI_CLI) as a child process and checks its exit code,
 * standard output and standard error. "srs replay" is compared against a reference table of
 * scheduler results, fed its own malformed history files, and given an out-of-range retention.
 * "srs due" and "stats" are run over a database seeded through ReviewStore and UserLibrary. The
 * reference rows come from FsrsReference.inc; cli() collects a run's results, and writeFile puts
 * input files under the TestHome.
 */
#include "../userlib/LibraryFixture.h"

#include "data/schedule/ReviewStore.h"
#include "data/UserFolder.h"
#include "data/library/UserLibrary.h"

#include <QDateTime>
#include <QProcess>
#include <QtTest>

using namespace vezi;

namespace {

// One reference row: the part of name before the first '-' identifies the history, history is a
// ';'-separated list of "TIME RATING" steps, and the remaining fields are the expected card state
// after those steps.
struct Reference
{
    const char *name;
    double retention;
    bool fuzz;
    const char *history;
    const char *due;
    double stability;
    double difficulty;
    const char *state;
    int reps;
    int lapses;
    int scheduledDays;
};

const Reference references[] = {
#include "FsrsReference.inc"
};

struct Result
{
    // -1 until a run's exit code replaces it.
    int code = -1;
    QString out;
    QString err;
};

// Waits up to thirty seconds for the child to finish, then reads its whole output as UTF-8.
Result cli(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral(VEZI_CLI), args);
    p.waitForFinished(30000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

QString writeFile(const test::TestHome &home, const QString &name, const QString &text)
{
    const QString path = home.file(name);
    QFile f(path);
    // qFatal stops the whole run, since no test can proceed without its input file.
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    f.write(text.toUtf8());
    return path;
}

} // namespace

class TestSrsCli : public QObject
{
    Q_OBJECT
private slots:
    void replayMatchesReference_data();
    void replayMatchesReference();
    void replayRefusesBadInput_data();
    void replayRefusesBadInput();
    void dueAndStats();
};

void TestSrsCli::replayMatchesReference_data()
{
    QTest::addColumn<double>("retention");
    QTest::newRow("0.9") << 0.9;
    QTest::newRow("0.8") << 0.8;
    QTest::newRow("0.95") << 0.95;
}

// Every full history of the reference table at one retention, interleaved in
// one file: each item's final state, in order of first appearance.
void TestSrsCli::replayMatchesReference()
{
    QFETCH(double, retention);
    test::TestHome home;
    // Later rows of the same history overwrite earlier ones, so the table's row order decides
    // which row is kept.
    QMap<QString, const Reference *> last; // history name -> its longest prefix
    QStringList order;
    for (const Reference &r : references) {
        // Only unfuzzed rows at this retention are compared, so replay output can be matched
        // exactly.
        if (r.fuzz || r.retention != retention)
            continue;
        const QString history = QString::fromLatin1(r.name).section(u'-', 0, 0);
        if (!last.contains(history))
            order << history;
        last[history] = &r;
    }
    // At least three histories, so items really interleave in the file.
    QVERIFY(order.size() >= 3);
    // Lines of all items, sorted by time (stable), so items interleave.
    struct Line { qint64 time; QString text; };
    QList<Line> lines;
    for (const QString &h : order) {
        // Each step splits on a space into parts[0], an ISO time, and parts[1], a rating; the item
        // column is "词 " plus the history name.
        for (const QString &step : QString::fromLatin1(last[h]->history).split(u';')) {
            const QStringList parts = step.split(u' ');
            const QString item = QStringLiteral("词 ") + h;
            lines.append({QDateTime::fromString(parts[0], Qt::ISODate).toMSecsSinceEpoch(),
                          item + u'\t' + parts[0] + u'\t' + parts[1]});
        }
    }
    // Stable sort: steps with equal timestamps keep their history order, and each item's own steps
    // stay in sequence.
    std::stable_sort(lines.begin(), lines.end(), [](const Line &a, const Line &b) { return a.time < b.time; });
    QString text;
    for (const Line &l : lines)
        text += l.text + u'\n';
    const QString file = writeFile(home, QStringLiteral("h.tsv"), text);

    QStringList args{QStringLiteral("srs"), QStringLiteral("replay"), file};
    // The default retention of 0.9 is tested by passing no flag at all.
    if (retention != 0.9)
        args << QStringLiteral("--retention") << QString::number(retention);
    const Result r = cli(args);
    QCOMPARE(r.err, QString());
    QCOMPARE(r.code, 0);
    // First appearance in the interleaved file decides the output order.
    QStringList firstSeen;
    for (const Line &l : lines) {
        const QString item = l.text.section(u'\t', 0, 0);
        if (!firstSeen.contains(item))
            firstSeen << item;
    }
    QStringList expected;
    for (const QString &item : firstSeen) {
        // mid(2) drops the two-character "词 " prefix to recover the history name.
        const Reference *ref = last[item.mid(2)];
        // Expected output per item: name, due time, stability and difficulty to four decimals, and
        // state, tab-separated.
        expected << item + u'\t' + QString::fromLatin1(ref->due) + u'\t' + QString::number(ref->stability, 'f', 4)
                        + u'\t' + QString::number(ref->difficulty, 'f', 4) + u'\t' + QString::fromLatin1(ref->state);
    }
    QCOMPARE(r.out.split(u'\n', Qt::SkipEmptyParts), expected);
}

void TestSrsCli::replayRefusesBadInput_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    // Each row pairs a bad file with the message expected on standard error.
    QTest::newRow("rating 5") << "a\t2026-01-02T03:04:05Z\t5\n" << "line 1: rating must be 1, 2, 3 or 4";
    QTest::newRow("two fields") << "a\t2026-01-02T03:04:05Z\n" << "line 1: expected ITEM<TAB>TIME<TAB>RATING";
    QTest::newRow("local time") << "a\t2026-01-02T03:04:05+08:00\t3\n" << "line 1: not a UTC time";
    QTest::newRow("not a date") << "a\t2026-13-02T03:04:05Z\t3\n" << "line 1: not a UTC time";
    QTest::newRow("out of order") << "a\t2026-01-02T03:04:05Z\t3\n\nb\t2026-01-01T00:00:00Z\t3\n"
                                     "a\t2026-01-01T03:04:05Z\t3\n"
                                  << "line 4: reviews of a are not in time order";
}

void TestSrsCli::replayRefusesBadInput()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    test::TestHome home;
    const Result r = cli({QStringLiteral("srs"), QStringLiteral("replay"), writeFile(home, QStringLiteral("bad.tsv"), text)});
    // Bad input exits with 1 and prints nothing to standard output.
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QCOMPARE(r.out, QString());
    // A retention of 1.5 exits with 2, a code distinct from bad file content.
    const Result range = cli({QStringLiteral("srs"), QStringLiteral("replay"), home.file(QStringLiteral("bad.tsv")),
                              QStringLiteral("--retention"), QStringLiteral("1.5")});
    QCOMPARE(range.code, 2);
}

void TestSrsCli::dueAndStats()
{
    test::LibraryFixture f;
    // On the bare fixture, stats reports zero cards and zero reviews.
    const Result empty = cli({QStringLiteral("stats"), QStringLiteral("--date"), QStringLiteral("2026-06-01")});
    QCOMPARE(empty.code, 0);
    QVERIFY(empty.out.contains(QStringLiteral("cards\t0\n")));
    QVERIFY(empty.out.contains(QStringLiteral("reviews\t0\n")));

    FsrsParameters p;
    p.fuzz = false;
    const Fsrs fsrs(p);
    {
        ReviewStore store(test::settings(), *f.db);
        const qint64 t = QDateTime(QDate(2026, 5, 20), QTime(10, 0)).toMSecsSinceEpoch();
        store.grade({ItemKind::Word, QStringLiteral("vivodu"), QStringLiteral("第1课"), QStringLiteral("사과")},
                    QStringLiteral("苹果"), Rating::Good, t, 3000, fsrs);
        store.grade({ItemKind::Sentence, QStringLiteral("vivodu"), QStringLiteral("第2课"), QStringLiteral("안녕하세요.")},
                    QString(), Rating::Easy, t, 2000, fsrs);
        // The learner's own word waits as a new card.
        const QString unit = UserFolder::seedWordUnit();
        UserLibrary(test::settings(), *f.db, ItemKind::Word)
            .addEntry(unit, UserLibrary::numberedGroup(unit, 1), {0, QStringLiteral("물"), QStringLiteral("n."), QStringLiteral("水")});
        // Closes the fixture's connection before the separate CLI process opens the same database.
        f.db->disconnect();
    }
    const Result today = cli({QStringLiteral("srs"), QStringLiteral("due"), QStringLiteral("--date"), QStringLiteral("2026-05-20")});
    QCOMPARE(today.code, 0);
    const QStringList lines = today.out.split(u'\n', Qt::SkipEmptyParts);
    // Two lines: the word graded Good the same morning is due in learning state, the sentence
    // graded Easy is not due, and the new user word is listed with '-' for its due time.
    QCOMPARE(lines.size(), 2);
    QVERIFY(lines[0].startsWith(QStringLiteral("review\tword\tvivodu\t第1课\t사과\t")));
    QVERIFY(lines[0].endsWith(QStringLiteral("\tlearning")));
    QCOMPARE(lines[1], QStringLiteral("new\tword\t用户词库\t我的单词第1组\t물\t-\tnew"));

    const Result stats = cli({QStringLiteral("stats"), QStringLiteral("--date"), QStringLiteral("2026-05-20")});
    QCOMPARE(stats.code, 0);
    // Three cards: the two graded ones plus the new user word, one in each state.
    for (const char *line : {"cards\t3\n", "state-new\t1\n", "state-learning\t1\n", "state-review\t1\n",
                             "reviews\t2\n", "reviews-1d\t2\t0.1\n", "due-today\t1\n", "new-today\t1\n"})
        QVERIFY2(stats.out.contains(QString::fromUtf8(line)), qPrintable(stats.out));
}

QTEST_GUILESS_MAIN(TestSrsCli)
#include "tst_SrsCli.moc"

/*
 * Tests the best-time store, which keeps one best per game, book and lesson in a file-backed
 * database, and the one-line text built from a GameResult. The store tests open a database on a
 * file in a fresh test home and record clears. One test then opens the same file again under a
 * second connection name to show that the bests were written. The data-driven test fills
 * GameResult fields from each row and compares the rendered line word for word.
 */
#include "TestHome.h"
#include "games/GameBestTimes.h"
#include "games/GameResult.h"
#include "data/db/Database.h"

#include <QTest>

using namespace vezi;

namespace {
// Two lessons of the same book B, differing only in the lesson part of the key, so a mix-up
// between lessons would show as a wrong best.
const QString L1 = QStringLiteral("vivodu(一) 第1课");
const QString L2 = QStringLiteral("vivodu(一) 第2课");
const QString B = QStringLiteral("vivodu");
} // namespace

class TestGameBestTimes : public QObject
{
    Q_OBJECT

private slots:
    // The best time is kept per game and lesson, survives a reconnect, and
    // only a faster clear replaces it.
    void bestTimeKeptPerLesson()
    {
        // Each test gets its own home, so the user data file starts absent; setCreateIfMissing
        // lets the first connection create it.
        test::TestHome home;
        const QString file = home.file(QStringLiteral("u_Data.dat"));
        {
            // The first connection lives in this block, so it is destroyed before the same file is
            // opened again below.
            Database db(QStringLiteral("BestTimes"));
            db.setFileName(file);
            db.setCreateIfMissing(true);
            GameBestTimes store(db);
            // There is no row yet, so best is empty; by the next line the table must already
            // exist.
            QVERIFY(!store.best(QStringLiteral("Game01"), B, L1));
            QVERIFY(db.tableExists(QString::fromLatin1(GameBestTimes::TableName)));
            QVERIFY(store.recordClear(QStringLiteral("Game01"), B, L1, 30000, 2)); // first clear: a best
            QVERIFY(!store.recordClear(QStringLiteral("Game01"), B, L1, 31000, 0)); // slower
            QVERIFY(!store.recordClear(QStringLiteral("Game01"), B, L1, 30000, 0)); // equal is no new best
            // The two rejected clears left the row alone: the stored best is still the first
            // 30000.
            QCOMPARE(store.best(QStringLiteral("Game01"), B, L1), std::optional<qint64>(30000));
            QVERIFY(store.recordClear(QStringLiteral("Game01"), B, L1, 25500, 1)); // faster
            // Another lesson, another game, another book: their own bests.
            QVERIFY(!store.best(QStringLiteral("Game01"), B, L2));
            // A different game key with the same book and lesson has no best, and gets its own row
            // below.
            QVERIFY(!store.best(QStringLiteral("Game02"), B, L1));
            QVERIFY(store.recordClear(QStringLiteral("Game02"), B, L1, 90000, 5));
            QVERIFY(!store.best(QStringLiteral("Game01"), QStringLiteral("other"), L1));
        }
        // A second connection name on the same file, without create-if-missing, reads the bests
        // written above: 25500 replaced 30000 for Game01, and Game02 keeps its own 90000.
        Database again(QStringLiteral("BestTimes2"));
        again.setFileName(file);
        GameBestTimes store(again);
        QCOMPARE(store.best(QStringLiteral("Game01"), B, L1), std::optional<qint64>(25500));
        QCOMPARE(store.best(QStringLiteral("Game02"), B, L1), std::optional<qint64>(90000));
    }

    // Names with quotes and other marks are values, never SQL.
    void lessonNamesAreBoundNotSpliced()
    {
        test::TestHome home;
        Database db(QStringLiteral("BestTimes"));
        db.setFileName(home.file(QStringLiteral("u_Data.dat")));
        db.setCreateIfMissing(true);
        GameBestTimes store(db);
        // Quotes, a semicolon and a comment mark would change the query if spliced into SQL; bound
        // as a value, the name is only a key.
        const QString odd = QStringLiteral("x' or '1'='1; drop table GameBestTime; --");
        QVERIFY(store.recordClear(QStringLiteral("Game01"), B, odd, 1000, 0));
        // The odd name matches no other lesson, and reading it back gives exactly the stored 1000.
        QVERIFY(!store.best(QStringLiteral("Game01"), B, L1));
        QCOMPARE(store.best(QStringLiteral("Game01"), B, odd), std::optional<qint64>(1000));
    }

    void resultLines_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<int>("wrong");
        QTest::addColumn<qint64>("best"); // -1: none
        QTest::addColumn<bool>("newBest");
        QTest::addColumn<QString>("text");
        // Times show in seconds to one decimal: 18240 ms reads 18.2 here, and 9950 ms in the last
        // row rounds up to 10.0; the new-best row adds the star mark before the best.
        QTest::newRow("new best") << int(GameResult::Kind::LessonCleared) << qint64(18240) << 0 << qint64(18240) << true
                                  << "过关！用时 18.2 秒，错选 0 次。★ 新纪录！本课最好成绩：18.2 秒";
        QTest::newRow("cleared, slower") << int(GameResult::Kind::LessonCleared) << qint64(23400) << 2
                                         << qint64(19000) << false
                                         << "过关！用时 23.4 秒，错选 2 次。本课最好成绩：19.0 秒";
        QTest::newRow("time up, no best yet") << int(GameResult::Kind::TimeUp) << qint64(61000) << 3 << qint64(-1)
                                              << false << "到时间了！用时 61.0 秒，错选 3 次。本课最好成绩：暂无";
        // A cleared board of several shows its time and wrong picks only, with no best, even
        // though best is -1 as in the time-up row.
        QTest::newRow("one board of several") << int(GameResult::Kind::BoardCleared) << qint64(9950) << 1
                                              << qint64(-1) << false << "本组过关！用时 10.0 秒，错选 1 次。";
    }
    void resultLines()
    {
        QFETCH(int, kind);
        QFETCH(qint64, ms);
        QFETCH(int, wrong);
        QFETCH(qint64, best);
        QFETCH(bool, newBest);
        QFETCH(QString, text);
        GameResult r;
        r.kind = GameResult::Kind(kind);
        r.ms = ms;
        r.wrongPicks = wrong;
        // Only a non-negative best is set, so -1 leaves r.best empty and the text takes its
        // no-best wording.
        if (best >= 0)
            r.best = best;
        r.newBest = newBest;
        QCOMPARE(r.text(), text);
    }
};

QTEST_GUILESS_MAIN(TestGameBestTimes)
#include "tst_GameBestTimes.moc"

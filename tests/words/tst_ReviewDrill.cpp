/*
 * Checks the review drill's static helpers: how a question's four option slots are laid out around
 * the asked row, how questions are drawn from the remaining list, how an answer changes that list,
 * and which fields each dictation mode shows. Randomness comes only from the QRandomGenerator
 * passed to ask, so each seeded test draws the same sequence on every run. Words go in as
 * row-number strings and options come back as int rows, with 0 in an empty slot.
 */
#include "words/ReviewDrill.h"

#include <QSet>
#include <QtTest>

using namespace vezi;

class TestReviewDrill : public QObject
{
    Q_OBJECT

private slots:
    // The expected layouts come from taking {9, d1, d2, d3}, with 0 for a missing distractor, and
    // swapping slot 0 with the correct slot. For correct 2 that gives {2, 1, 9, 3}, and for the
    // single distractor 4 at D, {9, 4, 0, 0} becomes {0, 4, 0, 9}.
    void arrangement_data()
    {
        QTest::addColumn<int>("correct");
        QTest::addColumn<QList<int>>("distractors");
        QTest::addColumn<QList<int>>("expected");
        // current row 9, distractors 1, 2, 3
        QTest::newRow("A") << 0 << QList<int>{1, 2, 3} << QList<int>{9, 1, 2, 3};
        QTest::newRow("B") << 1 << QList<int>{1, 2, 3} << QList<int>{1, 9, 2, 3};
        QTest::newRow("C") << 2 << QList<int>{1, 2, 3} << QList<int>{2, 1, 9, 3};
        QTest::newRow("D") << 3 << QList<int>{1, 2, 3} << QList<int>{3, 1, 2, 9};
        QTest::newRow("one distractor at D") << 3 << QList<int>{4} << QList<int>{0, 4, 0, 9};
        QTest::newRow("no distractor at C") << 2 << QList<int>{} << QList<int>{0, 0, 9, 0};
        QTest::newRow("two distractors at A") << 0 << QList<int>{5, 6} << QList<int>{9, 5, 6, 0};
    }
    void arrangement()
    {
        QFETCH(int, correct);
        QFETCH(QList<int>, distractors);
        QFETCH(QList<int>, expected);
        // The result is copied into a QList so QCOMPARE can compare it with the expected list and
        // print both.
        const auto got = ReviewDrill::arrange(9, correct, distractors);
        QCOMPARE(QList<int>(got.begin(), got.end()), expected);
    }

    // Over many draws every position holds the answer about equally often
    // (chi-square, 3 degrees of freedom, p = 0.001 → 16.27), and the three
    // distractors are distinct rows other than the asked one.
    void drawsAreFair()
    {
        // A fixed seed keeps the 8000 draws the same on every run, so the chi-square bound below
        // cannot pass or fail by chance.
        QRandomGenerator rng(20240611);
        const QStringList full{"1", "2", "3", "4", "5", "6", "7", "8"};
        // The asked row is the head of the remaining list, which is why every question's current
        // is 5.
        const QStringList remaining{"5", "2", "7"};
        constexpr int draws = 8000;
        int counts[4] = {};
        QHash<int, int> distractorCounts;
        for (int n = 0; n < draws; ++n) {
            const auto q = ReviewDrill::ask(full, remaining, rng);
            QCOMPARE(q.current, 5);
            QCOMPARE(q.options[size_t(q.correctPos)], 5);
            ++counts[q.correctPos];
            QSet<int> seen;
            for (int i = 0; i < 4; ++i) {
                if (i == q.correctPos)
                    continue;
                const int row = q.options[size_t(i)];
                QVERIFY(row >= 1 && row <= 8);
                QVERIFY(row != 5);
                seen.insert(row);
                ++distractorCounts[row];
            }
            QCOMPARE(seen.size(), 3);
        }
        double chi = 0;
        for (int c : counts)
            chi += (c - draws / 4.0) * (c - draws / 4.0) / (draws / 4.0);
        QVERIFY2(chi < 16.27, qPrintable(QString::number(chi)));
        // Seven is the eight rows minus the asked row 5.
        QCOMPARE(distractorCounts.size(), 7); // every other row gets drawn
    }

    // With exactly four words, the answer and its three distractors cover every row. Each right
    // answer drops the head of the list, so the loop asks four questions, one per row.
    void fourWordsShowEveryRowOnce()
    {
        QRandomGenerator rng(7);
        const QStringList full{"3", "1", "4", "2"};
        QStringList remaining = full;
        while (!remaining.isEmpty()) {
            const auto q = ReviewDrill::ask(full, remaining, rng);
            QList<int> rows(q.options.begin(), q.options.end());
            std::sort(rows.begin(), rows.end());
            QCOMPARE(rows, (QList<int>{1, 2, 3, 4}));
            ReviewDrill::answered(remaining, true);
        }
    }

    void fewWords_data()
    {
        QTest::addColumn<int>("words");
        QTest::newRow("1") << 1;
        QTest::newRow("2") << 2;
        QTest::newRow("3") << 3;
    }
    // With fewer than four words, remaining equals full, so row 1 is always the one asked. The
    // nonzero slots must then hold every row exactly once.
    void fewWords()
    {
        QFETCH(int, words);
        QRandomGenerator rng(11);
        QStringList full;
        for (int i = 1; i <= words; ++i)
            full << QString::number(i);
        for (int n = 0; n < 50; ++n) {
            const auto q = ReviewDrill::ask(full, full, rng);
            QCOMPARE(q.options[size_t(q.correctPos)], 1);
            QList<int> filled;
            for (int row : q.options)
                if (row)
                    filled << row;
            std::sort(filled.begin(), filled.end());
            QList<int> all;
            for (int i = 1; i <= words; ++i)
                all << i;
            QCOMPARE(filled, all);
        }
    }

    // A wrong answer moves the head to the end and a right one removes it. A lone word answered
    // wrongly stays where it is.
    void wrongGoesToTheEnd()
    {
        QStringList remaining{"2", "5", "1"};
        ReviewDrill::answered(remaining, false);
        QCOMPARE(remaining, (QStringList{"5", "1", "2"}));
        ReviewDrill::answered(remaining, true);
        QCOMPARE(remaining, (QStringList{"1", "2"}));
        QStringList one{"4"};
        ReviewDrill::answered(one, false);
        QCOMPARE(one, QStringList{"4"});
    }

    void dictationModes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("roman");
        QTest::addColumn<bool>("meaning");
        QTest::newRow("音标词意") << 1 << true << true;
        QTest::newRow("纯 词 意") << 2 << false << true;
        QTest::newRow("纯 听 力") << 3 << false << false;
    }
    // Dictation never shows the word, and only the roman and meaning flags change across modes 1
    // to 3.
    void dictationModes()
    {
        QFETCH(int, mode);
        QFETCH(bool, roman);
        QFETCH(bool, meaning);
        const auto v = ReviewDrill::dictationVisibility(mode);
        QVERIFY(!v.word);
        QCOMPARE(v.roman, roman);
        QCOMPARE(v.meaning, meaning);
    }
};

QTEST_MAIN(TestReviewDrill)
#include "tst_ReviewDrill.moc"

/*
 * Exercises the two word-to-meaning matching boards. PictureBoard tests build a board through
 * dealt(), which feeds setLesson and deal from one seeded QRandomGenerator so each run gets the
 * same layout, and then find tiles by caption with tileOf() because positions depend on the seed.
 * LineBoard tests lay out explicit pairs and drive click() with tile numbers from wordTile and
 * meaningTile. They check each click's Outcome, the text handed back for speaking and the
 * matched-pair list. The free helpers lineBoardSizes, matchedTiles, permutation, iconRecord and
 * lineY are checked on fixed inputs.
 */
#include "games/WordGames.h"

#include <QtTest>

using namespace vezi;
using namespace vezi::WordGames;

namespace {
// Substitutes 1..n into the %1 of pattern, e.g. ("w%1", 3) gives w1, w2, w3; an n of 0 or less
// gives an empty list.
QStringList numbered(const QString &pattern, int n)
{
    QStringList out;
    for (int i = 1; i <= n; ++i)
        out << pattern.arg(i);
    return out;
}

// A dealt board over `n` words "w1"… with meanings "m1"….
PictureBoard dealt(int n, quint32 seed, QStringList meanings = {})
{
    // setLesson and deal draw from the same generator in this order, so a given seed always
    // reproduces the same board.
    QRandomGenerator rng(seed);
    PictureBoard b;
    // An empty list means meanings m1..mn in step with the words, so word i pairs with meaning i.
    if (meanings.isEmpty())
        meanings = numbered(QStringLiteral("m%1"), n);
    // setLesson is called before deal, which the rest of the tests take to be the required order.
    b.setLesson(numbered(QStringLiteral("w%1"), n), meanings, rng);
    b.deal(rng);
    return b;
}

// Returns the (skip+1)-th tile whose caption matches. skip-- only runs on a caption match, so skip
// 1 passes over the first match. Tiles are numbered from 1, so 0 means no match.
int tileOf(const PictureBoard &b, const QString &caption, int skip = 0)
{
    for (int k = 1; k <= PictureBoard::Tiles; ++k)
        if (b.caption(k) == caption && skip-- == 0)
            return k;
    return 0;
}
} // namespace

class TestWordGames : public QObject
{
    Q_OBJECT

private slots:
    void dealUsesWholeLessonOrRandomFifteen()
    {
        // Exactly 15: every word is on the board.
        PictureBoard b15 = dealt(15, 7);
        QStringList shown;
        for (int k = 1; k <= PictureBoard::Tiles; ++k)
            if (b15.isWordTile(k))
                shown << b15.caption(k);
        // Sorting both lists makes the comparison independent of where the deal put each word.
        shown.sort();
        QStringList all = numbered(QStringLiteral("w%1"), 15);
        all.sort();
        QCOMPARE(shown, all);

        // 40 words: 15 distinct ones per deal, and the deals differ.
        QSet<QString> first, second;
        // Two seeds over a 40-word lesson; the test counts on seeds 1 and 2 choosing different
        // sets of 15.
        PictureBoard a = dealt(40, 1), c = dealt(40, 2);
        for (int k = 1; k <= PictureBoard::Tiles; ++k) {
            if (a.isWordTile(k))
                first.insert(a.caption(k));
            if (c.isWordTile(k))
                second.insert(c.caption(k));
        }
        // A set size of 15 also shows that no word sits on two word tiles.
        QCOMPARE(first.size(), 15);
        QCOMPARE(second.size(), 15);
        QVERIFY(first != second);
    }

    void dealPlacesPairsOnAllTiles()
    {
        PictureBoard b = dealt(20, 99);
        QSet<int> tiles;
        QSet<int> icons;
        for (int i = 0; i < PictureBoard::Pairs; ++i) {
            // Index i of wordTiles() and meaningTiles() is taken as the two tiles of pair i.
            const int w = b.wordTiles()[i], m = b.meaningTiles()[i];
            tiles << w << m;
            QCOMPARE(b.icon(w), b.icon(m)); // a pair shares its icon
            icons << b.icon(w);
            // The meaning tile of word i holds meaning i.
            QCOMPARE(b.caption(m), QString(b.caption(w)).replace('w', 'm'));
        }
        // The union of all pair tiles equals the tile count, so each tile belongs to exactly one
        // pair.
        QCOMPARE(tiles.size(), PictureBoard::Tiles);
        // Each pair gets its own icon.
        QCOMPARE(icons.size(), PictureBoard::Pairs);
    }

    void tooFewWordsDealNothing()
    {
        // 14 words are one short of a full deal, so canDeal() is false, nothing is dealt, and any
        // click is Ignored.
        PictureBoard b = dealt(14, 3);
        QVERIFY(!b.canDeal());
        QVERIFY(!b.dealt());
        QCOMPARE(b.click(1), PictureBoard::Outcome::Ignored);
    }

    void clickRules()
    {
        PictureBoard b = dealt(15, 11);
        const int w1 = tileOf(b, "w1"), m1 = tileOf(b, "m1"), w2 = tileOf(b, "w2"), m2 = tileOf(b, "m2");
        QString spoken;
        // Selecting a word speaks it; clicking it again deselects.
        QCOMPARE(b.click(w1, &spoken), PictureBoard::Outcome::Selected);
        QCOMPARE(spoken, QStringLiteral("w1"));
        QCOMPARE(b.click(w1), PictureBoard::Outcome::Deselected);
        QCOMPARE(b.selectedTile(), 0);
        // Deselecting clears the selection without counting a match.
        QCOMPARE(b.matched(), 0);
        // Two words in a row: a mismatch, neither stays selected.
        b.click(w1);
        QCOMPARE(b.click(w2), PictureBoard::Outcome::Mismatch);
        QCOMPARE(b.selectedTile(), 0);
        // Word then wrong meaning.
        b.click(w1);
        QCOMPARE(b.click(m2), PictureBoard::Outcome::Mismatch);
        // Meaning first, then its word: matched, the word is spoken.
        spoken.clear();
        // Selecting a meaning tile leaves the spoken text empty; only word tiles are spoken.
        QCOMPARE(b.click(m1, &spoken), PictureBoard::Outcome::Selected);
        QVERIFY(spoken.isEmpty());
        QCOMPARE(b.click(w1, &spoken), PictureBoard::Outcome::Matched);
        QCOMPARE(spoken, QStringLiteral("w1"));
        QVERIFY(b.isCleared(w1) && b.isCleared(m1));
        // A cleared tile no longer reacts to clicks.
        QCOMPARE(b.click(w1), PictureBoard::Outcome::Ignored);
        // Word first.
        b.click(w2);
        QCOMPARE(b.click(m2), PictureBoard::Outcome::Matched);
        // matched() counts pairs, not tiles: two pairs are cleared here.
        QCOMPARE(b.matched(), 2);
        // Clears the remaining 13 pairs word first; won() holds once all 15 are gone.
        for (int i = 3; i <= 15; ++i) {
            b.click(tileOf(b, QStringLiteral("w%1").arg(i)));
            QCOMPARE(b.click(tileOf(b, QStringLiteral("m%1").arg(i))), PictureBoard::Outcome::Matched);
        }
        QVERIFY(b.won());
    }

    void sharedMeaningMatchesEitherTile()
    {
        QStringList meanings = numbered(QStringLiteral("m%1"), 15);
        meanings[1] = QStringLiteral("m1"); // w1 and w2 both mean m1
        PictureBoard b = dealt(15, 5, meanings);
        // skip 1 finds the second tile captioned m1. w1 matching it shows that the caption decides
        // a match, not which word the tile was dealt for.
        const int second = tileOf(b, "m1", 1);
        QVERIFY(second);
        b.click(tileOf(b, "w1"));
        QCOMPARE(b.click(second), PictureBoard::Outcome::Matched);
        b.click(tileOf(b, "w2"));
        // w2 then matches the first m1 tile, so either tile of a shared meaning completes either
        // word.
        QCOMPARE(b.click(tileOf(b, "m1")), PictureBoard::Outcome::Matched);
    }

    void lineBoards_data()
    {
        // Each row gives a word count and the sizes of the line boards it splits into. For
        // example, 16 words give 7, 7 and 2, and 0 words give no boards.
        QTest::addColumn<int>("words");
        QTest::addColumn<QList<int>>("sizes");
        QTest::newRow("empty") << 0 << QList<int>{};
        QTest::newRow("short") << 5 << QList<int>{5};
        QTest::newRow("seven") << 7 << QList<int>{7};
        QTest::newRow("sixteen") << 16 << QList<int>{7, 7, 2};
    }
    void lineBoards()
    {
        QFETCH(int, words);
        QFETCH(QList<int>, sizes);
        QCOMPARE(lineBoardSizes(words), sizes);
    }

    void lineBoardLayout()
    {
        // Five pairs on a board with seven rows per column leave two rows empty in each column.
        QRandomGenerator rng(11);
        LineBoard b;
        QList<LineBoard::Pair> pairs;
        for (int i = 1; i <= 5; ++i)
            pairs.append({QStringLiteral("w%1").arg(i), QStringLiteral("m%1").arg(i)});
        b.layOut(pairs, rng);
        QCOMPARE(b.pairs(), 5);
        QList<int> meaningRows;
        for (int p = 1; p <= 5; ++p) {
            QCOMPARE(b.text(b.wordTile(p)), QStringLiteral("w%1").arg(p));
            QCOMPARE(b.text(b.meaningTile(p)), QStringLiteral("m%1").arg(p));
            // tag is the pair number on both tiles of a pair, and 0 on an empty tile.
            QCOMPARE(b.tag(b.wordTile(p)), p);
            QCOMPARE(b.tag(b.meaningTile(p)), p);
            QCOMPARE(b.icon(b.wordTile(p)), b.icon(b.meaningTile(p)));
            meaningRows << LineBoard::row(b.meaningTile(p));
        }
        // Sorted meaning rows 1..5 show that the meanings fill the first five rows in some order.
        std::sort(meaningRows.begin(), meaningRows.end());
        QCOMPARE(meaningRows, (QList<int>{1, 2, 3, 4, 5}));
        // Rows 6 and 7 of both columns stay empty.
        for (int t : {6, 7, 13, 14}) {
            QCOMPARE(b.tag(t), 0);
            QVERIFY(b.text(t).isEmpty());
            QCOMPARE(b.click(t), LineBoard::Outcome::Ignored);
        }
        // iconOrder holds each of the five icons exactly once.
        QList<int> icons = b.iconOrder();
        std::sort(icons.begin(), icons.end());
        QCOMPARE(icons, (QList<int>{1, 2, 3, 4, 5}));
    }

    // Picks in a row; "first" of each step is a pair (w = word tile, m = its
    // meaning tile), or "x" for a tile of another pair.
    void lineBoardPicks_data()
    {
        QTest::addColumn<QStringList>("picks");
        QTest::addColumn<QList<int>>("outcomes");
        using O = LineBoard::Outcome;
        QTest::newRow("word first") << QStringList{"w", "m"} << QList<int>{int(O::Selected), int(O::Matched)};
        QTest::newRow("meaning first") << QStringList{"m", "w"} << QList<int>{int(O::Selected), int(O::Matched)};
        QTest::newRow("same tile twice") << QStringList{"w", "w", "m"}
                                         << QList<int>{int(O::Selected), int(O::Mismatch), int(O::Selected)};
        QTest::newRow("other pair") << QStringList{"w", "x", "m"}
                                    << QList<int>{int(O::Selected), int(O::Mismatch), int(O::Selected)};
        QTest::newRow("matched is locked") << QStringList{"w", "m", "w", "m"}
                                           << QList<int>{int(O::Selected), int(O::Matched), int(O::Ignored),
                                                         int(O::Ignored)};
    }
    void lineBoardPicks()
    {
        QFETCH(QStringList, picks);
        QFETCH(QList<int>, outcomes);
        QRandomGenerator rng(5);
        LineBoard b;
        b.layOut({{"w1", "m1"}, {"w2", "m2"}, {"w3", "m3"}}, rng);
        const int pair = 2;
        for (int i = 0; i < picks.size(); ++i) {
            // "x" is the meaning tile of pair 3, a tile outside pair 2.
            const int tile = picks[i] == "w" ? b.wordTile(pair) : picks[i] == "m" ? b.meaningTile(pair) : b.meaningTile(3);
            QString speak;
            QCOMPARE(int(b.click(tile, &speak)), outcomes[i]);
            // A word is spoken when it is picked first or completes a pair.
            const bool spoken = picks[i] == "w" && outcomes[i] != int(LineBoard::Outcome::Mismatch)
                && outcomes[i] != int(LineBoard::Outcome::Ignored);
            QCOMPARE(speak, spoken ? QStringLiteral("w2") : QString());
        }
        // Only the rows that complete pair 2 leave one matched entry to inspect.
        if (b.matchedPairs().size() == 1) {
            // Word tile first, whatever the order of the picks.
            const QString entry = b.matchedPairs().first();
            // The entry is two tile names joined by a comma. tileName(2) is used for the word tile
            // of pair 2, so the test expects that tile to be number 2.
            QCOMPARE(entry, LineBoard::tileName(2) + u',' + LineBoard::tileName(b.meaningTile(pair)));
            // matchedTiles parses the entry back into its two tile numbers.
            QCOMPARE(matchedTiles(entry), std::make_pair(2, b.meaningTile(pair)));
            QVERIFY(b.isMatched(b.wordTile(pair)) && b.isMatched(b.meaningTile(pair)));
            // Pairs 1 and 3 are still open, so the board is not cleared.
            QVERIFY(!b.cleared());
        }
    }

    void lineBoardCleared()
    {
        QRandomGenerator rng(9);
        LineBoard b;
        QVERIFY(!b.cleared()); // an empty board is never cleared
        b.layOut({{"w1", "m1"}, {"w2", "m2"}}, rng);
        for (int p = 1; p <= 2; ++p) {
            // Meaning first for each pair; clearing both pairs makes cleared() true.
            b.click(b.meaningTile(p));
            b.click(b.wordTile(p));
        }
        QVERIFY(b.cleared());
        // Neither a lone tile name nor this two-name entry yields tile numbers; both give (0, 0).
        QCOMPARE(matchedTiles(QStringLiteral("LabText_03")), std::make_pair(0, 0));
        QCOMPARE(matchedTiles(QStringLiteral("LabText_03,LabText_15")), std::make_pair(0, 0));
    }

    void helpers()
    {
        QRandomGenerator rng(4);
        // Sorting the permutation of 7 shows that each of 1..7 appears once.
        QList<int> p = permutation(7, rng);
        std::sort(p.begin(), p.end());
        QCOMPARE(p, (QList<int>{1, 2, 3, 4, 5, 6, 7}));
        // On these inputs iconRecord gives the smaller argument: (9, 5) gives 5, (3, 5) gives 3
        // and (3, 0) gives 0.
        QCOMPARE(iconRecord(9, 5), 5);
        QCOMPARE(iconRecord(3, 5), 3);
        QCOMPARE(iconRecord(3, 0), 0);
        // Half a row rounds to even: 25 / 2 = 12.5 -> 12, 27 / 2 = 13.5 -> 14.
        QCOMPARE(lineY(25, 1, 2), 25 + 2 - 12);
        // 27·2 + 0 − 14, where 13.5 rounds up to the even 14.
        QCOMPARE(lineY(27, 2, 0), 54 - 14);
    }
};

// Runs the slots under a core application object, with no GUI.
QTEST_GUILESS_MAIN(TestWordGames)
#include "tst_WordGames.moc"

#pragma once

#include <QList>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <utility>

namespace vezi {

// The widget-free rules of the two word games: dealing, matching and the
// split of a lesson into boards.
namespace WordGames {

// Moves every entry of `pool` to the result in random order: each time a
// uniform index below the number of entries left.
QList<int> drawAll(QList<int> pool, QRandomGenerator &rng);
// A random order of 1 … n.
QList<int> permutation(int n, QRandomGenerator &rng);

// The icon record to use for an order entry (1-based) when the icon table
// holds `rows` records: the last record stands in for missing ones; 0 when
// there is no record at all.
int iconRecord(int entry, int rows);

// The picture matching game: 15 words and their 15 meanings on 30 tiles.
class PictureBoard
{
public:
    static constexpr int Tiles = 30;
    static constexpr int Pairs = 15;
    static constexpr int Columns = 5;
    enum class Outcome {
        Ignored,    // a cleared tile, or no deal
        Selected,   // first tile chosen
        Deselected, // the selected tile clicked again
        Mismatch,   // the second tile does not belong to the first
        Matched,    // a pair cleared
    };

    // Takes the lesson (words already without parenthesised parts) and
    // shuffles words and meanings together.
    void setLesson(const QStringList &words, const QStringList &meanings, QRandomGenerator &rng);
    bool canDeal() const { return m_words.size() >= Pairs; }
    // Places the first 15 shuffled words and meanings on random tiles and
    // draws the icon order.  Does nothing when the lesson is too short.
    bool deal(QRandomGenerator &rng);
    bool dealt() const { return !m_wordTiles.isEmpty(); }

    const QStringList &words() const { return m_words; }
    const QStringList &meanings() const { return m_meanings; }
    const QList<int> &wordTiles() const { return m_wordTiles; }
    const QList<int> &meaningTiles() const { return m_meaningTiles; }

    // Tile numbers are 1 … 30.
    QString caption(int tile) const;
    bool isWordTile(int tile) const { return m_wordTiles.contains(tile); }
    // The icon record of the pair on the tile (1 … 15), 0 for none.
    int icon(int tile) const;
    bool isCleared(int tile) const;

    // A click on a tile.  `speak` receives the word to speak, if any (a
    // selected word tile, or the word of a matched pair).
    Outcome click(int tile, QString *speak = nullptr);
    int selectedTile() const { return m_selected; }
    int matched() const { return m_matched; }
    bool won() const { return dealt() && m_matched == Pairs; }

private:
    void deselect() { m_selected = 0; }

    QStringList m_words, m_meanings;
    QList<int> m_wordTiles, m_meaningTiles, m_iconOrder;
    QList<int> m_cleared;
    int m_selected = 0;
    int m_matched = 0;
};

// The line matching game: a lesson goes on boards of up to seven pairs.
inline constexpr int LinePairsPerBoard = 7;
QList<int> lineBoardSizes(int words);

// One board of the line matching game: words in the left column (tiles
// 1 … 7), their meanings shuffled in the right column (tiles 8 … 14).  A
// tile's tag is its pair number 1 … 7 while unmatched, −1 once matched and 0
// when empty; a pick matches when the two tags agree.
class LineBoard
{
public:
    static constexpr int Rows = LinePairsPerBoard;
    static constexpr int Tiles = 2 * Rows;
    struct Pair
    {
        QString word;
        QString meaning;
    };
    enum class Outcome {
        Ignored,  // a matched or empty tile
        Selected, // first tile chosen
        Mismatch, // the same tile again, or a tile of another pair
        Matched,  // a word and its own meaning
    };

    // Lays out up to seven pairs: the icon order and the meaning order are
    // two independent random orders of 1 … k, drawn in that order.
    void layOut(const QList<Pair> &pairs, QRandomGenerator &rng);
    void clear();

    int pairs() const { return int(m_pairs.size()); }
    static bool isWordTile(int tile) { return tile >= 1 && tile <= Rows; }
    // The row of a tile inside its column (1 … 7).
    static int row(int tile) { return isWordTile(tile) ? tile : tile - Rows; }
    // The component name of a tile ("LabText_03").
    static QString tileName(int tile);

    QString text(int tile) const;
    int tag(int tile) const;
    bool isMatched(int tile) const { return tag(tile) == -1; }
    // The icon order entry of the tile's pair (1 … k), 0 for an empty tile.
    int icon(int tile) const;
    int wordTile(int pair) const { return pair; }
    int meaningTile(int pair) const { return Rows + m_meaningOrder.value(pair - 1); }
    const QList<int> &iconOrder() const { return m_iconOrder; }
    const QList<int> &meaningOrder() const { return m_meaningOrder; }

    // A click on a tile.  `speak` receives the word to speak, if any: the
    // word of a selected word tile, or of a word tile that completes a pair.
    Outcome click(int tile, QString *speak = nullptr);
    int selectedTile() const { return m_selected; }
    // One entry per matched pair: word tile name, ",", meaning tile name.
    const QStringList &matchedPairs() const { return m_matched; }
    bool cleared() const { return pairs() > 0 && m_matched.size() == pairs(); }

private:
    static bool valid(int tile) { return tile >= 1 && tile <= Tiles; }
    int pairOf(int tile) const;

    QList<Pair> m_pairs;
    QList<int> m_iconOrder, m_meaningOrder;
    QList<bool> m_done; // per pair
    QStringList m_matched;
    int m_selected = 0;
};

// The two tiles of a matched-pairs entry ("LabText_03,LabText_11"), or
// {0, 0} when the entry is malformed.
std::pair<int, int> matchedTiles(const QString &entry);

// The vertical position of a line end at tile row `row` (1-based) of rows
// `rowHeight` high in a column with a bevel of `bevel` pixels: the middle of
// the row, half the row height rounded to even.
int lineY(int rowHeight, int row, int bevel);

} // namespace WordGames
} // namespace vezi

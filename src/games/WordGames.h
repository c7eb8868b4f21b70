#pragma once

#include <QList>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>

namespace vezi {

// The widget-free rules of the two word games: dealing, matching and the
// split of a lesson into boards.
namespace WordGames {

// The word without its parenthesised parts: "(" / "（" start a skipped part,
// ")" / "）" end it; the parentheses themselves are dropped.
QString removeParentheses(const QString &text);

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

// The vertical position of a line end at tile row `row` (1-based) of rows
// `rowHeight` high in a column with a bevel of `bevel` pixels: the middle of
// the row, half the row height rounded to even.
int lineY(int rowHeight, int row, int bevel);

} // namespace WordGames
} // namespace vezi

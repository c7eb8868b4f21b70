/*
 * Board logic of the two word games, with no widgets. Every random order comes from the caller's
 * generator through drawAll, so a seeded generator repeats the deals. PictureBoard keeps a
 * shuffled lesson, deals words and meanings onto random tiles and follows the selection, the
 * cleared tiles and the match count from click to click. LineBoard lays out up to Rows pairs with
 * their meanings in shuffled order and records each match as a pair of tile names that
 * matchedTiles parses back. lineY places a line end within a row.
 */
#include "WordGames.h"

#include <algorithm>
#include <cmath>

namespace vezi::WordGames {

// Draws without replacement, each remaining item equally likely, so the result is a random order
// of the whole pool; an empty pool gives an empty list.
QList<int> drawAll(QList<int> pool, QRandomGenerator &rng)
{
    QList<int> out;
    out.reserve(pool.size());
    while (!pool.isEmpty())
        out.append(pool.takeAt(int(rng.bounded(quint32(pool.size())))));
    return out;
}

// A random order of 1..n; n of zero or less gives an empty list.
QList<int> permutation(int n, QRandomGenerator &rng)
{
    QList<int> pool;
    for (int i = 1; i <= n; ++i)
        pool.append(i);
    return drawAll(pool, rng);
}

int iconRecord(int entry, int rows)
{
    // Example: with 4 rows, entry 9 gives 4 and entry 0 gives 1; with no rows the answer is 0.
    if (rows <= 0)
        return 0;
    return std::clamp(entry, 1, rows);
}

void PictureBoard::setLesson(const QStringList &words, const QStringList &meanings, QRandomGenerator &rng)
{
    QList<int> rows;
    // Entries beyond the shorter list are dropped, and each word stays with its own meaning
    // through the shuffle.
    const int n = int(std::min(words.size(), meanings.size()));
    for (int i = 0; i < n; ++i)
        rows.append(i);
    m_words.clear();
    m_meanings.clear();
    for (int i : drawAll(rows, rng)) {
        m_words.append(words[i]);
        m_meanings.append(meanings[i]);
    }
}

bool PictureBoard::deal(QRandomGenerator &rng)
{
    if (!canDeal())
        return false;
    QList<int> tiles;
    for (int t = 1; t <= Tiles; ++t)
        tiles.append(t);
    m_wordTiles.clear();
    // Pairs distinct tiles go to the words; all remaining tiles are shuffled for the meanings, so
    // index i in either list belongs to pair i.
    while (m_wordTiles.size() < Pairs)
        m_wordTiles.append(tiles.takeAt(int(rng.bounded(quint32(tiles.size())))));
    m_meaningTiles = drawAll(tiles, rng);
    m_iconOrder = permutation(Pairs, rng);
    m_cleared.clear();
    m_selected = 0;
    m_matched = 0;
    return true;
}

QString PictureBoard::caption(int tile) const
{
    if (int i = int(m_wordTiles.indexOf(tile)); i >= 0)
        return m_words.value(i);
    if (int i = int(m_meaningTiles.indexOf(tile)); i >= 0)
        return m_meanings.value(i);
    return {};
}

int PictureBoard::icon(int tile) const
{
    int i = int(m_wordTiles.indexOf(tile));
    if (i < 0)
        i = int(m_meaningTiles.indexOf(tile));
    // A word and its meaning share an index, so they show the same icon; an unknown tile gives 0.
    return i >= 0 ? m_iconOrder.value(i) : 0;
}

bool PictureBoard::isCleared(int tile) const
{
    return m_cleared.contains(tile);
}

PictureBoard::Outcome PictureBoard::click(int tile, QString *speak)
{
    if (!dealt() || tile < 1 || tile > Tiles || isCleared(tile))
        return Outcome::Ignored;
    // A second click on the selected tile just drops the selection.
    if (tile == m_selected) {
        deselect();
        return Outcome::Deselected;
    }
    if (m_selected) {
        const int first = m_selected;
        // The selection is cleared before judging, so after a mismatch the next click starts a
        // fresh pick.
        deselect();
        if (isWordTile(first) == isWordTile(tile))
            return Outcome::Mismatch;
        // Captions are compared, so a meaning shared by two words matches
        // either of them.
        QString word;
        bool match = false;
        if (isWordTile(first)) {
            match = caption(tile) == m_meanings.value(int(m_wordTiles.indexOf(first)));
            word = caption(first);
        } else {
            match = caption(tile) == m_words.value(int(m_meaningTiles.indexOf(first)));
            word = caption(tile);
        }
        if (!match)
            return Outcome::Mismatch;
        m_cleared << first << tile;
        ++m_matched;
        if (speak)
            *speak = word;
        return Outcome::Matched;
    }
    m_selected = tile;
    // Only a word tile asks to be spoken when it is selected.
    if (speak && isWordTile(tile))
        *speak = caption(tile);
    return Outcome::Selected;
}

QList<int> lineBoardSizes(int words)
{
    QList<int> sizes;
    // Example: if LinePairsPerBoard were 7, 17 words would give boards of 7, 7 and 3; zero words
    // give none.
    for (int left = words; left > 0; left -= LinePairsPerBoard)
        sizes.append(std::min(left, LinePairsPerBoard));
    return sizes;
}

void LineBoard::layOut(const QList<Pair> &pairs, QRandomGenerator &rng)
{
    // Pairs beyond Rows are ignored; icons and meaning places get separate random orders.
    m_pairs = pairs.mid(0, Rows);
    const int k = int(m_pairs.size());
    m_iconOrder = permutation(k, rng);
    m_meaningOrder = permutation(k, rng);
    m_done = QList<bool>(k, false);
    m_matched.clear();
    m_selected = 0;
}

void LineBoard::clear()
{
    m_pairs.clear();
    m_iconOrder.clear();
    m_meaningOrder.clear();
    m_done.clear();
    m_matched.clear();
    m_selected = 0;
}

QString LineBoard::tileName(int tile)
{
    // Numbers are zero-padded to two digits, so tile 3 becomes LabText_03.
    return QStringLiteral("LabText_%1").arg(tile, 2, 10, QLatin1Char('0'));
}

// Gives the 1-based pair shown on a tile, or 0 for an invalid tile, a word tile past the dealt
// pairs or a meaning place not in use.
int LineBoard::pairOf(int tile) const
{
    if (!valid(tile))
        return 0;
    if (isWordTile(tile))
        return tile <= pairs() ? tile : 0;
    const int b = int(m_meaningOrder.indexOf(tile - Rows));
    return b >= 0 ? b + 1 : 0;
}

QString LineBoard::text(int tile) const
{
    const int b = pairOf(tile);
    if (!b)
        return {};
    const Pair &p = m_pairs[b - 1];
    return isWordTile(tile) ? p.word : p.meaning;
}

int LineBoard::tag(int tile) const
{
    const int b = pairOf(tile);
    if (!b)
        return 0;
    // 0 for an empty tile, -1 once its pair is matched, otherwise the pair number.
    return m_done[b - 1] ? -1 : b;
}

int LineBoard::icon(int tile) const
{
    const int b = pairOf(tile);
    return b ? m_iconOrder.value(b - 1) : 0;
}

LineBoard::Outcome LineBoard::click(int tile, QString *speak)
{
    const int t = tag(tile);
    if (t <= 0 || text(tile).isEmpty())
        return Outcome::Ignored;
    if (!m_selected) {
        m_selected = tile;
        if (speak && isWordTile(tile))
            *speak = text(tile);
        return Outcome::Selected;
    }
    const int first = m_selected;
    m_selected = 0;
    // Only a word and its own meaning carry the same tag, so equal tags on two different tiles
    // make a match.
    if (first == tile || tag(first) != t)
        return Outcome::Mismatch;
    if (speak && isWordTile(tile))
        *speak = text(tile);
    const int word = isWordTile(tile) ? tile : first;
    const int meaning = isWordTile(tile) ? first : tile;
    m_done[t - 1] = true;
    // Each entry names the word tile first and the meaning tile second.
    m_matched << tileName(word) + u',' + tileName(meaning);
    return Outcome::Matched;
}

std::pair<int, int> matchedTiles(const QString &entry)
{
    const QStringList parts = entry.split(u',');
    if (parts.size() != 2)
        return {0, 0};
    auto number = [](const QString &name) {
        if (!name.startsWith(QStringLiteral("LabText_")))
            return 0;
        bool ok = false;
        // The name prefix is eight characters long; anything after it must be a number in
        // 1..Tiles. Example: "LabText_03,LabText_10" gives {3, 10}.
        const int n = name.mid(8).toInt(&ok);
        return ok && n >= 1 && n <= LineBoard::Tiles ? n : 0;
    };
    const int a = number(parts[0]), b = number(parts[1]);
    if (!a || !b)
        return {0, 0};
    return {a, b};
}

int lineY(int rowHeight, int row, int bevel)
{
    const int half = int(std::nearbyint(rowHeight / 2.0)); // default rounding: half to even
    // Example: row height 25, row 2, bevel 1: half is 12 because 12.5 rounds to even, so the
    // result is 50 + 1 - 12 = 39.
    return rowHeight * row + bevel - half;
}

} // namespace vezi::WordGames

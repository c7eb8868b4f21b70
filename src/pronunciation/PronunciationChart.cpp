/*
 * Turns the two pronunciation charts into cell lists and provides helpers shared by the chart
 * frames. letterChart lays each letter group out in reading order, starting at the group's first
 * row. syllableChart builds a header row of vowels, a header column of consonants and composed
 * syllables elsewhere. openLetter and openExamples both rebuild one parameterised select through
 * openByCode. loadStoredSound puts a recording on a player channel through a scratch file, falling
 * back to memory.
 */
#include "PronunciationChart.h"

#include "media/SoundPlay.h"
#include "core/Paths.h"
#include "data/db/Query.h"

#include <QFile>

#include <array>
#include <cmath>

namespace vezi {
namespace PronunciationChart {

namespace {

// Conjoining jamo (U+1100 …, U+1161 …) of the basic consonants and vowels,
// in chart order; Unicode composition turns a pair into its syllable.
constexpr std::array<char16_t, SyllableRows> kLeadingJamo{
    0x1100, 0x1102, 0x1103, 0x1105, 0x1106, 0x1107, 0x1109,
    0x110B, 0x110C, 0x110E, 0x110F, 0x1110, 0x1111, 0x1112};
constexpr std::array<char16_t, SyllableColumns> kVowelJamo{
    0x1161, 0x1163, 0x1165, 0x1167, 0x1169, 0x116D, 0x116E, 0x1172, 0x1173, 0x1175};

struct Group
{
    QString letters;
    const char *prefix;
    int firstNumber; // code number of the group's first letter
    int firstRow;    // 0-based
};

// Each group's letters fill consecutive cells from firstRow * 8 and spill into the next row. The
// ten basic vowels take row 0 plus row 1, columns 0–1 (YY_01…YY_10). The tense consonants start at
// cell 48, row 6 (FY_15…FY_19).
QVector<Group> letterGroups()
{
    return {{basicVowels(), "YY_", 1, 0},
            {doubleVowels(), "YY_", 11, 2},
            {basicConsonants(), "FY_", 1, 4},
            {tenseConsonants(), "FY_", 15, 6}};
}

} // namespace

QString basicVowels() { return QStringLiteral("ㅏㅑㅓㅕㅗㅛㅜㅠㅡㅣ"); }
QString doubleVowels() { return QStringLiteral("ㅐㅒㅔㅖㅘㅝㅙㅞㅚㅟㅢ"); }
QString basicConsonants() { return QStringLiteral("ㄱㄴㄷㄹㅁㅂㅅㅇㅈㅊㅋㅌㅍㅎ"); }
QString tenseConsonants() { return QStringLiteral("ㄲㄸㅃㅆㅉ"); }

QString letterCode(const QString &prefix, int number)
{
    // The width of 2 is a minimum: 7 gives "07", while 100 would give "100".
    return prefix + QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}

QVector<Cell> letterChart()
{
    // Every cell gets its number and position first. Cells no group reaches, such as all of row 7,
    // keep an empty caption and code.
    QVector<Cell> cells(LetterRows * LetterColumns);
    for (int i = 0; i < cells.size(); ++i) {
        cells[i].button = i + 1;
        cells[i].row = i / LetterColumns;
        cells[i].column = i % LetterColumns;
    }
    for (const Group &g : letterGroups()) {
        for (int k = 0; k < g.letters.size(); ++k) {
            Cell &c = cells[g.firstRow * LetterColumns + k];
            c.caption = g.letters.mid(k, 1);
            c.code = letterCode(QLatin1String(g.prefix), g.firstNumber + k);
        }
    }
    return cells;
}

QVector<Cell> syllableChart()
{
    constexpr int columns = SyllableColumns + 1;
    // There are 15 x 11 = 165 cells. Cell (0, 0) matches no branch and stays blank.
    QVector<Cell> cells((SyllableRows + 1) * columns);
    const QString vowels = basicVowels();
    const QString consonants = basicConsonants();
    for (int i = 0; i < cells.size(); ++i) {
        Cell &c = cells[i];
        c.button = i + 1;
        c.row = i / columns;
        c.column = i % columns;
        if (c.row == 0 && c.column > 0) {
            c.caption = vowels.mid(c.column - 1, 1);
            c.code = letterCode(QStringLiteral("YY_"), c.column);
        } else if (c.row > 0 && c.column == 0) {
            c.caption = consonants.mid(c.row - 1, 1);
            c.code = letterCode(QStringLiteral("FY_"), c.row);
        } else if (c.row > 0) {
            c.caption = syllable(c.row, c.column);
            c.code = syllableCode(c.row, c.column);
        }
    }
    return cells;
}

QString syllable(int row, int column)
{
    if (row < 1 || row > SyllableRows || column < 1 || column > SyllableColumns)
        return {};
    const char16_t pair[2] = {kLeadingJamo[size_t(row - 1)], kVowelJamo[size_t(column - 1)]};
    // NFC composes the leading-consonant and vowel jamo into one precomposed syllable.
    return QString::fromUtf16(pair, 2).normalized(QString::NormalizationForm_C);
}

QString syllableCode(int row, int column)
{
    if (row < 1 || row > SyllableRows || column < 1 || column > SyllableColumns)
        return {};
    // Row 2, column 3 gives (2 - 1) * 10 + 3 = 13, which is "Tab_013". The last cell (14, 10)
    // gives "Tab_140".
    return QStringLiteral("Tab_%1").arg((row - 1) * SyllableColumns + column, 3, 10, QLatin1Char('0'));
}

int pictureLeft(int width, int peaks)
{
    // Halves go to the even neighbour, as the default rounding of the FPU.
    const double left = std::nearbyint((width - peaks) / 2.0);
    // Width 101 with 50 peaks gives 25.5, which rounds to 26; width 99 gives 24.5, which rounds to
    // 24. A picture wider than its strip is clamped to 0.
    return std::max(0, int(left));
}

namespace {
void openByCode(Query &q, const QString &table, const QString &code)
{
    // Closing and clearing the SQL and parameters lets the same query be reused for another table
    // or code. The code is bound as a parameter and is not pasted into the SQL text.
    q.close();
    q.clearSql();
    q.clearParams();
    q.addLine(QStringLiteral("select *"));
    q.addLine(QStringLiteral("From ") + table);
    q.addLine(QStringLiteral("Where ChaXunBZ=:dept1"));
    q.setParam(QStringLiteral("dept1"), code);
    q.open();
}
} // namespace

void openLetter(Query &q, const QString &code)
{
    openByCode(q, QStringLiteral("Korean_Letter"), code);
}

void openExamples(Query &q, const QString &code)
{
    openByCode(q, QStringLiteral("Exemple"), code);
}

} // namespace PronunciationChart

StoredSound loadStoredSound(SoundPlay &player, int channel, const QByteArray &data,
                            const QString &scratchFile)
{
    player.stopSound(channel);
    player.closeSound(channel);
    const QString path = Paths::writable(scratchFile);
    if (QFile::exists(path))
        QFile::remove(path);
    QFile f(path);
    // A write counts only if every byte is written. Empty data writes zero bytes and still tries
    // the file; only the memory fallback below is skipped for it.
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size()) {
        f.close();
        if (player.loadSound(channel, path))
            return StoredSound::FromFile;
    }
    if (data.isEmpty())
        return StoredSound::Nothing;
    return player.loadSoundFromMemory(channel, data) ? StoredSound::FromMemory : StoredSound::Nothing;
}

} // namespace vezi

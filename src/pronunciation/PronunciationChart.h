#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

namespace vezi {

class Query;
class SoundPlay;

// The two pronunciation charts as data: which button carries which letter or
// syllable and which Korean_Letter code it plays.  Buttons are numbered from
// 1 in reading order, as their component names (sSpeedButton<n>) say.
namespace PronunciationChart {

struct Cell
{
    int button = 0;  // n of sSpeedButton<n>
    int row = 0;     // 0-based grid row
    int column = 0;  // 0-based grid column
    QString caption; // empty: a blank cell without action
    QString code;    // Korean_Letter.ChaXunBZ; empty for a blank cell
};

// The basic vowels ㅏ … ㅣ (YY_01 … YY_10), the double vowels ㅐ … ㅢ
// (YY_11 … YY_21), the basic consonants ㄱ … ㅎ (FY_01 … FY_14) and the tense
// consonants ㄲ … ㅉ (FY_15 … FY_19), as compatibility jamo.
QString basicVowels();
QString doubleVowels();
QString basicConsonants();
QString tenseConsonants();

// "YY_01" …: prefix and a two-digit number.
QString letterCode(const QString &prefix, int number);

// The letter chart: 8 x 8 buttons, the 40 letters in four groups, every
// group starting a new pair of rows (tense consonants: one row).
inline constexpr int LetterRows = 8;
inline constexpr int LetterColumns = 8;
QVector<Cell> letterChart();

// The phonetic chart: 15 x 11 buttons.  Row 0 holds the blank corner and the
// ten basic vowels, column 0 the fourteen basic consonants; the other cells
// the syllable of their row's consonant and column's vowel.
inline constexpr int SyllableRows = 14;
inline constexpr int SyllableColumns = 10;
QVector<Cell> syllableChart();

// The open syllable (no final consonant) of basic consonant `row` (1 … 14)
// and basic vowel `column` (1 … 10), composed from the conjoining jamo;
// empty outside the chart.
QString syllable(int row, int column);
// "Tab_" + (row - 1) * 10 + column as three digits; empty outside the chart.
QString syllableCode(int row, int column);

// Where a waveform picture of `peaks` columns goes in a strip of `width`
// pixels so that it is centred: (width - peaks) / 2 rounded half to even,
// never left of the strip.
int pictureLeft(int width, int peaks);

// (Re)opens q on the Korean_Letter row of the code / on the Exemple rows of
// the code (in stored order).  Throws DbError as the database layer does.
void openLetter(Query &q, const QString &code);
void openExamples(Query &q, const QString &code);

} // namespace PronunciationChart

// Puts a stored recording on a player channel: it is written to the
// scratch file (removed first when present) and loaded from there; when the
// file cannot be written or loaded the bytes are loaded from memory.  An
// empty recording is not handed over.  The channel is stopped and closed
// first in every case.
enum class StoredSound { Nothing, FromFile, FromMemory };
StoredSound loadStoredSound(SoundPlay &player, int channel, const QByteArray &data,
                            const QString &scratchFile);

} // namespace vezi

#pragma once

#include "HanjaReading.h"

#include <QString>
#include <QVariant>

namespace vezi {

class Database;
class Dataset;
class HanjaDictionary;
class IniFile;

// The HanZi column of the word tables (TB_Word of the books and of the
// learner's library, the drills' working tables): the word's hanja reading
// in its display form ("学校（學校）"), an empty text for a word found to
// have none, NULL for a word nobody has looked at yet (rows written before
// the column existed, or by an older version of the program).  Readers
// take a missing column as NULL everywhere.
namespace WordHanZi {

inline constexpr const char *Column = "HanZi";

// Whether TB_Word of the database has the column.
bool hasColumn(Database &db);
// Adds the column to TB_Word when it lacks it (NULL in every row, so older
// versions of the program read the table as before).  Returns whether it
// was added.
bool addColumn(Database &db);

// What a word stores: its reading's display form, an empty text for none,
// NULL without a dictionary (the word is looked at again later).
QVariant storedValue(HanjaDictionary *dictionary, const QString &text, const QString &meaning);

// Looks at the words of the learner's library (TB_Word) whose column is
// NULL, in one transaction; texts are deciphered with the keys of the
// settings.  Returns how many rows it wrote.
int fillMissing(const IniFile &settings, Database &db, HanjaDictionary &dictionary);

// The reading of the current row of a data set (a drill table, TB_Word);
// empty without the column or a reading.
HanjaReading ofCurrentRow(const Dataset &rows);
// What the word pages show under the meaning for the current row:
// "汉字词：学校（學校）" while the "显示汉字词" setting is on and the word has
// a reading, else nothing.
QString shownLine(const IniFile &settings, const Dataset &rows);

} // namespace WordHanZi
} // namespace vezi

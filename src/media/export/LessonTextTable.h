#pragma once

#include "data/LessonData.h"

#include <QRandomGenerator>
#include <QStringList>
#include <vector>

namespace vezi {

class Database;
class IniFile;

// The in-memory drill table "WordTextTemp" of the voice modules: the items of
// one word or sentence lesson with their texts deciphered and both recordings,
// in stored or shuffled order.  Two layouts: words (DanCi, YinBiao, CiXing,
// CiYi) and sentences (JuZi, JuYi); both end with Sound_Qw, Sound_Chi, Lesson
// and SoundCode.
namespace LessonTextTable {

inline constexpr const char *TableName = "WordTextTemp";

// The table a lesson is copied into: WordTextTemp of the voice modules, or
// TextTemp, the drill table of the sentence reading module (same columns).
enum class Target { VoiceModules, SentenceReading };
QString tableName(Target target);

// The statement lines that recreate the table and select it.
QStringList createScript(ItemKind kind, Target target = Target::VoiceModules);

// The order in which n rows are copied, as 0-based row numbers.  Shuffled:
// while rows remain, a number in 0 … n−1 is drawn (n the full count) until it
// falls below the number of remaining rows, and that remaining row is taken
// next.  Unshuffled: 0 … n−1.
std::vector<int> rowOrder(int count, bool shuffle, QRandomGenerator &random);

// Recreates WordTextTemp in `memory` and fills it with the items of `lesson`
// read from the book database (TB_Word or TB_Sentence), in rowOrder().  All
// rows go in within one transaction.  Returns the number of rows.  Throws
// DbError when the book cannot be read.  The texts are deciphered with the
// field keys of the settings.
int load(const IniFile &settings, Database &bookData, ItemKind kind, const QString &lesson, bool shuffle,
         Database &memory, QRandomGenerator &random, Target target = Target::VoiceModules);
// The same with the global generator.
int load(const IniFile &settings, Database &bookData, ItemKind kind, const QString &lesson, bool shuffle,
         Database &memory, Target target = Target::VoiceModules);

// Fills the table from items already read (in the order given).
void fill(Database &memory, ItemKind kind, const QString &lesson, const std::vector<LessonItem> &items,
          Target target = Target::VoiceModules);

// The field names of the Korean text and the Chinese text of the kind.
QString textField(ItemKind kind);    // DanCi / JuZi
QString meaningField(ItemKind kind); // CiYi / JuYi

} // namespace LessonTextTable
} // namespace vezi

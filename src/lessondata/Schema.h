#pragma once

#include "LessonData.h"

#include <QStringList>

namespace vezi {

class Database;

// Column definitions of the shared tables, in the engine dialect that
// Table::create and the drill-table scripts use.
namespace Schema {

QStringList bookColumns();   // TB_cBook / TB_jBook
QStringList unitColumns();   // TB_cUnit / TB_jUnit
QStringList lessonColumns(); // TB_cLesson / TB_jLesson
QStringList itemColumns(ItemKind kind); // TB_Word / TB_Sentence

// Creates the catalogue tables of both kinds (books only when withBooks).
void createCatalogue(Database &db, bool withBooks);
// Creates TB_Word or TB_Sentence.
void createItems(Database &db, ItemKind kind);

} // namespace Schema
} // namespace vezi

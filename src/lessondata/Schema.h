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

// Appends one catalogue row (book, unit or lesson) of a kind.
void addBook(Database &db, ItemKind kind, const QString &book, const QString &fileName);
void addUnit(Database &db, ItemKind kind, const QString &book, const QString &unit);
void addLesson(Database &db, ItemKind kind, const QString &book, const QString &unit,
               const QString &lesson);

} // namespace Schema
} // namespace vezi

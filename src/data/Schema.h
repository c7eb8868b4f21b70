#pragma once

#include "LessonData.h"

#include <QStringList>

namespace vezi {

class Database;

// The stored tables, as SQLite column definitions for Table::create.  Names
// and declared types are what learners' files and shipped books hold: text
// columns are TEXT, sounds and pictures BLOB, and ID is the row id that is
// never reused (INTEGER PRIMARY KEY AUTOINCREMENT).
namespace Schema {

QStringList bookColumns();   // TB_cBook / TB_jBook
QStringList unitColumns();   // TB_cUnit / TB_jUnit
QStringList lessonColumns(); // TB_cLesson / TB_jLesson
QStringList itemColumns(ItemKind kind); // TB_Word (with HanZi) / TB_Sentence

// Creates the catalogue tables of both kinds (books only when withBooks).
void createCatalogue(Database &db, bool withBooks);
// Creates TB_Word or TB_Sentence.
void createItems(Database &db, ItemKind kind);

// The tables of the shipped files the data build writes.
void createVoiceTables(Database &db);    // Korean_Letter, Exemple (VoiceDB.dat)
void createPictureTables(Database &db);  // ICO, PIC (Resource.dat)
void createDocumentTables(Database &db); // Introduction_TV, Introduction_Data (GData.dat)
void createCuTable(Database &db);        // CuTable (RuDiDuz.Dat)
// Hanja (Hangul word → its readings) and Source (what it was built from):
// the hanja lookup Hanja.dat, not enciphered, its text in UTF-16.
void createHanjaTables(Database &db);

// Appends one catalogue row (book, unit or lesson) of a kind.
void addBook(Database &db, ItemKind kind, const QString &book, const QString &fileName);
void addUnit(Database &db, ItemKind kind, const QString &book, const QString &unit);
void addLesson(Database &db, ItemKind kind, const QString &book, const QString &unit,
               const QString &lesson);

} // namespace Schema
} // namespace vezi

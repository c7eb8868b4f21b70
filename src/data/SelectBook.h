#pragma once

#include "LessonData.h"

namespace vezi {

class Dialogs;
class IniFile;
class MainDatabases;

// Points Word_Data or Sentence_Data of the program's databases at the data
// file of a book named in their catalogue (Menu_Data).  A book missing from the catalogue, or whose file is
// missing, is reported to the learner and leaves the database as it was.
// Returns true when the database now points at the book's file, locked with
// the database password of the settings.
bool selectBook(const IniFile &settings, MainDatabases &databases, Dialogs &dialogs, ItemKind kind,
                const QString &book);

// The message shown when a book's data file cannot be found.
QString missingBookMessage(const QString &book);

} // namespace vezi

#pragma once

#include <QString>

namespace vezi {

class IniFile;

// The learner's folder: created on first start and seeded with an empty user
// library whose word and sentence books each hold one unit with one group.
// Nothing that already exists is replaced.
namespace UserFolder {

// Creates the folders and seeds the user library when it is missing; an
// existing one is brought up to date (upgradeUserLibrary).
// Returns false with a message in *error when the folder cannot be prepared.
// The library is locked with the database password of the settings.
bool prepare(const IniFile &settings, QString *error = nullptr);

// Brings a library written by an earlier version up to date: adds the
// words' HanZi column when it lacks it, and works out the hanja of the words
// that have none recorded (the column is NULL) with the shipped lookup.
// Errors are left for whoever opens the library next.
void upgradeUserLibrary(const IniFile &settings, const QString &path);

// Writes a fresh user library to path (through a temporary file).
bool createUserLibrary(const IniFile &settings, const QString &path, QString *error = nullptr);

// The seeded unit names of the user books.
QString seedWordUnit();
QString seedSentenceUnit();

} // namespace UserFolder
} // namespace vezi

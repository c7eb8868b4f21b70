#pragma once

#include <QString>

namespace vezi {

class IniFile;

// The learner's folder: created on first start and seeded with an empty user
// library whose word and sentence books each hold one unit with one group.
// Nothing that already exists is touched.
namespace UserFolder {

// Creates the folders and seeds the user library when it is missing.
// Returns false with a message in *error when the folder cannot be prepared.
// The library is locked with the database password of the settings.
bool prepare(const IniFile &settings, QString *error = nullptr);

// Writes a fresh user library to path (through a temporary file).
bool createUserLibrary(const IniFile &settings, const QString &path, QString *error = nullptr);

// The seeded unit names of the user books.
QString seedWordUnit();
QString seedSentenceUnit();

} // namespace UserFolder
} // namespace vezi

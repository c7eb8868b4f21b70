#pragma once

#include "core/IniFile.h"
#include "core/Paths.h"
#include "data/LessonData.h"
#include "data/db/Database.h"

#include <QString>

namespace vezi {
class UserLibrary;
}

namespace vezi::cli {

// The program's databases as a command opens them: the learner's folder is
// made ready first (a folder that cannot be made ready is the command's
// failure), and each database belongs to the command alone, so nothing else
// finds it by name.  Each reads the settings file afresh: the data keys that
// open the files come from it.

// The learner's library.
struct UserData
{
    IniFile settings{Paths::configFile()};
    Database db{QString::fromLatin1(DataFiles::UserData)};
    UserData();
};

// The catalogue of books and the learner's library, which holds the
// learner's own books.
struct CatalogData
{
    IniFile settings{Paths::configFile()};
    Database menu{QString::fromLatin1(DataFiles::MenuData)};
    Database user{QString::fromLatin1(DataFiles::UserData)};
    LessonCatalog catalog{menu, user};
    CatalogData();

    // The data file the catalogue names for a book; CommandFailed when it
    // has no such book.
    QString bookFile(ItemKind kind, const QString &name);
};

// Points book at the data file path, locked with the database password of
// the settings; CommandFailed when there is no such file.
void openBook(const IniFile &settings, Database &book, const QString &path);

// One book of the catalogue opened on its data file (the learner's library
// for the learner's own books).
struct BookData : CatalogData
{
    Database book{QStringLiteral("Book")};
    BookData(ItemKind kind, const QString &name);
};

// The existing group of unit that was given by its full name or by the part
// after the unit's name.  CommandFailed when unit has no such group.
QString existingGroup(UserLibrary &library, const QString &unit, const QString &given);

} // namespace vezi::cli

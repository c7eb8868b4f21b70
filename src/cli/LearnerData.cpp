/*
 * Opens the program's databases for one command. UserData, CatalogData and BookData each ready the
 * learner's folder first, then point their Database members at their files, locked with the
 * password from the settings. BookData looks its book up through the catalogue and opens either
 * the learner's library or the shipped data file. existingGroup resolves a group name given in
 * full or without its unit prefix.
 */
#include "LearnerData.h"

#include "CommandLine.h"
#include "core/Paths.h"
#include "data/Secrets.h"
#include "data/UserFolder.h"
#include "data/library/UserLibrary.h"

#include <QFileInfo>

namespace vezi::cli {

namespace {

void prepareUserFolder(const IniFile &settings)
{
    QString error;
    // prepare reports failure through the error text, which becomes the command's failure message.
    if (!UserFolder::prepare(settings, &error))
        throw CommandFailed{error};
}

void openFile(const IniFile &settings, Database &db, const QString &path)
{
    db.setFileName(path);
    db.setPassword(Secrets::databasePassword(settings));
}

QString programFile(const char *relativePath)
{
    return Paths::resolve(QString::fromLatin1(relativePath));
}

} // namespace

UserData::UserData()
{
    prepareUserFolder(settings);
    openFile(settings, db, programFile(DataFiles::UserFile));
}

CatalogData::CatalogData()
{
    prepareUserFolder(settings);
    openFile(settings, menu, programFile(DataFiles::MenuFile));
    openFile(settings, user, programFile(DataFiles::UserFile));
}

QString CatalogData::bookFile(ItemKind kind, const QString &name)
{
    const QString fileName = catalog.fileNameOf(kind, name);
    if (fileName.isEmpty())
        throw CommandFailed{QStringLiteral("no such book: ") + name};
    return fileName;
}

void openBook(const IniFile &settings, Database &book, const QString &path)
{
    if (!QFileInfo(path).isFile())
        throw CommandFailed{QStringLiteral("book file missing: ") + path};
    openFile(settings, book, path);
}

BookData::BookData(ItemKind kind, const QString &name)
{
    const QString fileName = bookFile(kind, name);
    // A learner's own book lives in the learner's library file, so the user database's path is
    // reused; catalogue books resolve under data/.
    openBook(settings, book, isUserBook(kind, name) ? user.filePath() : Paths::resolve(QStringLiteral("data/") + fileName));
}

QString existingGroup(UserLibrary &library, const QString &unit, const QString &given)
{
    const QString name = given.trimmed();
    // The name is tried as given first, then with the unit in front; e.g. unit "A" and given "1"
    // tries "1", then "A1".
    if (library.unitOfGroup(name) == unit)
        return name;
    if (library.unitOfGroup(unit + name) == unit)
        return unit + name;
    throw CommandFailed{QStringLiteral("no group ") + name + QStringLiteral(" in unit ") + unit};
}

} // namespace vezi::cli

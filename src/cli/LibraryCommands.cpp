#include "LibraryCommands.h"
#include "CliOptions.h"

#include "core/Paths.h"
#include "lessondata/LessonData.h"
#include "lessondata/Secrets.h"
#include "lessondata/UserFolder.h"
#include "lessondata/db/Database.h"
#include "userlib/LibraryBackup.h"
#include "userlib/LibraryImport.h"
#include "userlib/UserLibrary.h"

#include <optional>

namespace vezi::cli {

namespace {

using Usage = UsageError;

int number(const QString &text, const QString &what, int minimum)
{
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok || n < minimum)
        throw Usage{what + QStringLiteral(" must be a whole number of at least ") + QString::number(minimum)};
    return n;
}

// A sheet column: its number from 1, its letters ("B"), or its preview name ("A2").
int column(const QString &text, const QString &what)
{
    bool ok = false;
    const int n = text.toInt(&ok);
    if (ok && n >= 1)
        return n - 1;
    if (text.size() > 1 && text[0].toUpper() == u'A') {
        const int preview = text.mid(1).toInt(&ok);
        if (ok && preview >= 1)
            return preview - 1;
    }
    const int letters = columnFromLetters(text);
    if (letters < 0)
        throw Usage{what + QStringLiteral(": not a column: ") + text};
    return letters;
}

// The user library as the program opens it.
struct UserData
{
    Database db{QString::fromLatin1(DataFiles::UserData)};
    UserData()
    {
        QString error;
        if (!UserFolder::prepare(&error))
            throw DbError(error);
        db.setFileName(Paths::resolve(QString::fromLatin1(DataFiles::UserFile)));
        db.setPassword(Secrets::databasePassword());
    }
};

int import(QStringList args, QTextStream &out)
{
    const bool words = takeFlag(args, QStringLiteral("--words"));
    const bool sentences = takeFlag(args, QStringLiteral("--sentences"));
    if (words == sentences)
        throw Usage{QStringLiteral("give exactly one of --words and --sentences")};
    const ItemKind kind = words ? ItemKind::Word : ItemKind::Sentence;
    const auto unit = takeOption(args, QStringLiteral("--unit"));
    const auto group = takeOption(args, QStringLiteral("--group"));
    const auto sheet = takeOption(args, QStringLiteral("--sheet"));
    const auto korean = takeOption(args, QStringLiteral("--korean"));
    const auto meaning = takeOption(args, QStringLiteral("--meaning"));
    const auto pos = takeOption(args, QStringLiteral("--pos"));
    const auto size = takeOption(args, QStringLiteral("--group-size"));
    const bool skipHeader = takeFlag(args, QStringLiteral("--skip-header"));
    if (args.size() != 1)
        throw Usage{QStringLiteral("import needs exactly one FILE")};
    if (!unit || unit->trimmed().isEmpty() || !korean || !meaning)
        throw Usage{QStringLiteral("import needs --unit, --korean and --meaning")};
    if (pos && !words)
        throw Usage{QStringLiteral("--pos is for --words only")};

    ImportRequest request;
    request.unit = unit->trimmed();
    request.skipHeader = skipHeader;
    request.groupSize = size ? number(*size, QStringLiteral("--group-size"), 1) : 15;
    request.columns.text = column(*korean, QStringLiteral("--korean"));
    request.columns.meaning = column(*meaning, QStringLiteral("--meaning"));
    if (pos)
        request.columns.partOfSpeech = column(*pos, QStringLiteral("--pos"));

    auto book = openWorkbook(args[0]);
    int sheetIndex = 0;
    if (sheet) {
        sheetIndex = book->sheetNames().indexOf(*sheet);
        if (sheetIndex < 0)
            sheetIndex = number(*sheet, QStringLiteral("--sheet"), 1) - 1;
        if (sheetIndex >= book->sheetNames().size())
            throw SpreadsheetError(QStringLiteral("no sheet ") + *sheet + QStringLiteral(" in ") + args[0]);
    }
    const SheetData data = book->sheet(sheetIndex);

    UserData user;
    UserLibrary library(user.db, kind);
    if (!library.unitExists(request.unit))
        library.addUnit(request.unit);
    if (group) {
        const QString name = group->trimmed();
        if (library.unitOfGroup(name) == request.unit)
            request.group = name;
        else if (library.unitOfGroup(request.unit + name) == request.unit)
            request.group = request.unit + name;
        else
            throw DbError(QStringLiteral("no group ") + name + QStringLiteral(" in unit ") + request.unit);
    }
    const ImportResult result = LibraryImporter(user.db, kind).run(data, request);
    out << "imported " << result.written << (words ? " words" : " sentences") << " into " << request.unit
        << " (" << result.groupsCreated << " new groups)\n";
    return 0;
}

int backup(QStringList args, QTextStream &out)
{
    if (args.size() != 1)
        throw Usage{QStringLiteral("backup needs exactly one FILE")};
    UserData user;
    LibraryBackup::backup(user.db, args[0]);
    out << "backed up " << user.db.filePath() << " to " << args[0] << '\n';
    return 0;
}

int restore(QStringList args, QTextStream &out)
{
    if (args.size() != 1)
        throw Usage{QStringLiteral("restore needs exactly one FILE")};
    UserData user;
    LibraryBackup::restore(user.db, args[0]);
    out << "restored " << user.db.filePath() << " from " << args[0] << '\n';
    return 0;
}

} // namespace

bool isLibraryCommand(const QString &command)
{
    return command == u"import" || command == u"backup" || command == u"restore";
}

QString libraryUsage()
{
    return QStringLiteral(
        "  import --words|--sentences FILE --unit UNIT [--group GROUP] [--sheet N|NAME]\n"
        "         --korean COL --meaning COL [--pos COL] [--skip-header] [--group-size N]\n"
        "         (FILE: .xlsx, .xls, .csv or .tsv; COL: number from 1, letters, or A1, A2, ...)\n"
        "  backup FILE\n"
        "  restore FILE\n");
}

int runLibraryCommand(const QString &command, QStringList args, QTextStream &out, QTextStream &err)
{
    try {
        if (args.contains(QStringLiteral("--help"))) {
            out << libraryUsage();
            return 0;
        }
        if (command == u"import")
            return import(args, out);
        if (command == u"backup")
            return backup(args, out);
        return restore(args, out);
    } catch (const Usage &e) {
        err << "vezi-cli: " << e.text << '\n' << libraryUsage();
        return 2;
    } catch (const SpreadsheetError &e) {
        err << "vezi-cli: " << e.message() << '\n';
        return 1;
    } catch (const DbError &e) {
        err << "vezi-cli: " << e.message() << '\n';
        return 1;
    }
}

} // namespace vezi::cli

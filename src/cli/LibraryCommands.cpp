/*
 * Provides the import, backup and restore commands on the learner's library. import reads its
 * column, sheet and group choices from options and builds an ImportRequest. It then reads one
 * sheet of the workbook, makes sure the unit exists in the library and hands the sheet to
 * LibraryImporter. backup and restore share copyLibrary, which opens the learner's library and
 * passes it with FILE to the LibraryBackup function held in a LibraryCopy record.
 */
#include "LibraryCommands.h"

#include "LearnerData.h"
#include "data/LessonData.h"
#include "data/library/LibraryBackup.h"
#include "data/library/LibraryImport.h"
#include "data/library/UserLibrary.h"

namespace vezi::cli {

namespace {

// A sheet column: its number from 1, its letters ("B"), or its preview name ("A2").
int column(const QString &text, const QString &what)
{
    bool ok = false;
    const int n = text.toInt(&ok);
    // A plain number is tried first, so "2" is the second column (index 1); zero and negative
    // numbers fall through to the other forms.
    if (ok && n >= 1)
        return n - 1;
    // A preview name like "A3" gives index 2. A lone "A" skips this test and is read as letters,
    // as is "AB", whose tail is no number.
    if (text.size() > 1 && text[0].toUpper() == u'A') {
        const int preview = text.mid(1).toInt(&ok);
        if (ok && preview >= 1)
            return preview - 1;
    }
    // columnFromLetters answers a negative value for text it cannot read, which becomes a usage
    // error naming the option.
    const int letters = columnFromLetters(text);
    if (letters < 0)
        throw UsageError{what + QStringLiteral(": not a column: ") + text};
    return letters;
}

int importSheet(const CommandLine &line, QTextStream &out)
{
    const ItemKind kind = line.kind();
    line.expectArguments(1, QStringLiteral("import needs exactly one FILE"));
    const QString &file = line.argument(0);
    const auto unit = line.value(QStringLiteral("unit"));
    const auto korean = line.value(QStringLiteral("korean"));
    const auto meaning = line.value(QStringLiteral("meaning"));
    // A unit of only spaces counts as missing, since the unit is stored trimmed.
    if (!unit || unit->trimmed().isEmpty() || !korean || !meaning)
        throw UsageError{QStringLiteral("import needs --unit, --korean and --meaning")};
    const auto pos = line.value(QStringLiteral("pos"));
    // Only word imports have a part-of-speech column, so --pos with --sentences is refused before
    // any file is opened.
    if (pos && kind != ItemKind::Word)
        throw UsageError{QStringLiteral("--pos is for --words only")};

    ImportRequest request;
    request.unit = unit->trimmed();
    request.skipHeader = line.flag(QStringLiteral("skip-header"));
    request.groupSize = line.number(QStringLiteral("group-size"), 15, 1);
    request.columns.text = column(*korean, QStringLiteral("--korean"));
    request.columns.meaning = column(*meaning, QStringLiteral("--meaning"));
    if (pos)
        request.columns.partOfSpeech = column(*pos, QStringLiteral("--pos"));

    auto book = openWorkbook(file);
    int sheetIndex = 0;
    // The sheet is looked up by name first and read as a number from 1 only when no sheet has that
    // name. A number past the last sheet fails here; e.g. 5 in a two-sheet workbook gives index 4.
    if (const auto sheet = line.value(QStringLiteral("sheet"))) {
        sheetIndex = book->sheetNames().indexOf(*sheet);
        if (sheetIndex < 0)
            sheetIndex = line.number(QStringLiteral("sheet"), 1, 1) - 1;
        if (sheetIndex >= book->sheetNames().size())
            throw SpreadsheetError(QStringLiteral("no sheet ") + *sheet + QStringLiteral(" in ") + file);
    }
    const SheetData data = book->sheet(sheetIndex);

    // The library is opened only after the workbook and sheet are read, so a bad file or sheet
    // fails before the learner's folder is prepared.
    UserData user;
    UserLibrary library(user.settings, user.db, kind);
    // A missing unit is created here, before the group lookup and the import that write into it.
    if (!library.unitExists(request.unit))
        library.addUnit(request.unit);
    if (const auto group = line.value(QStringLiteral("group")))
        request.group = existingGroup(library, request.unit, *group);
    // The importer gets its own handle on the same settings and database as the library above.
    const ImportResult result = LibraryImporter(user.settings, user.db, kind).run(data, request);
    out << "imported " << result.written << (kind == ItemKind::Word ? " words" : " sentences") << " into "
        << request.unit << " (" << result.groupsCreated << " new groups)\n";
    return 0;
}

// backup and restore: a copy between the learner's library and one FILE.
struct LibraryCopy
{
    // The command's name, used in its usage message.
    const char *command;
    // Copies between the library's database and FILE; the function chosen decides the direction.
    void (*copy)(Database &user, const QString &file);
    const char *done; // %1 the library, %2 FILE
};

// Both records are constant data, so the two commands differ only in the record passed to
// copyLibrary.
constexpr LibraryCopy backupCopy{"backup", LibraryBackup::backup, "backed up %1 to %2\n"};
constexpr LibraryCopy restoreCopy{"restore", LibraryBackup::restore, "restored %1 from %2\n"};

int copyLibrary(const LibraryCopy &how, const CommandLine &line, QTextStream &out)
{
    line.expectArguments(1, QString::fromLatin1(how.command) + QStringLiteral(" needs exactly one FILE"));
    const QString &file = line.argument(0);
    UserData user;
    // The message uses the database's own path, so it names the library file actually copied.
    how.copy(user.db, file);
    out << QString::fromLatin1(how.done).arg(user.db.filePath(), file);
    return 0;
}

} // namespace

QList<Command> libraryCommands()
{
    // Help tail for the column forms, added to the Korean column's help only.
    const QString columnHelp = QStringLiteral(" (number from 1, letters, or A1, A2, ...)");
    return {
        {.name = QStringLiteral("import"),
         .synopsis = QStringLiteral(
             "import --words|--sentences FILE --unit UNIT [--group GROUP] [--sheet N|NAME]\n"
             "--korean COL --meaning COL [--pos COL] [--skip-header] [--group-size N]\n"
             "(FILE: .xlsx, .xls, .csv or .tsv; COL: number from 1, letters, or A1, A2, ...)"),
         .summary = QStringLiteral("Imports a word or sentence list from a workbook into the learner's library."),
         .options = kindOptions()
             + QList<QCommandLineOption>{
                 valueOption(QStringLiteral("unit"), QStringLiteral("UNIT"),
                             QStringLiteral("the unit the items go to (made when missing)")),
                 valueOption(QStringLiteral("group"), QStringLiteral("GROUP"),
                             QStringLiteral("an existing group of UNIT to fill first")),
                 valueOption(QStringLiteral("sheet"), QStringLiteral("N|NAME"),
                             QStringLiteral("the sheet by name or number from 1 (default the first)")),
                 valueOption(QStringLiteral("korean"), QStringLiteral("COL"), QStringLiteral("the Korean column") + columnHelp),
                 valueOption(QStringLiteral("meaning"), QStringLiteral("COL"), QStringLiteral("the meaning column")),
                 valueOption(QStringLiteral("pos"), QStringLiteral("COL"),
                             QStringLiteral("the part-of-speech column (words only)")),
                 QCommandLineOption(QStringLiteral("skip-header"), QStringLiteral("the first row is a header")),
                 valueOption(QStringLiteral("group-size"), QStringLiteral("N"),
                             QStringLiteral("items per new group (default 15)"))},
         .run = [](const CommandLine &line, QTextStream &out, QTextStream &) { return importSheet(line, out); }},
        {.name = QStringLiteral("backup"),
         .synopsis = QStringLiteral("backup FILE"),
         .summary = QStringLiteral("Copies the learner's library, with its schedule, to FILE."),
         .run = [](const CommandLine &line, QTextStream &out, QTextStream &) { return copyLibrary(backupCopy, line, out); }},
        {.name = QStringLiteral("restore"),
         .synopsis = QStringLiteral("restore FILE"),
         .summary = QStringLiteral("Replaces the learner's library with a backup FILE."),
         .run = [](const CommandLine &line, QTextStream &out, QTextStream &) { return copyLibrary(restoreCopy, line, out); }},
    };
}

} // namespace vezi::cli

/*
 * Implements the command-line tools that work with Anki packages: listing a package's note types
 * and fields, importing its notes into the learner's library, and exporting lessons of a book as
 * an .apkg file. The fields and import commands open the package through openPackage, which keeps
 * the package together with the collection read from it. Import chooses a note type, starts from a
 * guessed field mapping and overrides it with the given options, prepares the items, and then
 * writes them into the user data and prints the report's counts. Export gathers the matching
 * lessons from the book's catalog and hands them to writeApkg. ankiCommands builds the command
 * table. Only import has a claims test, which accepts an argument list containing a package file
 * name.
 */
#include "AnkiCommands.h"

#include "LearnerData.h"
#include "media/anki/AnkiCollection.h"
#include "media/anki/AnkiExport.h"
#include "media/anki/AnkiImport.h"
#include "media/anki/AnkiPackage.h"
#include "data/LessonData.h"
#include "data/library/UserLibrary.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <optional>

namespace vezi::cli {

namespace {

using namespace vezi::anki;

bool isPackage(const QString &path)
{
    // The suffix is compared without case, so "deck.APKG" and "x.colpkg" both count as packages.
    // This is used by import's claims test.
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == u"apkg" || suffix == u"colpkg";
}

QString flat(QString s)
{
    // Tabs, newlines and carriage returns become spaces, so a name from the package stays inside
    // one column of the tab-separated output.
    return s.replace(u'\t', u' ').replace(u'\n', u' ').replace(u'\r', u' ');
}

// A field given by its name (without case) or its number from 1.
int fieldIndex(const NoteType &type, const QString &given, const QString &what)
{
    // A name match is tried before a number, so a field literally named "2" is chosen over the
    // second field.
    for (int i = 0; i < type.fields.size(); ++i)
        if (type.fields[i].compare(given, Qt::CaseInsensitive) == 0)
            return i;
    bool ok = false;
    const int n = given.toInt(&ok);
    // Field numbers count from 1: "3" gives index 2. A value of 0, a number above the field count,
    // or text that matches no name falls through to a UsageError.
    if (ok && n >= 1 && n <= type.fields.size())
        return n - 1;
    throw UsageError{what + QStringLiteral(": no field ") + given + QStringLiteral(" in note type ") + type.name};
}

const NoteType &chooseNoteType(const Collection &col, const std::optional<QString> &given)
{
    // Uses the same rule as fieldIndex: a case-insensitive name match first, then a number counted
    // from 1.
    if (given) {
        for (const NoteType &t : col.noteTypes)
            if (t.name.compare(*given, Qt::CaseInsensitive) == 0)
                return t;
        bool ok = false;
        const int n = given->toInt(&ok);
        if (ok && n >= 1 && n <= int(col.noteTypes.size()))
            return col.noteTypes[size_t(n - 1)];
        throw UsageError{QStringLiteral("--note-type: no note type ") + *given};
    }
    // The note type with the most notes that is not a cloze type.
    const NoteType *best = nullptr;
    // The comparison is strictly greater, so on a tie the earlier note type in the collection
    // wins. Cloze types are never chosen automatically.
    for (const NoteType &t : col.noteTypes)
        if (!t.cloze && (!best || t.noteCount > best->noteCount))
            best = &t;
    // Throws when there is no non-cloze type or the best type has no notes. This is an AnkiError
    // rather than a UsageError, so run reports it with exit code 1 and no usage text.
    if (!best || best->noteCount == 0)
        throw AnkiError(QStringLiteral("Anki卡组中没有笔记，没有可导入的内容。"));
    return *best;
}

struct Opened
{
    // The package is kept alongside its collection because AnkiImporter is built from both.
    std::unique_ptr<AnkiPackage> package;
    Collection collection;
};

Opened openPackage(const QString &path)
{
    Opened o;
    o.package = AnkiPackage::open(path);
    o.collection = readCollection(o.package->collection());
    return o;
}

int fields(const CommandLine &line, QTextStream &out)
{
    line.expectArguments(1, QStringLiteral("anki-fields needs exactly one FILE"));
    const Opened o = openPackage(line.argument(0));
    // Prints the header line (collection name and note count). The note types and fields are then
    // numbered from 1, the same numbers that --note-type and the field options accept.
    out << o.package->collectionName() << '\t' << o.collection.notes.size() << " notes\n";
    int number = 0;
    for (const NoteType &t : o.collection.noteTypes) {
        out << ++number << '\t' << flat(t.name) << '\t' << t.noteCount << " notes"
            << (t.cloze ? "\tcloze" : "") << '\n';
        for (int i = 0; i < t.fields.size(); ++i)
            out << "  " << (i + 1) << '\t' << flat(t.fields[i]) << '\n';
    }
    return 0;
}

int importPackage(const CommandLine &line, QTextStream &out)
{
    const ItemKind kind = line.kind();
    line.expectArguments(1, QStringLiteral("import needs exactly one FILE"));
    const auto unit = line.value(QStringLiteral("unit"));
    const auto group = line.value(QStringLiteral("group"));
    const auto noteType = line.value(QStringLiteral("note-type"));
    const auto korean = line.value(QStringLiteral("korean"));
    const auto meaning = line.value(QStringLiteral("meaning"));
    const auto pos = line.value(QStringLiteral("pos"));
    const auto sound = line.value(QStringLiteral("sound"));
    // These checks run before the package is opened, so a bad combination fails without reading
    // the file.
    if (pos && kind != ItemKind::Word)
        throw UsageError{QStringLiteral("--pos is for --words only")};
    if (group && (!unit || unit->trimmed().isEmpty()))
        throw UsageError{QStringLiteral("--group needs --unit")};
    // The help text gives 15 as the default items per new group.
    const int groupSize = line.number(QStringLiteral("group-size"), 15, 1);

    Opened o = openPackage(line.argument(0));
    const NoteType &type = chooseNoteType(o.collection, noteType);
    AnkiImportRequest request;
    request.noteType = type.id;
    // The guessed mapping covers every field. Each field option given on the command line then
    // replaces one entry of it.
    request.fields = guessMapping(o.collection, type);
    if (korean)
        request.fields.korean = fieldIndex(type, *korean, QStringLiteral("--korean"));
    if (meaning)
        request.fields.meaning = fieldIndex(type, *meaning, QStringLiteral("--meaning"));
    if (pos)
        request.fields.partOfSpeech = fieldIndex(type, *pos, QStringLiteral("--pos"));
    else if (kind != ItemKind::Word)
        request.fields.partOfSpeech = -1;
    if (sound)
        request.fields.sound = sound->compare(QStringLiteral("none"), Qt::CaseInsensitive) == 0
            ? -1 : fieldIndex(type, *sound, QStringLiteral("--sound"));
    // An absent --unit leaves the unit empty. The synopsis says each note then goes to a unit
    // named after the last part of its deck.
    request.unit = unit ? unit->trimmed() : QString();
    request.groupSize = groupSize;

    AnkiImporter importer(*o.package, o.collection);
    AnkiImportReport report;
    const auto items = importer.prepare(request, &report);

    UserData user;
    // The existing group is resolved only after prepare, against the learner's library of the
    // chosen kind, so a missing group fails only once the package has been read.
    if (group) {
        UserLibrary library(user.settings, user.db, kind);
        request.group = existingGroup(library, request.unit, *group);
    }
    importer.write(user.settings, user.db, kind, items, request, &report);

    // Collects the distinct target units in first-seen order for the summary line.
    QStringList units;
    for (const ImportItem &item : items)
        if (!units.contains(item.unit))
            units << item.unit;
    out << "imported " << report.written << (kind == ItemKind::Word ? " words" : " sentences") << " of "
        << report.notes << " notes (" << flat(type.name) << ") into " << flat(units.join(QStringLiteral(", ")))
        << " (" << report.unitsCreated << " new units, " << report.groupsCreated << " new groups)";
    // The skipped-notes message names the field that was used as the Korean field, so the learner
    // can see whether the guessed mapping was wrong.
    if (report.skippedNoHangul > 0)
        out << "; " << report.skippedNoHangul << " notes skipped: no Korean (Hangul) in field "
            << flat(type.fields[request.fields.korean]);
    out << '\n';
    out << "recordings: " << report.withSound << " (" << report.soundsConverted << " converted to MP3); "
        << "unreadable: " << report.soundsUnreadable << "; missing: " << report.soundsMissing
        << " (the speech engine reads those)\n";
    out << "skipped: " << report.skippedCloze << " cloze, " << report.skippedEmpty << " blank, "
        << report.skippedNoHangul << " without Korean; "
        << "pictures left out: " << report.withImages << "; with a review state: " << report.scheduled
        << " (history taken into the schedule: " << report.historiesReplayed << ")\n";
    return 0;
}

int exportPackage(const CommandLine &line, QTextStream &out)
{
    const ItemKind kind = line.kind();
    const QString outFile = line.requiredValue(QStringLiteral("out"), QStringLiteral("export-anki needs --out FILE.apkg"));
    const auto unit = line.value(QStringLiteral("unit"));
    const bool all = line.flag(QStringLiteral("all-lessons"));
    if (all && unit)
        throw UsageError{QStringLiteral("give at most one of --all-lessons and --unit")};
    // With --unit or --all-lessons only BOOK is expected. Otherwise BOOK and LESSON are both
    // required.
    if (all || unit)
        line.expectArguments(1, QStringLiteral("export-anki needs BOOK"));
    else
        line.expectArguments(2, QStringLiteral("export-anki needs BOOK and LESSON"));
    const QString &bookName = line.argument(0);

    BookData data(kind, bookName);
    std::vector<ExportLesson> lessons;
    for (const LessonEntry &l : data.catalog.lessons(kind, bookName)) {
        // With --unit, only lessons of that unit are kept. With neither option, only the lesson
        // named by the second argument is kept. With --all-lessons, every lesson is kept.
        if ((unit && l.unit != *unit) || (!all && !unit && l.lesson != line.argument(1)))
            continue;
        lessons.push_back({l.unit, l.lesson, readLessonItems(data.settings, data.book, kind, l.lesson)});
    }
    // The message is chosen in the order unit, all lessons, single lesson, matching the option
    // that selected the lessons.
    if (lessons.empty())
        throw CommandFailed{unit  ? QStringLiteral("no such unit: ") + *unit
                            : all ? QStringLiteral("no lessons in book: ") + bookName
                                  : QStringLiteral("no such lesson: ") + line.argument(1)};
    // The output path is made absolute, so the printed location does not depend on the working
    // directory.
    const QString target = QFileInfo(outFile).absoluteFilePath();
    const AnkiExportResult r = writeApkg(target, kind, bookName, lessons);
    out << "exported " << r.notes << " notes, " << r.cards << " cards, " << r.mediaFiles << " recordings from "
        << lessons.size() << " lessons to " << QDir::toNativeSeparators(target) << '\n';
    return 0;
}

} // namespace

QList<Command> ankiCommands()
{
    const QString fieldHelp = QStringLiteral(" (a field name or its number from 1; guessed when not given)");
    // Builds the table that run dispatches from. The same field-help suffix is attached only to
    // --korean.
    return {
        {.name = QStringLiteral("anki-fields"),
         .synopsis = QStringLiteral("anki-fields FILE.apkg|FILE.colpkg"),
         .summary = QStringLiteral("Lists the note types of an Anki package with their fields and note counts."),
         .run = [](const CommandLine &line, QTextStream &out, QTextStream &) { return fields(line, out); }},
        {.name = QStringLiteral("import"),
         .synopsis = QStringLiteral(
             "import --words|--sentences FILE.apkg|FILE.colpkg [--note-type NAME|N] [--unit UNIT [--group GROUP]]\n"
             "[--korean FIELD] [--meaning FIELD] [--pos FIELD] [--sound FIELD|none] [--group-size N]\n"
             "(FIELD: a field name or its number from 1; unmapped fields are guessed;\n"
             " without --unit each note goes to the unit named after the last part of its deck)"),
         .summary = QStringLiteral("Imports the notes of an Anki package, with their recordings and review "
                                   "history, into the learner's library."),
         .options = kindOptions()
             + QList<QCommandLineOption>{
                 valueOption(QStringLiteral("note-type"), QStringLiteral("NAME|N"),
                             QStringLiteral("the note type (default the one with the most notes)")),
                 valueOption(QStringLiteral("unit"), QStringLiteral("UNIT"),
                             QStringLiteral("the unit every note goes to (made when missing)")),
                 valueOption(QStringLiteral("group"), QStringLiteral("GROUP"),
                             QStringLiteral("an existing group of UNIT to fill first")),
                 valueOption(QStringLiteral("korean"), QStringLiteral("FIELD"), QStringLiteral("the Korean field") + fieldHelp),
                 valueOption(QStringLiteral("meaning"), QStringLiteral("FIELD"), QStringLiteral("the meaning field")),
                 valueOption(QStringLiteral("pos"), QStringLiteral("FIELD"),
                             QStringLiteral("the part-of-speech field (words only)")),
                 valueOption(QStringLiteral("sound"), QStringLiteral("FIELD|none"),
                             QStringLiteral("the recording field, or none for no recordings")),
                 valueOption(QStringLiteral("group-size"), QStringLiteral("N"),
                             QStringLiteral("items per new group (default 15)"))},
         .run = [](const CommandLine &line, QTextStream &out, QTextStream &) { return importPackage(line, out); },
         .claims = [](const QStringList &arguments) { return std::any_of(arguments.begin(), arguments.end(), isPackage); }},
        {.name = QStringLiteral("export-anki"),
         .synopsis = QStringLiteral(
             "export-anki --words|--sentences BOOK (LESSON | --unit UNIT | --all-lessons) --out FILE.apkg"),
         .summary = QStringLiteral("Writes a lesson, a unit or a whole book as an Anki package, recordings included."),
         .options = kindOptions()
             + QList<QCommandLineOption>{
                 valueOption(QStringLiteral("unit"), QStringLiteral("UNIT"), QStringLiteral("every lesson of one unit")),
                 QCommandLineOption(QStringLiteral("all-lessons"), QStringLiteral("every lesson of BOOK")),
                 valueOption(QStringLiteral("out"), QStringLiteral("FILE.apkg"), QStringLiteral("the package to write"))},
         .run = [](const CommandLine &line, QTextStream &out, QTextStream &) { return exportPackage(line, out); }},
    };
}

} // namespace vezi::cli

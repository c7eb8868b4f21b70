#include "AnkiCommands.h"
#include "CliOptions.h"

#include "anki/AnkiCollection.h"
#include "anki/AnkiExport.h"
#include "anki/AnkiImport.h"
#include "anki/AnkiPackage.h"
#include "core/Paths.h"
#include "lessondata/LessonData.h"
#include "lessondata/Secrets.h"
#include "lessondata/UserFolder.h"
#include "lessondata/db/Database.h"
#include "userlib/UserLibrary.h"

#include <QDir>
#include <QFileInfo>
#include <optional>

namespace vezi::cli {

namespace {

using namespace vezi::anki;

using Usage = UsageError;

ItemKind kindOf(QStringList &args)
{
    const bool words = takeFlag(args, QStringLiteral("--words"));
    const bool sentences = takeFlag(args, QStringLiteral("--sentences"));
    if (words == sentences)
        throw Usage{QStringLiteral("give exactly one of --words and --sentences")};
    return words ? ItemKind::Word : ItemKind::Sentence;
}

void noUnknownOptions(const QStringList &args)
{
    for (const QString &a : args)
        if (a.startsWith(QStringLiteral("--")))
            throw Usage{QStringLiteral("unknown option: ") + a};
}

bool isPackage(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == u"apkg" || suffix == u"colpkg";
}

QString flat(QString s)
{
    return s.replace(u'\t', u' ').replace(u'\n', u' ').replace(u'\r', u' ');
}

// A field given by its name (without case) or its number from 1.
int fieldIndex(const NoteType &type, const QString &given, const QString &what)
{
    for (int i = 0; i < type.fields.size(); ++i)
        if (type.fields[i].compare(given, Qt::CaseInsensitive) == 0)
            return i;
    bool ok = false;
    const int n = given.toInt(&ok);
    if (ok && n >= 1 && n <= type.fields.size())
        return n - 1;
    throw Usage{what + QStringLiteral(": no field ") + given + QStringLiteral(" in note type ") + type.name};
}

const NoteType &chooseNoteType(const Collection &col, const std::optional<QString> &given)
{
    if (given) {
        for (const NoteType &t : col.noteTypes)
            if (t.name.compare(*given, Qt::CaseInsensitive) == 0)
                return t;
        bool ok = false;
        const int n = given->toInt(&ok);
        if (ok && n >= 1 && n <= int(col.noteTypes.size()))
            return col.noteTypes[size_t(n - 1)];
        throw Usage{QStringLiteral("--note-type: no note type ") + *given};
    }
    // The note type with the most notes that is not a cloze type.
    const NoteType *best = nullptr;
    for (const NoteType &t : col.noteTypes)
        if (!t.cloze && (!best || t.noteCount > best->noteCount))
            best = &t;
    if (!best || best->noteCount == 0)
        throw AnkiError(QStringLiteral("Anki卡组中没有笔记，没有可导入的内容。"));
    return *best;
}

struct Opened
{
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

int fields(QStringList args, QTextStream &out)
{
    noUnknownOptions(args);
    if (args.size() != 1)
        throw Usage{QStringLiteral("anki-fields needs exactly one FILE")};
    const Opened o = openPackage(args[0]);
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

struct UserData
{
    Database db{QString::fromLatin1(DataFiles::UserData), nullptr, Database::Registration::Private};
    UserData()
    {
        QString error;
        if (!UserFolder::prepare(&error))
            throw DbError(error);
        db.setFileName(Paths::resolve(QString::fromLatin1(DataFiles::UserFile)));
        db.setPassword(Secrets::databasePassword());
    }
};

int importPackage(QStringList args, QTextStream &out)
{
    const ItemKind kind = kindOf(args);
    const auto unit = takeOption(args, QStringLiteral("--unit"));
    const auto group = takeOption(args, QStringLiteral("--group"));
    const auto noteType = takeOption(args, QStringLiteral("--note-type"));
    const auto korean = takeOption(args, QStringLiteral("--korean"));
    const auto meaning = takeOption(args, QStringLiteral("--meaning"));
    const auto pos = takeOption(args, QStringLiteral("--pos"));
    const auto sound = takeOption(args, QStringLiteral("--sound"));
    const auto size = takeOption(args, QStringLiteral("--group-size"));
    noUnknownOptions(args);
    if (args.size() != 1)
        throw Usage{QStringLiteral("import needs exactly one FILE")};
    if (pos && kind != ItemKind::Word)
        throw Usage{QStringLiteral("--pos is for --words only")};
    if (group && (!unit || unit->trimmed().isEmpty()))
        throw Usage{QStringLiteral("--group needs --unit")};
    int groupSize = 15;
    if (size) {
        bool ok = false;
        groupSize = size->toInt(&ok);
        if (!ok || groupSize < 1)
            throw Usage{QStringLiteral("--group-size must be a whole number of at least 1")};
    }

    Opened o = openPackage(args[0]);
    const NoteType &type = chooseNoteType(o.collection, noteType);
    AnkiImportRequest request;
    request.noteType = type.id;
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
    request.unit = unit ? unit->trimmed() : QString();
    request.groupSize = groupSize;

    AnkiImporter importer(*o.package, o.collection);
    AnkiImportReport report;
    const auto items = importer.prepare(request, &report);

    UserData user;
    if (group) {
        UserLibrary library(user.db, kind);
        const QString name = group->trimmed();
        if (library.unitOfGroup(name) == request.unit)
            request.group = name;
        else if (library.unitOfGroup(request.unit + name) == request.unit)
            request.group = request.unit + name;
        else
            throw DbError(QStringLiteral("no group ") + name + QStringLiteral(" in unit ") + request.unit);
    }
    importer.write(user.db, kind, items, request, &report);

    QStringList units;
    for (const ImportItem &item : items)
        if (!units.contains(item.unit))
            units << item.unit;
    out << "imported " << report.written << (kind == ItemKind::Word ? " words" : " sentences") << " of "
        << report.notes << " notes (" << flat(type.name) << ") into " << flat(units.join(QStringLiteral(", ")))
        << " (" << report.unitsCreated << " new units, " << report.groupsCreated << " new groups)\n";
    out << "recordings: " << report.withSound << " (" << report.soundsConverted << " converted to MP3); "
        << "unreadable: " << report.soundsUnreadable << "; missing: " << report.soundsMissing
        << " (the speech engine reads those)\n";
    out << "skipped: " << report.skippedCloze << " cloze, " << report.skippedEmpty << " without Korean; "
        << "pictures left out: " << report.withImages << "; with a review state: " << report.scheduled
        << " (history taken into the schedule: " << report.historiesReplayed << ")\n";
    return 0;
}

int exportPackage(QStringList args, QTextStream &out)
{
    const ItemKind kind = kindOf(args);
    const auto outFile = takeOption(args, QStringLiteral("--out"));
    const auto unit = takeOption(args, QStringLiteral("--unit"));
    const bool all = takeFlag(args, QStringLiteral("--all-lessons"));
    noUnknownOptions(args);
    if (!outFile)
        throw Usage{QStringLiteral("export-anki needs --out FILE.apkg")};
    if (int(all) + int(bool(unit)) > 1)
        throw Usage{QStringLiteral("give at most one of --all-lessons and --unit")};
    if (args.size() != ((all || unit) ? 1 : 2))
        throw Usage{(all || unit) ? QStringLiteral("export-anki needs BOOK") : QStringLiteral("export-anki needs BOOK and LESSON")};
    const QString bookName = args[0];

    QString error;
    if (!UserFolder::prepare(&error))
        throw DbError(error);
    Database menu(QStringLiteral("CliAnkiMenu"), nullptr, Database::Registration::Private);
    menu.setFileName(Paths::resolve(QString::fromLatin1(DataFiles::MenuFile)));
    menu.setPassword(Secrets::databasePassword());
    Database user(QStringLiteral("CliAnkiUser"), nullptr, Database::Registration::Private);
    user.setFileName(Paths::resolve(QString::fromLatin1(DataFiles::UserFile)));
    user.setPassword(Secrets::databasePassword());
    LessonCatalog catalog(menu, user);
    const QString fileName = catalog.fileNameOf(kind, bookName);
    if (fileName.isEmpty())
        throw DbError(QStringLiteral("no such book: ") + bookName);
    const QString path = isUserBook(kind, bookName) ? user.filePath() : Paths::resolve(QStringLiteral("data/") + fileName);
    if (!QFileInfo(path).isFile())
        throw DbError(QStringLiteral("book file missing: ") + path);
    Database book(QStringLiteral("CliAnkiBook"), nullptr, Database::Registration::Private);
    book.setFileName(path);
    book.setPassword(Secrets::databasePassword());

    std::vector<ExportLesson> lessons;
    for (const LessonEntry &l : catalog.lessons(kind, bookName)) {
        if ((unit && l.unit != *unit) || (!all && !unit && l.lesson != args[1]))
            continue;
        lessons.push_back({l.unit, l.lesson, readLessonItems(book, kind, l.lesson)});
    }
    if (lessons.empty())
        throw DbError(unit ? QStringLiteral("no such unit: ") + *unit
                           : all ? QStringLiteral("no lessons in book: ") + bookName
                                 : QStringLiteral("no such lesson: ") + args[1]);
    const QString target = QFileInfo(*outFile).absoluteFilePath();
    const AnkiExportResult r = writeApkg(target, kind, bookName, lessons);
    out << "exported " << r.notes << " notes, " << r.cards << " cards, " << r.mediaFiles << " recordings from "
        << lessons.size() << " lessons to " << QDir::toNativeSeparators(target) << '\n';
    return 0;
}

} // namespace

bool isAnkiCommand(const QString &command, const QStringList &args)
{
    if (command == u"anki-fields" || command == u"export-anki")
        return true;
    if (command != u"import")
        return false;
    for (const QString &a : args)
        if (!a.startsWith(QStringLiteral("--")) && isPackage(a))
            return true;
    return false;
}

QString ankiUsage()
{
    return QStringLiteral(
        "  anki-fields FILE.apkg|FILE.colpkg\n"
        "  import --words|--sentences FILE.apkg|FILE.colpkg [--note-type NAME|N] [--unit UNIT [--group GROUP]]\n"
        "         [--korean FIELD] [--meaning FIELD] [--pos FIELD] [--sound FIELD|none] [--group-size N]\n"
        "         (FIELD: a field name or its number from 1; unmapped fields are guessed;\n"
        "          without --unit each note goes to the unit named after the last part of its deck)\n"
        "  export-anki --words|--sentences BOOK (LESSON | --unit UNIT | --all-lessons) --out FILE.apkg\n");
}

int runAnkiCommand(const QString &command, QStringList args, QTextStream &out, QTextStream &err)
{
    try {
        if (command == u"anki-fields")
            return fields(args, out);
        if (command == u"export-anki")
            return exportPackage(args, out);
        return importPackage(args, out);
    } catch (const Usage &e) {
        err << "vezi-cli: " << e.text << '\n' << ankiUsage();
        return 2;
    } catch (const AnkiError &e) {
        err << "vezi-cli: " << e.message() << '\n';
        return 1;
    } catch (const DbError &e) {
        err << "vezi-cli: " << e.message() << '\n';
        return 1;
    }
}

} // namespace vezi::cli

/*
 * Implements the commands that list the bundled books, lessons and items, encipher or decipher a
 * field, and build or check data, and registers them in dataCommands. Listing commands read the
 * catalog through CatalogData and write one tab-separated record per line. Build commands pass
 * their options to the tools classes along with a log callback and this program's own path, so
 * that speech is produced by runs of the hidden speak-batch command. Every command returns 0 or
 * throws: UsageError for a bad command line, CommandFailed when the work fails.
 */
#include "DataCommands.h"

#include "LearnerData.h"
#include "core/Paths.h"
#include "data/Cipher.h"
#include "data/LessonData.h"
#include "data/Secrets.h"
#include "data/db/Database.h"
#include "BookInstaller.h"
#include "ContentLinter.h"
#include "DataBuilder.h"
#include "SpeechSynth.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace vezi::cli {

namespace {

// Tabs and line breaks would split a record or shift its columns, so each becomes a space: "a\tb"
// gives "a b".
QString sanitize(QString field)
{
    field.replace(u'\t', u' ').replace(u'\n', u' ').replace(u'\r', u' ');
    return field;
}

int books(const CommandLine &line, QTextStream &out)
{
    // The kind is read before the argument count, so a missing --words/--sentences is reported
    // first.
    const ItemKind kind = line.kind();
    line.expectArguments(0, QStringLiteral("books takes no argument"));
    CatalogData data;
    for (const BookEntry &b : data.catalog.books(kind))
        out << sanitize(b.book) << '\t' << sanitize(b.fileName) << '\n';
    return 0;
}

int lessons(const CommandLine &line, QTextStream &out)
{
    const ItemKind kind = line.kind();
    line.expectArguments(1, QStringLiteral("lessons needs BOOK"));
    const QString &bookName = line.argument(0);
    CatalogData data;
    data.bookFile(kind, bookName); // an unknown book fails rather than listing nothing
    for (const LessonEntry &l : data.catalog.lessons(kind, bookName))
        out << sanitize(l.unit) << '\t' << sanitize(l.lesson) << '\n';
    return 0;
}

int items(const CommandLine &line, QTextStream &out)
{
    const ItemKind kind = line.kind();
    line.expectArguments(2, QStringLiteral("items needs BOOK and LESSON"));
    const QString &bookName = line.argument(0);
    const QString &lesson = line.argument(1);
    CatalogData data;
    Database book(QStringLiteral("CliBook"));
    // The book's data file is looked up in the catalog and resolved under "data/".
    openBook(data.settings, book, Paths::resolve(QStringLiteral("data/") + data.bookFile(kind, bookName)));
    const auto list = readLessonItems(data.settings, book, kind, lesson);
    // An empty lesson is a failure with exit code 1 rather than empty output.
    if (list.empty())
        throw CommandFailed{QStringLiteral("no items in lesson: ") + lesson};
    for (const LessonItem &item : list) {
        out << sanitize(item.text) << '\t';
        // Word records have six fields and sentence records four; the last two are the size() of
        // each recording, not its contents.
        if (kind == ItemKind::Word)
            out << sanitize(item.romanisation) << '\t' << sanitize(item.partOfSpeech) << '\t';
        out << sanitize(item.meaning) << '\t' << item.soundKorean.size() << '\t'
            << item.soundChinese.size() << '\n';
    }
    return 0;
}

int cipher(const CommandLine &line, QTextStream &out)
{
    // Checks run in order: direction, then code page, then key, so the first mistake found is the
    // one reported.
    line.expectArguments(2, QStringLiteral("cipher needs encode or decode and TEXT"));
    const QString &direction = line.argument(0);
    if (direction != u"encode" && direction != u"decode")
        throw UsageError{QStringLiteral("cipher needs encode or decode")};
    const auto page = line.value(QStringLiteral("code-page"));
    // --code-page has no default: an absent value fails the same way as any value other than 949
    // or 936.
    if (!page || (*page != u"949" && *page != u"936"))
        throw UsageError{QStringLiteral("--code-page must be 949 or 936")};
    const auto key = line.value(QStringLiteral("key"));
    const auto keyString = line.value(QStringLiteral("key-string"));
    // Both keys given, or neither, is a usage error.
    if (bool(key) == bool(keyString))
        throw UsageError{QStringLiteral("give exactly one of --key and --key-string")};
    QByteArray fieldKey;
    // A key of one's own is used as its UTF-8 bytes.
    if (keyString)
        fieldKey = keyString->toUtf8();
    else if (*key == u"word" || *key == u"sentence") {
        // The named keys come from Secrets, which reads them from the config file.
        const IniFile settings(Paths::configFile());
        fieldKey = *key == u"word" ? Secrets::wordFieldKey(settings) : Secrets::sentenceFieldKey(settings);
    } else
        throw UsageError{QStringLiteral("--key must be word or sentence")};
    // 949 selects the Korean code page and 936 the Chinese one.
    const auto codePage = *page == u"949" ? Cipher::CodePage::Korean : Cipher::CodePage::Chinese;
    const QString &text = line.argument(1);
    if (direction == u"encode")
        out << Cipher::encipherText(text, codePage, fieldKey) << '\n';
    else
        out << Cipher::decipherText(text, codePage, fieldKey) << '\n';
    return 0;
}

int buildData(const CommandLine &line, QTextStream &out)
{
    line.expectArguments(0, QStringLiteral("build-data takes no argument but its options"));
    const QString why = QStringLiteral("build-data needs --content DIR --out DIR");
    const QString content = line.requiredValue(QStringLiteral("content"), why);
    const QString outDir = line.requiredValue(QStringLiteral("out"), why);
    // With --jobs absent, 0 is passed, a value that cannot be typed because the lowest accepted
    // value is 1.
    const int workers = line.number(QStringLiteral("jobs"), 0, 1);
    tools::DataBuilder builder(content, outDir);
    // Each log line is flushed immediately so that progress shows during a long build.
    builder.setLog([&out](const QString &text) { out << text << '\n'; out.flush(); });
    if (const auto cache = line.value(QStringLiteral("cache")))
        builder.setSpeechCache(*cache);
    // Recordings are spoken by worker copies of this program, one per core.
    builder.setSpeechWorkers(QCoreApplication::applicationFilePath(), workers);
    QString error;
    // buildAll reports its failure through error, which is prefixed with the command name.
    if (!builder.buildAll(&error))
        throw CommandFailed{QStringLiteral("build-data: ") + error};
    return 0;
}

int buildBook(const CommandLine &line, QTextStream &out)
{
    tools::BookInstaller::Request request;
    request.kind = line.kind();
    line.expectArguments(1, QStringLiteral("build-book needs one TSV file"));
    request.tsvPath = line.argument(0);
    request.outDir = line.requiredValue(QStringLiteral("out"), QStringLiteral("build-book needs --out DIR"));
    // An absent --audio or --file is passed on as an empty string.
    request.audioDir = line.value(QStringLiteral("audio")).value_or(QString());
    request.fileName = line.value(QStringLiteral("file")).value_or(QString());
    tools::SpeechSynth synth;
    synth.setWorkerProgram(QCoreApplication::applicationFilePath());
    // The log flushes after each line, as in build-data.
    tools::BookInstaller installer(synth, [&out](const QString &text) { out << text << '\n'; out.flush(); });
    QString error;
    if (!installer.install(request, &error))
        throw CommandFailed{QStringLiteral("build-book: ") + error};
    return 0;
}

int lintContent(const CommandLine &line, QTextStream &out)
{
    line.expectArguments(1, QStringLiteral("lint-content needs DIR"));
    const QString &folder = line.argument(0);
    // A folder without a books.tsv file is a usage error (exit 2) and is not linted.
    if (!QFileInfo(folder + QStringLiteral("/books.tsv")).isFile())
        throw UsageError{QStringLiteral("lint-content needs the folder that holds books.tsv: ") + folder};
    tools::ContentLinter linter(folder);
    const auto problems = linter.run();
    // Every problem is printed on out before the failure is thrown; three problems end with
    // "lint-content: 3 problem(s)".
    for (const auto &p : problems)
        out << p.text() << '\n';
    if (!problems.empty())
        throw CommandFailed{QStringLiteral("lint-content: %1 problem(s)").arg(problems.size())};
    return 0;
}

// A worker of build-data: speaks the recordings listed in a job file.
int speakBatch(const CommandLine &line)
{
    line.expectArguments(2, QStringLiteral("speak-batch needs JOBFILE and OUTDIR"));
    QString error;
    // Writes nothing on out; a failure comes back through error.
    if (!tools::SpeechSynth::runWorker(line.argument(0), line.argument(1), &error))
        throw CommandFailed{QStringLiteral("speak-batch: ") + error};
    return 0;
}

} // namespace

// build-data and build-book set drawsPictures and so need a QGuiApplication; speak-batch is hidden
// from the usage. Each run lambda ignores err, because these commands report failure only by
// throwing.
QList<Command> dataCommands()
{
    return {
        {.name = QStringLiteral("books"),
         .synopsis = QStringLiteral("books --words|--sentences"),
         .summary = QStringLiteral("Lists the books: name <TAB> data file, the learner's own library last."),
         .options = kindOptions(),
         .run = [](const CommandLine &line, QTextStream &out, QTextStream &) { return books(line, out); }},
        {.name = QStringLiteral("lessons"),
         .synopsis = QStringLiteral("lessons --words|--sentences BOOK"),
         .summary = QStringLiteral("Lists the lessons of BOOK: unit <TAB> lesson."),
         .options = kindOptions(),
         .run = [](const CommandLine &line, QTextStream &out, QTextStream &) { return lessons(line, out); }},
        {.name = QStringLiteral("items"),
         .synopsis = QStringLiteral("items --words|--sentences BOOK LESSON"),
         .summary = QStringLiteral("Lists the items of a bundled lesson: Korean, (romanisation, part of speech,) "
                                   "meaning and the sizes of both recordings."),
         .options = kindOptions(),
         .run = [](const CommandLine &line, QTextStream &out, QTextStream &) { return items(line, out); }},
        {.name = QStringLiteral("cipher"),
         .synopsis = QStringLiteral("cipher encode|decode --code-page 949|936 (--key word|sentence | --key-string S) TEXT"),
         .summary = QStringLiteral("Enciphers TEXT as the data files store it, or reads a stored field back."),
         .options = {valueOption(QStringLiteral("code-page"), QStringLiteral("949|936"),
                                 QStringLiteral("949 for Korean fields, 936 for Chinese ones")),
                     valueOption(QStringLiteral("key"), QStringLiteral("word|sentence"),
                                 QStringLiteral("the field key of word books or of sentence books")),
                     valueOption(QStringLiteral("key-string"), QStringLiteral("S"), QStringLiteral("a key of your own"))},
         .run = [](const CommandLine &line, QTextStream &out, QTextStream &) { return cipher(line, out); }},
        {.name = QStringLiteral("build-data"),
         .synopsis = QStringLiteral("build-data --content DIR --out DIR [--cache DIR] [--jobs N]"),
         .summary = QStringLiteral("Builds the shipped data files from the plain-text sources."),
         .options = {valueOption(QStringLiteral("content"), QStringLiteral("DIR"), QStringLiteral("the sources (content/)")),
                     valueOption(QStringLiteral("out"), QStringLiteral("DIR"),
                                 QStringLiteral("where the shipped folder is built")),
                     valueOption(QStringLiteral("cache"), QStringLiteral("DIR"),
                                 QStringLiteral("keeps spoken recordings between builds")),
                     valueOption(QStringLiteral("jobs"), QStringLiteral("N"),
                                 QStringLiteral("speech workers (default: one per core)"))},
         .run = [](const CommandLine &line, QTextStream &out, QTextStream &) { return buildData(line, out); },
         .drawsPictures = true},
        {.name = QStringLiteral("build-book"),
         .synopsis = QStringLiteral("build-book --words|--sentences TSV [--audio DIR] [--file NAME] --out DIR"),
         .summary = QStringLiteral("Adds one book, written as a TSV file, to a shipped folder (or replaces it there)."),
         .options = kindOptions()
             + QList<QCommandLineOption>{
                 valueOption(QStringLiteral("audio"), QStringLiteral("DIR"),
                             QStringLiteral("recordings by line number or by text; the rest are spoken")),
                 valueOption(QStringLiteral("file"), QStringLiteral("NAME"), QStringLiteral("the book's data file name")),
                 valueOption(QStringLiteral("out"), QStringLiteral("DIR"), QStringLiteral("the shipped folder"))},
         .run = [](const CommandLine &line, QTextStream &out, QTextStream &) { return buildBook(line, out); },
         .drawsPictures = true},
        {.name = QStringLiteral("lint-content"),
         .synopsis = QStringLiteral("lint-content DIR"),
         .summary = QStringLiteral("Checks the textbook sources in DIR (the folder of books.tsv): "
                                   "FILE:LINE: problem, exit code 1 when there is any."),
         .run = [](const CommandLine &line, QTextStream &out, QTextStream &) { return lintContent(line, out); }},
        {.name = QStringLiteral("speak-batch"),
         .synopsis = QStringLiteral("speak-batch JOBFILE OUTDIR"),
         .summary = QStringLiteral("Speaks the recordings of a job file (a worker of build-data)."),
         .run = [](const CommandLine &line, QTextStream &, QTextStream &) { return speakBatch(line); },
         .hidden = true},
    };
}

} // namespace vezi::cli

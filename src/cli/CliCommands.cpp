#include "CliCommands.h"
#include "CliOptions.h"
#include "ExportCommands.h"
#include "AnkiCommands.h"
#include "LibraryCommands.h"
#include "SrsCommands.h"
#include "ScoreCommands.h"
#include "TranslateCommands.h"

#include "core/Paths.h"
#include "lessondata/Cipher.h"
#include "lessondata/LessonData.h"
#include "lessondata/Secrets.h"
#include "lessondata/UserFolder.h"
#include "lessondata/db/Database.h"
#include "BookInstaller.h"
#include "ContentLinter.h"
#include "DataBuilder.h"
#include "SpeechSynth.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <optional>

namespace vezi::cli {

namespace {

ItemKind takeKind(QStringList &args)
{
    const bool words = takeFlag(args, QStringLiteral("--words"));
    const bool sentences = takeFlag(args, QStringLiteral("--sentences"));
    if (words == sentences)
        throw UsageError{QStringLiteral("give exactly one of --words and --sentences")};
    return words ? ItemKind::Word : ItemKind::Sentence;
}

void expectArgs(const QStringList &args, int count)
{
    if (args.size() != count)
        throw UsageError{QStringLiteral("wrong number of arguments: ") + args.join(u' ')};
}

// The catalogue and the user library, as the program opens them.
struct OpenData
{
    Database menu{QString::fromLatin1(DataFiles::MenuData)};
    Database user{QString::fromLatin1(DataFiles::UserData)};

    OpenData()
    {
        QString error;
        if (!UserFolder::prepare(&error))
            throw DbError(error);
        menu.setFileName(Paths::resolve(QString::fromLatin1(DataFiles::MenuFile)));
        menu.setPassword(Secrets::databasePassword());
        user.setFileName(Paths::resolve(QString::fromLatin1(DataFiles::UserFile)));
        user.setPassword(Secrets::databasePassword());
    }
};

QString sanitize(QString field)
{
    field.replace(u'\t', u' ').replace(u'\n', u' ').replace(u'\r', u' ');
    return field;
}

int books(QStringList args, QTextStream &out)
{
    const ItemKind kind = takeKind(args);
    expectArgs(args, 0);
    OpenData data;
    LessonCatalog catalog(data.menu, data.user);
    for (const BookEntry &b : catalog.books(kind))
        out << sanitize(b.book) << '\t' << sanitize(b.fileName) << '\n';
    return 0;
}

int lessons(QStringList args, QTextStream &out)
{
    const ItemKind kind = takeKind(args);
    expectArgs(args, 1);
    OpenData data;
    LessonCatalog catalog(data.menu, data.user);
    if (catalog.fileNameOf(kind, args[0]).isEmpty())
        throw DbError(QStringLiteral("no such book: ") + args[0]);
    for (const LessonEntry &l : catalog.lessons(kind, args[0]))
        out << sanitize(l.unit) << '\t' << sanitize(l.lesson) << '\n';
    return 0;
}

int items(QStringList args, QTextStream &out)
{
    const ItemKind kind = takeKind(args);
    expectArgs(args, 2);
    OpenData data;
    LessonCatalog catalog(data.menu, data.user);
    const QString fileName = catalog.fileNameOf(kind, args[0]);
    if (fileName.isEmpty())
        throw DbError(QStringLiteral("no such book: ") + args[0]);
    const QString path = Paths::resolve(QStringLiteral("data/") + fileName);
    if (!QFileInfo(path).isFile())
        throw DbError(QStringLiteral("book file missing: ") + path);
    Database book(QStringLiteral("CliBook"), nullptr, Database::Registration::Private);
    book.setFileName(path);
    book.setPassword(Secrets::databasePassword());
    const auto list = readLessonItems(book, kind, args[1]);
    if (list.empty())
        throw DbError(QStringLiteral("no items in lesson: ") + args[1]);
    for (const LessonItem &item : list) {
        out << sanitize(item.text) << '\t';
        if (kind == ItemKind::Word)
            out << sanitize(item.romanisation) << '\t' << sanitize(item.partOfSpeech) << '\t';
        out << sanitize(item.meaning) << '\t' << item.soundKorean.size() << '\t'
            << item.soundChinese.size() << '\n';
    }
    return 0;
}

int cipher(QStringList args, QTextStream &out)
{
    if (args.isEmpty())
        throw UsageError{QStringLiteral("cipher needs encode or decode")};
    const QString direction = args.takeFirst();
    const auto page = takeOption(args, QStringLiteral("--code-page"));
    const auto key = takeOption(args, QStringLiteral("--key"));
    const auto keyString = takeOption(args, QStringLiteral("--key-string"));
    expectArgs(args, 1);
    if (!page || (*page != u"949" && *page != u"936"))
        throw UsageError{QStringLiteral("--code-page must be 949 or 936")};
    if (bool(key) == bool(keyString))
        throw UsageError{QStringLiteral("give exactly one of --key and --key-string")};
    QByteArray fieldKey;
    if (keyString) {
        fieldKey = keyString->toUtf8();
    } else if (*key == u"word") {
        fieldKey = Secrets::wordFieldKey();
    } else if (*key == u"sentence") {
        fieldKey = Secrets::sentenceFieldKey();
    } else {
        throw UsageError{QStringLiteral("--key must be word or sentence")};
    }
    const auto cp = *page == u"949" ? Cipher::CodePage::Korean : Cipher::CodePage::Chinese;
    if (direction == u"encode")
        out << Cipher::encipherText(args[0], cp, fieldKey) << '\n';
    else if (direction == u"decode")
        out << Cipher::decipherText(args[0], cp, fieldKey) << '\n';
    else
        throw UsageError{QStringLiteral("cipher needs encode or decode")};
    return 0;
}

int buildData(QStringList args, QTextStream &out, QTextStream &err)
{
    const auto content = takeOption(args, QStringLiteral("--content"));
    const auto outDir = takeOption(args, QStringLiteral("--out"));
    const auto cache = takeOption(args, QStringLiteral("--cache"));
    const auto jobs = takeOption(args, QStringLiteral("--jobs"));
    expectArgs(args, 0);
    if (!content || !outDir)
        throw UsageError{QStringLiteral("build-data needs --content DIR --out DIR")};
    int workers = 0;
    if (jobs) {
        bool ok = false;
        workers = jobs->toInt(&ok);
        if (!ok || workers < 1)
            throw UsageError{QStringLiteral("--jobs needs a number from 1 up")};
    }
    tools::DataBuilder builder(*content, *outDir);
    builder.setLog([&out](const QString &line) { out << line << '\n'; out.flush(); });
    if (cache)
        builder.setSpeechCache(*cache);
    // Recordings are spoken by worker copies of this program, one per core.
    builder.setSpeechWorkers(QCoreApplication::applicationFilePath(), workers);
    QString error;
    if (!builder.buildAll(&error)) {
        err << "build-data: " << error << '\n';
        return 1;
    }
    return 0;
}

int buildBook(QStringList args, QTextStream &out, QTextStream &err)
{
    tools::BookInstaller::Request request;
    request.kind = takeKind(args);
    const auto audio = takeOption(args, QStringLiteral("--audio"));
    const auto outDir = takeOption(args, QStringLiteral("--out"));
    const auto file = takeOption(args, QStringLiteral("--file"));
    expectArgs(args, 1);
    if (!outDir)
        throw UsageError{QStringLiteral("build-book needs --out DIR")};
    request.tsvPath = args[0];
    request.audioDir = audio.value_or(QString());
    request.outDir = *outDir;
    request.fileName = file.value_or(QString());
    tools::SpeechSynth synth;
    synth.setWorkerProgram(QCoreApplication::applicationFilePath());
    tools::BookInstaller installer(synth, [&out](const QString &line) { out << line << '\n'; out.flush(); });
    QString error;
    if (!installer.install(request, &error)) {
        err << "build-book: " << error << '\n';
        return 1;
    }
    return 0;
}

int lintContent(QStringList args, QTextStream &out, QTextStream &err)
{
    expectArgs(args, 1);
    if (!QFileInfo(args[0] + QStringLiteral("/books.tsv")).isFile())
        throw UsageError{QStringLiteral("lint-content needs the folder that holds books.tsv: ") + args[0]};
    tools::ContentLinter linter(args[0]);
    const auto problems = linter.run();
    for (const auto &p : problems)
        out << p.text() << '\n';
    if (!problems.empty()) {
        err << "lint-content: " << problems.size() << " problem(s)\n";
        return 1;
    }
    return 0;
}

// A worker of build-data: speaks the recordings listed in a job file.
int speakBatch(QStringList args, QTextStream &err)
{
    expectArgs(args, 2);
    QString error;
    if (!tools::SpeechSynth::runWorker(args[0], args[1], &error)) {
        err << "speak-batch: " << error << '\n';
        return 1;
    }
    return 0;
}

} // namespace

bool needsGui(const QStringList &args)
{
    return !args.isEmpty() && (args[0] == u"build-data" || args[0] == u"build-book");
}

QString usage()
{
    return QStringLiteral(
        "usage: vezi-cli COMMAND ...\n"
        "       vezi-cli --help | --version\n"
        "  books --words|--sentences\n"
        "  lessons --words|--sentences BOOK\n"
        "  items --words|--sentences BOOK LESSON\n"
        "  cipher encode|decode --code-page 949|936 (--key word|sentence | --key-string S) TEXT\n"
        "  build-data --content DIR --out DIR [--cache DIR] [--jobs N]\n"
        "  build-book --words|--sentences TSV [--audio DIR] [--file NAME] --out DIR\n"
        "  lint-content DIR\n")
        + exportUsage() + libraryUsage() + srsUsage() + ankiUsage() + scoreUsage() + translateUsage();
}

int run(const QStringList &argsIn, QTextStream &out, QTextStream &err)
{
    QStringList args = argsIn;
    if (args.isEmpty()) {
        err << usage();
        return 2;
    }
    // "vezi-cli help", "vezi-cli --help" and "vezi-cli COMMAND --help" all
    // print the usage on standard output and succeed.
    if (args[0] == u"help" || args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        out << usage();
        return 0;
    }
    if (args[0] == u"--version" || args[0] == u"-V") {
        out << "vezi-cli " << VEZI_VERSION << '\n';
        return 0;
    }
    const QString command = args.takeFirst();
    try {
        if (command == u"books")
            return books(args, out);
        if (command == u"lessons")
            return lessons(args, out);
        if (command == u"items")
            return items(args, out);
        if (command == u"cipher")
            return cipher(args, out);
        if (command == u"build-data")
            return buildData(args, out, err);
        if (command == u"build-book")
            return buildBook(args, out, err);
        if (command == u"lint-content")
            return lintContent(args, out, err);
        if (command == u"speak-batch")
            return speakBatch(args, err);
        if (command == u"translate")
            return translateCommand(args, out, err);
        if (command == u"export")
            return exportCommand(args, out, err);
        if (isAnkiCommand(command, args))
            return runAnkiCommand(command, args, out, err);
        if (isLibraryCommand(command))
            return runLibraryCommand(command, args, out, err);
        if (isSrsCommand(command))
            return runSrsCommand(command, args, out, err);
        if (isScoreCommand(command))
            return runScoreCommand(args, out, err);
        throw UsageError{QStringLiteral("unknown command: ") + command};
    } catch (const UsageError &e) {
        err << "vezi-cli: " << e.text << '\n' << usage();
        return 2;
    } catch (const DbError &e) {
        err << "vezi-cli: " << e.message() << '\n';
        return 1;
    }
}

} // namespace vezi::cli

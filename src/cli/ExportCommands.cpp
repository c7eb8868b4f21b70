#include "ExportCommands.h"
#include "CliOptions.h"

#include "core/Paths.h"
#include "lessondata/LessonData.h"
#include "lessondata/Secrets.h"
#include "lessondata/UserFolder.h"
#include "lessondata/db/Database.h"
#include "sentences/LessonExporter.h"
#include "sentences/LessonTextTable.h"

#include <QDir>
#include <QFileInfo>
#include <optional>

namespace vezi::cli {

namespace {

using ExportUsageError = UsageError;

int number(QStringList &args, const QString &name, int defaultValue, int low, int high)
{
    const auto text = takeOption(args, name);
    if (!text)
        return defaultValue;
    bool ok = false;
    const int value = text->toInt(&ok);
    if (!ok || value < low || value > high)
        throw ExportUsageError{name + QStringLiteral(" must be a number from %1 to %2").arg(low).arg(high)};
    return value;
}

} // namespace

QString exportUsage()
{
    return QStringLiteral(
        "  export --words|--sentences BOOK (LESSON | --all-lessons) --out DIR [--korean N] [--chinese N]\n"
        "         [--interval 1..5] [--order korean-first|chinese-first] [--no-chinese] [--no-lrc]\n"
        "         [--lrc-encoding utf8|ansi] [--shuffle]\n");
}

int exportCommand(QStringList args, QTextStream &out, QTextStream &err)
{
    ExportOptions options;
    bool shuffle = false;
    bool allLessons = false;
    try {
        const bool words = takeFlag(args, QStringLiteral("--words"));
        const bool sentences = takeFlag(args, QStringLiteral("--sentences"));
        if (words == sentences)
            throw ExportUsageError{QStringLiteral("give exactly one of --words and --sentences")};
        options.kind = words ? ItemKind::Word : ItemKind::Sentence;
        const auto outDir = takeOption(args, QStringLiteral("--out"));
        if (!outDir)
            throw ExportUsageError{QStringLiteral("export needs --out DIR")};
        options.outDir = QFileInfo(*outDir).absoluteFilePath();
        options.koreanCount = number(args, QStringLiteral("--korean"), 1, 1, 99);
        options.chineseCount = number(args, QStringLiteral("--chinese"), 1, 1, 99);
        options.interval = number(args, QStringLiteral("--interval"), 2, 1, 5);
        if (const auto order = takeOption(args, QStringLiteral("--order"))) {
            if (*order == u"korean-first")
                options.order = VoiceOut::KoreanFirst;
            else if (*order == u"chinese-first")
                options.order = VoiceOut::ChineseFirst;
            else
                throw ExportUsageError{QStringLiteral("--order must be korean-first or chinese-first")};
        }
        if (const auto encoding = takeOption(args, QStringLiteral("--lrc-encoding"))) {
            if (*encoding == u"utf8")
                options.lyricEncoding = LyricBuffer::Encoding::Utf8Bom;
            else if (*encoding == u"ansi")
                options.lyricEncoding = LyricBuffer::Encoding::Ansi;
            else
                throw ExportUsageError{QStringLiteral("--lrc-encoding must be utf8 or ansi")};
        }
        options.speakChinese = !takeFlag(args, QStringLiteral("--no-chinese"));
        options.writeLyrics = !takeFlag(args, QStringLiteral("--no-lrc"));
        shuffle = takeFlag(args, QStringLiteral("--shuffle"));
        allLessons = takeFlag(args, QStringLiteral("--all-lessons"));
        for (const QString &a : args)
            if (a.startsWith(QStringLiteral("--")))
                throw ExportUsageError{QStringLiteral("unknown option: ") + a};
        if (args.size() != (allLessons ? 1 : 2))
            throw ExportUsageError{allLessons ? QStringLiteral("export --all-lessons needs BOOK")
                                              : QStringLiteral("export needs BOOK and LESSON")};
    } catch (const ExportUsageError &e) {
        err << "vezi-cli: " << e.text << '\n' << "usage:\n" << exportUsage();
        return 2;
    }
    options.book = args[0];

    try {
        QString error;
        if (!UserFolder::prepare(&error))
            throw DbError(error);
        Database menu(QStringLiteral("CliExportMenu"), nullptr, Database::Registration::Private);
        menu.setFileName(Paths::resolve(QString::fromLatin1(DataFiles::MenuFile)));
        menu.setPassword(Secrets::databasePassword());
        Database user(QStringLiteral("CliExportUser"), nullptr, Database::Registration::Private);
        user.setFileName(Paths::resolve(QString::fromLatin1(DataFiles::UserFile)));
        user.setPassword(Secrets::databasePassword());
        LessonCatalog catalog(menu, user);
        const QString fileName = catalog.fileNameOf(options.kind, options.book);
        if (fileName.isEmpty())
            throw DbError(QStringLiteral("no such book: ") + options.book);
        const bool userBook = isUserBook(options.kind, options.book);
        const QString path = userBook ? user.filePath() : Paths::resolve(QStringLiteral("data/") + fileName);
        if (!QFileInfo(path).isFile())
            throw DbError(QStringLiteral("book file missing: ") + path);
        Database book(QStringLiteral("CliExportBook"), nullptr, Database::Registration::Private);
        book.setFileName(path);
        book.setPassword(Secrets::databasePassword());

        QStringList lessons;
        if (allLessons) {
            for (const LessonEntry &l : catalog.lessons(options.kind, options.book))
                lessons << l.lesson;
        } else {
            lessons << args[1];
        }
        int failures = 0;
        for (const QString &lesson : lessons) {
            const auto stored = readLessonItems(book, options.kind, lesson);
            if (stored.empty()) {
                err << "vezi-cli: no items in lesson: " << lesson << '\n';
                ++failures;
                continue;
            }
            std::vector<LessonItem> items;
            for (int row : LessonTextTable::rowOrder(int(stored.size()), shuffle, *QRandomGenerator::global()))
                items.push_back(stored[size_t(row)]);
            options.lesson = lesson;
            const ExportOutcome r = exportLesson(items, options);
            if (!r.ok) {
                err << "vezi-cli: " << lesson << ": " << r.error << '\n';
                ++failures;
                continue;
            }
            out << lesson << '\t' << r.itemsDone << '\t' << VoiceOut::clockText(r.durationMs) << '\t'
                << QDir::toNativeSeparators(r.mp3) << '\n';
            out.flush();
        }
        return failures == 0 ? 0 : 1;
    } catch (const DbError &e) {
        err << "vezi-cli: " << e.message() << '\n';
        return 1;
    }
}

} // namespace vezi::cli

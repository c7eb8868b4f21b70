/*
 * Implements "export", which renders one lesson, or every lesson of a book, through exportLesson.
 * exportLessons builds a single ExportOptions from the command line and checks every option and
 * the argument count before it opens the book. For each lesson it reads the stored items, copies
 * them in the order LessonTextTable::rowOrder gives and exports them. A lesson that fails is
 * written on err and the rest carry on; each success prints one tab-separated line.
 */
#include "ExportCommands.h"

#include "LearnerData.h"
#include "core/IniFile.h"
#include "core/Paths.h"
#include "core/MakerInfo.h"
#include "data/LessonData.h"
#include "media/export/LessonExporter.h"
#include "media/export/LessonTextTable.h"

#include <QDir>
#include <QFileInfo>

namespace vezi::cli {

namespace {

int exportLessons(const CommandLine &line, QTextStream &out, QTextStream &err)
{
    ExportOptions options;
    options.kind = line.kind();
    // A relative --out is resolved against the current directory here, once, before any export
    // runs.
    options.outDir = QFileInfo(line.requiredValue(QStringLiteral("out"), QStringLiteral("export needs --out DIR")))
                         .absoluteFilePath();
    // Repeat counts are 1 to 99 with default 1, and the pause is 1 to 5 with default 2;
    // "--interval 0" is a usage error.
    options.koreanCount = line.number(QStringLiteral("korean"), 1, 1, 99);
    options.chineseCount = line.number(QStringLiteral("chinese"), 1, 1, 99);
    options.interval = line.number(QStringLiteral("interval"), 2, 1, 5);
    // Without --order, options.order keeps whatever ExportOptions sets.
    if (const auto order = line.value(QStringLiteral("order"))) {
        if (*order == u"korean-first")
            options.order = VoiceOut::KoreanFirst;
        else if (*order == u"chinese-first")
            options.order = VoiceOut::ChineseFirst;
        else
            throw UsageError{QStringLiteral("--order must be korean-first or chinese-first")};
    }
    if (const auto encoding = line.value(QStringLiteral("lrc-encoding"))) {
        if (*encoding == u"utf8")
            options.lyricEncoding = LyricBuffer::Encoding::Utf8Bom;
        else if (*encoding == u"ansi")
            options.lyricEncoding = LyricBuffer::Encoding::Ansi;
        else
            throw UsageError{QStringLiteral("--lrc-encoding must be utf8 or ansi")};
    }
    // Both settings are on unless turned off by their "--no-" flag.
    options.speakChinese = !line.flag(QStringLiteral("no-chinese"));
    options.writeLyrics = !line.flag(QStringLiteral("no-lrc"));
    options.webSite = MakerInfo::webSite(IniFile(Paths::configFile()));
    const bool shuffle = line.flag(QStringLiteral("shuffle"));
    const bool allLessons = line.flag(QStringLiteral("all-lessons"));
    // --all-lessons takes BOOK alone; "export --words B L --all-lessons" fails because it has two
    // arguments.
    if (allLessons)
        line.expectArguments(1, QStringLiteral("export --all-lessons needs BOOK"));
    else
        line.expectArguments(2, QStringLiteral("export needs BOOK and LESSON"));
    options.book = line.argument(0);

    // The book is opened only after every usage check has passed.
    BookData data(options.kind, options.book);
    QStringList lessons;
    if (allLessons) {
        // Lessons are exported in catalog order.
        for (const LessonEntry &l : data.catalog.lessons(options.kind, options.book))
            lessons << l.lesson;
    } else {
        lessons << line.argument(1);
    }
    // A lesson that fails is reported and the others are still exported.
    int failures = 0;
    for (const QString &lesson : lessons) {
        const auto stored = readLessonItems(data.settings, data.book, options.kind, lesson);
        // An empty lesson counts as a failure, but the loop goes on to the next lesson.
        if (stored.empty()) {
            err << "vezi-cli: no items in lesson: " << lesson << '\n';
            ++failures;
            continue;
        }
        std::vector<LessonItem> items;
        // rowOrder is given the item count, the shuffle flag and the global generator; each row it
        // returns is an index into stored.
        for (int row : LessonTextTable::rowOrder(int(stored.size()), shuffle, *QRandomGenerator::global()))
            items.push_back(stored[size_t(row)]);
        // options is shared by every lesson, so only its lesson field changes on each pass.
        options.lesson = lesson;
        const ExportOutcome r = exportLesson(items, options);
        if (!r.ok) {
            err << "vezi-cli: " << lesson << ": " << r.error << '\n';
            ++failures;
            continue;
        }
        // The record is lesson, items done, length as clock text, and the MP3 path with native
        // separators.
        out << lesson << '\t' << r.itemsDone << '\t' << VoiceOut::clockText(r.durationMs) << '\t'
            << QDir::toNativeSeparators(r.mp3) << '\n';
        out.flush();
    }
    // If one of ten lessons fails, the other nine are still written but the exit code is 1.
    return failures == 0 ? 0 : 1;
}

} // namespace

// exportLessons already has the run signature and is used directly; it is the only command in this
// document that writes on err.
QList<Command> exportCommands()
{
    return {
        {.name = QStringLiteral("export"),
         .synopsis = QStringLiteral(
             "export --words|--sentences BOOK (LESSON | --all-lessons) --out DIR [--korean N] [--chinese N]\n"
             "[--interval 1..5] [--order korean-first|chinese-first] [--no-chinese] [--no-lrc]\n"
             "[--lrc-encoding utf8|ansi] [--shuffle]"),
         .summary = QStringLiteral("Renders a lesson (or every lesson of a book) into an MP3 file and a lyric file; "
                                   "prints lesson <TAB> items <TAB> length <TAB> MP3 file for each."),
         .options = kindOptions()
             + QList<QCommandLineOption>{
                 QCommandLineOption(QStringLiteral("all-lessons"), QStringLiteral("every lesson of BOOK, one file each")),
                 valueOption(QStringLiteral("out"), QStringLiteral("DIR"), QStringLiteral("where the files are written")),
                 valueOption(QStringLiteral("korean"), QStringLiteral("N"),
                             QStringLiteral("times each Korean recording is played, 1 to 99 (default 1)")),
                 valueOption(QStringLiteral("chinese"), QStringLiteral("N"),
                             QStringLiteral("times each Chinese recording is played, 1 to 99 (default 1)")),
                 valueOption(QStringLiteral("interval"), QStringLiteral("1..5"),
                             QStringLiteral("the pause between recordings, 1 (shortest) to 5 (default 2)")),
                 valueOption(QStringLiteral("order"), QStringLiteral("korean-first|chinese-first"),
                             QStringLiteral("which language comes first (default korean-first)")),
                 QCommandLineOption(QStringLiteral("no-chinese"), QStringLiteral("leaves the Chinese recordings out")),
                 QCommandLineOption(QStringLiteral("no-lrc"), QStringLiteral("writes no lyric file")),
                 valueOption(QStringLiteral("lrc-encoding"), QStringLiteral("utf8|ansi"),
                             QStringLiteral("the lyric file's encoding (default utf8)")),
                 QCommandLineOption(QStringLiteral("shuffle"), QStringLiteral("the items in a random order"))},
         .run = exportLessons},
    };
}

} // namespace vezi::cli

/*
 * Provides the hanja command. It opens the shipped hanja lookup and asks HanjaChoice for the
 * readings of one Korean word, narrowed by a Chinese meaning when --meaning is given. It prints
 * each reading as the hanja and its simplified form, separated by a tab. A missing lookup, no
 * matching reading or no reading at all ends the command with CommandFailed instead of empty
 * output.
 */
#include "HanjaCommands.h"

#include "data/hanja/HanjaChoice.h"
#include "data/hanja/HanjaDictionary.h"

namespace vezi::cli {

namespace {

int hanja(const CommandLine &line, QTextStream &out)
{
    line.expectArguments(1, QStringLiteral("hanja needs one Korean word"));
    const QString &word = line.argument(0);
    // The lookup is opened for each run; a null pointer ends the command, and the message names
    // the lookup's relative path.
    const std::unique_ptr<HanjaLookupFile> lookup = HanjaLookupFile::openShipped();
    if (!lookup)
        throw CommandFailed{QStringLiteral("hanja: the hanja lookup %1 is missing (it is made by build-data)")
                                .arg(QString::fromLatin1(HanjaLookupFile::RelativePath))};
    std::vector<HanjaReading> readings;
    if (const auto meaning = line.value(QStringLiteral("meaning"))) {
        // Exactly what the program shows: nothing when it shows nothing.
        const HanjaChoice::Matches matches = HanjaChoice::matching(*lookup, word, *meaning);
        // With a meaning, the result counts only when matches.chosen is set; otherwise the command
        // fails rather than printing anything.
        if (!matches.chosen)
            throw CommandFailed{QStringLiteral("hanja: no reading of %1 matches %2").arg(word, *meaning)};
        readings = matches.readings;
    } else {
        readings = HanjaChoice::readings(*lookup, word);
        if (readings.empty())
            throw CommandFailed{QStringLiteral("hanja: %1 has no hanja reading").arg(word)};
    }
    // One line per reading, in the order HanjaChoice returns them, so with --meaning the first
    // line is the reading the program shows first.
    for (const HanjaReading &r : readings)
        out << r.hanja << '\t' << r.simplified << '\n';
    return 0;
}

} // namespace

// The lambda ignores the third stream, since hanja reports its failures by throwing.
QList<Command> hanjaCommands()
{
    return {
        {.name = QStringLiteral("hanja"),
         .synopsis = QStringLiteral("hanja KOREAN [--meaning GLOSS]"),
         .summary = QStringLiteral("Lists the hanja readings of a Korean word, HANJA <TAB> SIMPLIFIED; with --meaning "
                                   "only those that match the Chinese meaning, the one the program shows first "
                                   "(exit code 1 when it shows none)."),
         .options = {valueOption(QStringLiteral("meaning"), QStringLiteral("GLOSS"),
                                 QStringLiteral("the word's Chinese meaning"))},
         .run = [](const CommandLine &line, QTextStream &out, QTextStream &) { return hanja(line, out); }},
    };
}

} // namespace vezi::cli

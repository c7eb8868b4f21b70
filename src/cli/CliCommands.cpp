/*
 * Front end of vezi-cli. It merges every command table into one list, resolves the first
 * positional word to a command, and runs it, turning each known exception type into a message on
 * err and an exit code. A name can belong to a single command, to several commands that share it
 * (one is chosen by its claims test), or to a group whose names have a second word chosen as a
 * subcommand. Help and usage text are assembled from the commands' synopses, summaries and
 * options. Help, version and a command's own result return directly; usage errors give 2 plus the
 * relevant usage; other caught failures give 1.
 */
#include "CliCommands.h"
#include "AnkiCommands.h"
#include "CommandLine.h"
#include "DataCommands.h"
#include "ExportCommands.h"
#include "HanjaCommands.h"
#include "LibraryCommands.h"
#include "ScoreCommands.h"
#include "SrsCommands.h"
#include "TranslateCommands.h"

#include "media/anki/AnkiPackage.h"
#include "data/db/DbError.h"
#include "data/library/Spreadsheet.h"

#include <exception>

namespace vezi::cli {

namespace {

// Every command, in the order the usage lists them.
const QList<Command> &allCommands()
{
    // The list is built once, on first use. Its concatenation order is the order commands appear
    // in usage and the order candidates are tried.
    static const QList<Command> commands = dataCommands() + exportCommands() + libraryCommands() + srsCommands()
        + ankiCommands() + scoreCommands() + translateCommands() + hanjaCommands();
    return commands;
}

using CommandList = QList<const Command *>;

QString firstWord(const QString &name)
{
    // Takes the text before the first space: "srs due" gives "srs", and "import" stays "import".
    return name.section(u' ', 0, 0);
}

// The commands called by this first word: one command, several that share
// the name ("import"), or a group ("srs replay", "srs due").
CommandList commandsNamed(const QString &word)
{
    CommandList found;
    for (const Command &c : allCommands())
        if (firstWord(c.name) == word)
            found << &c;
    return found;
}

bool isGroup(const CommandList &commands)
{
    // A group is detected from the first command alone, so every command sharing a group's first
    // word is expected to carry a second word too.
    return !commands.isEmpty() && commands.first()->name.contains(u' ');
}

// Synopsis lines, each command's first line after two spaces, the rest of it
// under its words.
QString synopses(const CommandList &commands)
{
    QString text;
    for (const Command *c : commands) {
        const QStringList lines = c->synopsis.split(u'\n');
        // The first synopsis line is indented two spaces and continuation lines nine, so wrapped
        // options sit under the command's words.
        text += QStringLiteral("  ") + lines.first() + u'\n';
        for (qsizetype i = 1; i < lines.size(); ++i)
            text += QStringLiteral("         ") + lines[i] + u'\n';
    }
    return text;
}

QString commandUsage(const CommandList &commands)
{
    return QStringLiteral("usage:\n") + synopses(commands);
}

QString optionName(const QCommandLineOption &option)
{
    QStringList names;
    for (const QString &n : option.names())
        names << optionText(n);
    QString text = names.join(QStringLiteral(", "));
    if (!option.valueName().isEmpty())
        text += u' ' + option.valueName();
    return text;
}

// The usage, what each command does and its options.
QString commandHelp(const CommandList &commands)
{
    QString text = commandUsage(commands);
    for (const Command *c : commands) {
        text += u'\n';
        if (commands.size() > 1)
            text += c->name + QStringLiteral(": ");
        text += c->summary + u'\n';
        QList<QCommandLineOption> options = c->options;
        // The help option is appended to a copy, so every command's help lists it without storing
        // it in the command table.
        options << QCommandLineOption({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("this help"));
        qsizetype width = 0;
        for (const QCommandLineOption &o : options)
            width = qMax(width, optionName(o).size());
        text += QStringLiteral("options:\n");
        for (const QCommandLineOption &o : options)
            text += QStringLiteral("  ") + optionName(o).leftJustified(width + 2) + o.description() + u'\n';
    }
    return text;
}

CommandList visibleCommands()
{
    CommandList visible;
    for (const Command &c : allCommands())
        if (!c.hidden)
            visible << &c;
    return visible;
}

// Which of the commands that share a name these arguments are for.
const Command *chooseCommand(const CommandList &candidates, const QStringList &arguments)
{
    // A command without a claims test is only a fallback; the first of these is remembered.
    const Command *fallback = nullptr;
    for (const Command *c : candidates) {
        if (!c->claims) {
            if (!fallback)
                fallback = c;
            continue;
        }
        // claims receives the arguments as parsed against this command's own options. The first
        // command whose test returns true wins.
        const CommandLine probe(*c, arguments);
        if (c->claims(probe.arguments()))
            return c;
    }
    // If nothing claims the arguments, the first command without a test is used, and failing that
    // the first candidate.
    return fallback ? fallback : candidates.first();
}

} // namespace

bool needsGui(const QStringList &args)
{
    if (args.isEmpty())
        return false;
    // Only the first argument is looked at. If any command sharing that name draws pictures, a
    // display is needed.
    for (const Command *c : commandsNamed(args.first()))
        if (c->drawsPictures)
            return true;
    return false;
}

QString usage()
{
    return QStringLiteral("usage: vezi-cli COMMAND ...\n"
                          "       vezi-cli COMMAND --help\n"
                          "       vezi-cli --help | --version\n")
        + synopses(visibleCommands());
}

int run(const QStringList &args, QTextStream &out, QTextStream &err)
{
    // The usage shown with a mistake: every command until the command is
    // known, then its own.
    CommandList scope;
    try {
        QCommandLineParser top;
        // Single-dash words are read as long options, so "-help" works like "--help".
        top.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        // Options after the command's name are the command's.
        top.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
        const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
        const QCommandLineOption version(QStringList{QStringLiteral("V"), QStringLiteral("version")});
        top.addOptions({help, version});
        // A program name is prepended because the parser takes the first element as the program,
        // not as an argument.
        const bool parsed = top.parse(QStringList{QStringLiteral("vezi-cli")} + args);
        if (top.isSet(help)) {
            out << usage();
            return 0;
        }
        if (top.isSet(version)) {
            out << "vezi-cli " << VEZI_VERSION << '\n';
            return 0;
        }
        if (!parsed) {
            const QStringList unknown = top.unknownOptionNames();
            // An unknown option is reported by its first name. Any other parse error uses the
            // parser's own text.
            throw UsageError{unknown.isEmpty() ? top.errorText()
                                               : QStringLiteral("unknown option: ") + optionText(unknown.first())};
        }
        QStringList rest = top.positionalArguments();
        // No command at all gives the general usage with no error line, and exit code 2.
        if (rest.isEmpty())
            throw UsageError{};
        const QString name = rest.takeFirst();
        if (name == u"help") {
            // "vezi-cli help COMMAND" describes one command.
            const CommandList asked = rest.isEmpty() ? CommandList() : commandsNamed(rest.first());
            out << (asked.isEmpty() ? usage() : commandHelp(asked));
            return 0;
        }
        CommandList candidates = commandsNamed(name);
        if (candidates.isEmpty())
            throw UsageError{QStringLiteral("unknown command: ") + name};
        scope = candidates;
        if (isGroup(candidates)) {
            QStringList subcommands;
            for (const Command *c : candidates)
                subcommands << c->name.section(u' ', 1);
            if (rest.isEmpty())
                throw UsageError{name + QStringLiteral(" needs ") + subcommands.join(QStringLiteral(" or "))};
            // Group help is checked before a subcommand is taken, so "srs --help" describes every
            // command in the group.
            if (rest.first() == u"-h" || rest.first() == u"--help") {
                out << commandHelp(candidates);
                return 0;
            }
            const QString sub = rest.takeFirst();
            const qsizetype i = subcommands.indexOf(sub);
            if (i < 0)
                throw UsageError{QStringLiteral("unknown ") + name + QStringLiteral(" command: ") + sub};
            // subcommands was built in candidate order, so index i picks the matching command.
            candidates = {candidates[i]};
        }
        const Command &command = *chooseCommand(candidates, rest);
        const CommandLine line(command, rest);
        if (line.helpWanted()) {
            out << commandHelp(candidates);
            return 0;
        }
        // The scope narrows to the chosen command only after help has been handled, so later usage
        // errors show just its synopsis.
        scope = {&command};
        line.throwIfMalformed();
        return command.run(line, out, err);
    } catch (const UsageError &e) {
        if (!e.text.isEmpty())
            err << "vezi-cli: " << e.text << '\n';
        err << (scope.isEmpty() ? usage() : commandUsage(scope));
        // Usage errors exit with 2 and show the usage for the current scope.
        return 2;
    } catch (const CommandFailed &e) {
        err << "vezi-cli: " << e.text << '\n';
    } catch (const DbError &e) {
        err << "vezi-cli: " << e.message() << '\n';
    } catch (const SpreadsheetError &e) {
        err << "vezi-cli: " << e.message() << '\n';
    } catch (const anki::AnkiError &e) {
        err << "vezi-cli: " << e.message() << '\n';
    } catch (const std::exception &e) {
        err << "vezi-cli: " << QString::fromUtf8(e.what()) << '\n';
    }
    // Reached only when one of the non-usage handlers caught a failure.
    return 1;
}

} // namespace vezi::cli

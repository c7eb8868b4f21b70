#pragma once

#include "data/LessonData.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <functional>
#include <limits>
#include <optional>

namespace vezi::cli {

// A command line the command cannot use; the text says why.  Answered with
// the command's usage and exit code 2.
struct UsageError
{
    QString text;
};

// A command that could not do its work; the text says why.  Answered with
// "vezi-cli: TEXT" and exit code 1.
struct CommandFailed
{
    QString text;
};

class CommandLine;

// One command of vezi-cli: its name, how it is called and what runs it.
struct Command
{
    // "books"; two words for a command of a group: "srs due".
    QString name;
    // What follows "vezi-cli " in the usage.  A long synopsis goes on over
    // more lines, each given without indentation.
    QString synopsis = {};
    // One sentence for "vezi-cli COMMAND --help".
    QString summary = {};
    QList<QCommandLineOption> options = {};
    // 0 when done, 1 when the command has already written on err what went
    // wrong.  Any other failure is thrown: UsageError, CommandFailed or an
    // error of the libraries.
    std::function<int(const CommandLine &line, QTextStream &out, QTextStream &err)> run = {};
    // For commands that share a name ("import"): whether these positional
    // arguments are meant for this one.  The command without it takes the rest.
    std::function<bool(const QStringList &arguments)> claims = {};
    // Draws pictures with text, which needs a QGuiApplication.
    bool drawsPictures = false;
    // A worker that another command starts; not in the usage.
    bool hidden = false;
};

// An option as it is typed: "--out", "-h".
QString optionText(const QString &name);

// An option that takes a value, such as "--out DIR".
QCommandLineOption valueOption(const QString &name, const QString &valueName, const QString &description);

// --words / --sentences, which most commands take.
QList<QCommandLineOption> kindOptions();

// The arguments of one command (after its name), read with its options.
class CommandLine
{
public:
    CommandLine(const Command &command, const QStringList &arguments);
    CommandLine(const CommandLine &) = delete;
    CommandLine &operator=(const CommandLine &) = delete;

    // "-h" or "--help" came anywhere among the options: that wins over any
    // mistake in the rest.
    bool helpWanted() const { return m_helpWanted; }
    // Throws UsageError for an unknown option, an option without its value,
    // or a value option given twice.
    void throwIfMalformed() const;

    // The arguments that are no option, in order.
    const QStringList &arguments() const { return m_arguments; }
    const QString &argument(qsizetype i) const { return m_arguments.at(i); }
    // Throws UsageError(why) unless there are exactly count arguments.
    void expectArguments(qsizetype count, const QString &why) const;

    bool flag(const QString &name) const;
    std::optional<QString> value(const QString &name) const;
    // The value of an option that must be given; throws UsageError(why) without it.
    QString requiredValue(const QString &name, const QString &why) const;
    // A whole number from low to high, fallback when the option is absent.
    int number(const QString &name, int fallback, int low, int high = std::numeric_limits<int>::max()) const;
    // Exactly one of --words and --sentences.
    ItemKind kind() const;

private:
    QCommandLineParser m_parser;
    QList<QCommandLineOption> m_valueOptions;
    QStringList m_arguments;
    QString m_error;
    bool m_helpWanted = false;
};

} // namespace vezi::cli

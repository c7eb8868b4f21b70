/*
 * Reads one command's arguments with QCommandLineParser, registering -h/--help and then the
 * command's own options. The constructor only records what it finds (a parse error, whether help
 * was asked, the positional arguments) and throws nothing, so a caller can test helpWanted before
 * calling throwIfMalformed. After that, flag, value, requiredValue, number and kind each read one
 * option and throw UsageError for an absent required value or an unusable one.
 */
#include "CommandLine.h"

#include <limits>

namespace vezi::cli {

QString optionText(const QString &name)
{
    // One-letter names get a single dash and others two: "h" gives "-h", "out" gives "--out".
    return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

QCommandLineOption valueOption(const QString &name, const QString &valueName, const QString &description)
{
    // Qt takes the value name after the description; giving one is what makes the option expect a
    // value.
    return QCommandLineOption(name, description, valueName);
}

QList<QCommandLineOption> kindOptions()
{
    return {
        QCommandLineOption(QStringLiteral("words"), QStringLiteral("a book or list of words")),
        QCommandLineOption(QStringLiteral("sentences"), QStringLiteral("a book or list of sentences")),
    };
}

CommandLine::CommandLine(const Command &command, const QStringList &arguments)
{
    // "-out" reads as "--out"; there are no one-letter options to combine.
    m_parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QString());
    m_parser.addOption(help);
    for (const QCommandLineOption &option : command.options) {
        m_parser.addOption(option);
        // Only options that take a value are kept, for the repeat check in throwIfMalformed; a
        // repeated flag is accepted.
        if (!option.valueName().isEmpty())
            m_valueOptions << option;
    }
    // The parser reads the first entry as the program's name.
    if (!m_parser.parse(QStringList{command.name} + arguments)) {
        const QStringList unknown = m_parser.unknownOptionNames();
        // The error is stored rather than thrown so that a help request still wins. An unknown
        // option is named with its dashes ("--outt" gives "unknown option: --outt"); any other
        // failure, such as a missing value, keeps the parser's own text.
        m_error = unknown.isEmpty() ? m_parser.errorText() : QStringLiteral("unknown option: ") + optionText(unknown.first());
    }
    m_helpWanted = m_parser.isSet(help);
    m_arguments = m_parser.positionalArguments();
}

void CommandLine::throwIfMalformed() const
{
    if (!m_error.isEmpty())
        throw UsageError{m_error};
    for (const QCommandLineOption &option : m_valueOptions)
        if (m_parser.values(option).size() > 1)
            throw UsageError{optionText(option.names().constFirst()) + QStringLiteral(" is given more than once")};
}

void CommandLine::expectArguments(qsizetype count, const QString &why) const
{
    if (m_arguments.size() != count)
        throw UsageError{why};
}

bool CommandLine::flag(const QString &name) const
{
    return m_parser.isSet(name);
}

std::optional<QString> CommandLine::value(const QString &name) const
{
    if (!m_parser.isSet(name))
        return std::nullopt;
    return m_parser.value(name);
}

QString CommandLine::requiredValue(const QString &name, const QString &why) const
{
    const auto given = value(name);
    if (!given)
        throw UsageError{why};
    return *given;
}

int CommandLine::number(const QString &name, int fallback, int low, int high) const
{
    const auto text = value(name);
    if (!text)
        return fallback;
    bool ok = false;
    const int n = text->toInt(&ok);
    // toInt fails on text that is no number or does not fit an int. For example, interval with low
    // 1 and high 5 given "7" fails with "--interval must be a number from 1 to 5".
    if (!ok || n < low || n > high) {
        // With no upper bound, the message states only the lower one: "--jobs 0" gives "must be a
        // whole number of at least 1".
        if (high == std::numeric_limits<int>::max())
            throw UsageError{optionText(name) + QStringLiteral(" must be a whole number of at least %1").arg(low)};
        throw UsageError{optionText(name) + QStringLiteral(" must be a number from %1 to %2").arg(low).arg(high)};
    }
    return n;
}

ItemKind CommandLine::kind() const
{
    const bool words = flag(QStringLiteral("words"));
    const bool sentences = flag(QStringLiteral("sentences"));
    // Both flags given, or neither, is a usage error.
    if (words == sentences)
        throw UsageError{QStringLiteral("give exactly one of --words and --sentences")};
    return words ? ItemKind::Word : ItemKind::Sentence;
}

} // namespace vezi::cli

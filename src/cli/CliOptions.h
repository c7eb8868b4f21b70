#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace vezi::cli {

// A command line the command cannot use; the text says why.  Every command
// answers it with its usage and exit code 2.
struct UsageError
{
    QString text;
};

// Takes "--name value" out of args; nullopt when absent.  Throws UsageError
// when the value is missing.
inline std::optional<QString> takeOption(QStringList &args, const QString &name)
{
    const qsizetype i = args.indexOf(name);
    if (i < 0)
        return std::nullopt;
    if (i + 1 >= args.size())
        throw UsageError{name + QStringLiteral(" needs a value")};
    const QString value = args.at(i + 1);
    args.remove(i, 2);
    return value;
}

// Takes every "--name" out of args; whether there was one.
inline bool takeFlag(QStringList &args, const QString &name)
{
    return args.removeAll(name) > 0;
}

} // namespace vezi::cli

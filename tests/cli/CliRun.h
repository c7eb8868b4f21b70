#pragma once

#include "CliCommands.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

namespace vezi::test {

// What one vezi-cli command line answered, run in this process.
struct CliResult
{
    int code = -1;
    QString out;
    QString err;
};

inline CliResult runCli(const QStringList &args)
{
    CliResult r;
    QTextStream outStream(&r.out), errStream(&r.err);
    r.code = cli::run(args, outStream, errStream);
    outStream.flush();
    errStream.flush();
    return r;
}

} // namespace vezi::test

/*
 * Starts the command-line tool. When the command needs fonts it creates a QGuiApplication on the
 * offscreen platform, otherwise a plain QCoreApplication. It then passes the arguments, minus the
 * program name, to run() with UTF-8 stdout and stderr streams and returns run()'s code.
 */
#include "CliCommands.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdio>
#include <memory>

int main(int argc, char *argv[])
{
    // Raw argv is read here only so needsGui can be asked before any application exists; the list
    // is read again from the application once it is made.
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    // The data builder draws pictures with text; fonts need a QGuiApplication,
    // which needs no display on the offscreen platform.
    std::unique_ptr<QCoreApplication> app;
    if (vezi::cli::needsGui(args)) {
        // A platform the user has already set is kept.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(QStringLiteral("vezi"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    out.setEncoding(QStringConverter::Utf8);
    err.setEncoding(QStringConverter::Utf8);
    args = QCoreApplication::arguments();
    args.removeFirst();
    const int rc = vezi::cli::run(args, out, err);
    out.flush();
    err.flush();
    return rc;
}

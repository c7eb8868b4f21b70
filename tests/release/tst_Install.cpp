/*
 * Checks the built and installed programs from the outside, as child processes. Every case goes
 * through run(), which removes display and shipped-folder variables, points VEZI_HOME at the
 * fixture's private folder, and hands back exit code and both outputs. commandLines is
 * table-driven from commandLines_data. installedTreeFindsItsData runs cmake --install into a
 * temporary prefix, checks the installed files, runs the installed CLI and reads the desktop
 * entry. The one TestHome member gives every case the same user folder for the life of the test
 * object.
 */
#include "TestHome.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Result of one child run. A default Run (exit code -1, empty output) is what run() returns on a
// timeout, so a hang fails every exit-code comparison.
struct Run
{
    // -1 means the child timed out and was killed; -2 means it ended abnormally, for example by a
    // crash.
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs a program with an environment that has no display, no shipped-folder
// override and a private user folder.
Run run(const QString &program, const QStringList &args, const QString &home)
{
    // Starts from the caller's environment so PATH and library paths keep working, then takes out
    // the variables that would hand the program a display or another shipped folder.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With VEZI_SHARE gone the program has to find its shipped folder by itself, which the install
    // case depends on.
    env.remove(QStringLiteral("VEZI_SHARE"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // QT_QPA_PLATFORM is removed too, so an inherited platform setting can't hide a need for a
    // display.
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    // The user folder goes to the test's private directory, so a run never writes into the real
    // one.
    env.insert(QStringLiteral("VEZI_HOME"), home);
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    // Each run gets one minute. On a timeout the child is killed and waited for before the default
    // Run is returned, so no process outlives the test.
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return {};
    }
    Run r;
    // An abnormal end is reported as -2 instead of whatever exitCode() holds, so a crash can't
    // pass as 0, 1 or 2.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

} // namespace

class TestInstall : public QObject
{
    Q_OBJECT

    vezi::test::TestHome m_home;

private slots:
    // Each row holds a program, its arguments, the expected exit code, and text that must appear
    // in stdout or stderr. An empty expectation skips that stream's check.
    void commandLines_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("stdoutHas");
        QTest::addColumn<QString>("stderrHas");

        // Program paths come from build-time macros, so the binaries of this build are the ones
        // started.
        const QString gui = QStringLiteral(VEZI_PROGRAM);
        const QString cli = QStringLiteral(VEZI_CLI);
        const QString version = QStringLiteral("5.0");
        QTest::newRow("vezi --version") << gui << QStringList{"--version"} << 0 << version << QString();
        QTest::newRow("vezi --help") << gui << QStringList{"--help"} << 0 << QStringLiteral("--version") << QString();
        // The GUI program ends with 1 on an unknown option and names it on stderr. The CLI rows
        // below use 2 for usage mistakes.
        QTest::newRow("vezi unknown option") << gui << QStringList{"--bogus"} << 1 << QString() << QStringLiteral("bogus");
        QTest::newRow("cli --version") << cli << QStringList{"--version"} << 0 << QStringLiteral("vezi-cli 5.0") << QString();
        QTest::newRow("cli --help") << cli << QStringList{"--help"} << 0 << QStringLiteral("usage: vezi-cli") << QString();
        QTest::newRow("cli help") << cli << QStringList{"help"} << 0 << QStringLiteral("usage: vezi-cli") << QString();
        QTest::newRow("cli command --help") << cli << QStringList{"export", "--help"} << 0 << QStringLiteral("export --words") << QString();
        // With no command the CLI writes its usage to stderr, not stdout, and ends with 2.
        QTest::newRow("cli no command") << cli << QStringList{} << 2 << QString() << QStringLiteral("usage: vezi-cli");
        QTest::newRow("cli unknown command") << cli << QStringList{"bogus"} << 2 << QString() << QStringLiteral("unknown command: bogus");
    }

    // Both programs answer --help and --version without a display, and
    // mistakes end with a message and a failing exit code.
    void commandLines()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, stdoutHas);
        QFETCH(QString, stderrHas);

        // Every row shares the user folder held by m_home.
        const Run r = run(program, args, m_home.path());
        QCOMPARE(r.exitCode, exitCode);
        // On a mismatch the whole captured stream is shown as the failure message.
        if (!stdoutHas.isEmpty())
            QVERIFY2(r.out.contains(stdoutHas), qPrintable(r.out));
        if (!stderrHas.isEmpty())
            QVERIFY2(r.err.contains(stderrHas), qPrintable(r.err));
    }

    // The installed copy finds its shipped folder from its own location.
    void installedTreeFindsItsData()
    {
        // A fresh prefix for each run, removed by QTemporaryDir when it goes out of scope.
        QTemporaryDir prefix;
        QVERIFY(prefix.isValid());
        QProcess install;
        // Installs this build directory into the temporary prefix instead of the configured one,
        // allowing two minutes; on failure cmake's stderr is the message.
        install.start(QStringLiteral(VEZI_CMAKE),
                      {"--install", QStringLiteral(VEZI_BUILD_DIR), "--prefix", prefix.path()});
        QVERIFY(install.waitForFinished(120000));
        QVERIFY2(install.exitCode() == 0, install.readAllStandardError().constData());

        // Both programs, the desktop entry, the icon and the shipped data must each sit at its
        // path under the prefix. The missing path is the failure message.
        for (const char *file : {"bin/vezi", "bin/vezi-cli", "share/applications/vezi.desktop",
                                 "share/icons/hicolor/scalable/apps/vezi.svg", "share/vezi/help", "share/vezi/ok.wav"})
            QVERIFY2(QFileInfo::exists(prefix.filePath(QString::fromLatin1(file))), file);

        // The installed CLI runs without VEZI_SHARE, so listing a bundled lesson shows it found
        // share/vezi from its own location.
        const Run lessons = run(prefix.filePath(QStringLiteral("bin/vezi-cli")),
                                {"lessons", "--words", "vivodu"}, m_home.path());
        QCOMPARE(lessons.exitCode, 0);
        QVERIFY2(lessons.out.contains(QStringLiteral("vivodu(一) 第1课")), qPrintable(lessons.out + lessons.err));

        QFile desktop(prefix.filePath(QStringLiteral("share/applications/vezi.desktop")));
        QVERIFY(desktop.open(QIODevice::ReadOnly));
        const QByteArray entry = desktop.readAll();
        // The entry must open with its group header and name program and icon by bare name. The
        // newlines on both sides keep a longer line such as Exec=vezi-cli from matching.
        QVERIFY(entry.startsWith("[Desktop Entry]"));
        QVERIFY(entry.contains("\nExec=vezi\n"));
        QVERIFY(entry.contains("\nIcon=vezi\n"));
    }
};

// A main without a GUI application is enough, because the programs under test run as separate
// processes.
QTEST_GUILESS_MAIN(TestInstall)
#include "tst_Install.moc"

/*
 * Runs the command-line tool as a child process against package fixtures and checks its exit codes
 * and output. fieldsImportExport lists a package's note types and fields, imports its notes as
 * words into a unit, checks the library, then exports the unit. A separate reader script then
 * parses the export and prints it as JSON. badArguments expects each misuse to exit with a given
 * code and to print a given text on standard error.
 */
#include "LibraryFixture.h"
#include "TestHome.h"
#include "data/library/UserLibrary.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

using namespace vezi;

namespace {
struct Run
{
    int code = -1;
    QString out;
    QString err;
};

Run run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    // Waits at most 60 seconds, then collects the exit code and both output streams decoded as
    // UTF-8.
    p.waitForFinished(60000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

Run cli(const QStringList &args)
{
    // VEZI_CLI and the fixture and reader paths are compile-time definitions.
    return run(QStringLiteral(VEZI_CLI), args);
}

QString fixture(const QString &name)
{
    return QStringLiteral(VEZI_TEST_FIXTURES "/anki/") + name;
}
} // namespace

class TestAnkiCli : public QObject
{
    Q_OBJECT
private slots:
    void fieldsImportExport();
    void badArguments_data();
    void badArguments();
};

void TestAnkiCli::fieldsImportExport()
{
    test::LibraryFixture f; // VEZI_HOME for the child processes too
    Run r = cli({"anki-fields", fixture("legacy2.apkg")});
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out, QStringLiteral("collection.anki21\t7 notes\n"
                                   "1\t韩语词汇\t6 notes\n  1\tKorean\n  2\tMeaning\n  3\tPOS\n  4\tAudio\n"
                                   "2\tCloze\t1 notes\tcloze\n  1\tText\n  2\tBack Extra\n"));

    // Fields may be named by number or by name. --group-size 2 puts the 5 imported words into the
    // 3 groups checked below.
    r = cli({"import", "--words", fixture("latest.colpkg"), "--unit", "生活", "--korean", "1", "--meaning", "Meaning",
             "--pos", "pos", "--sound", "4", "--group-size", "2"});
    QCOMPARE(r.err, QString());
    QCOMPARE(r.code, 0);
    QVERIFY2(r.out.startsWith(QStringLiteral("imported 5 words of 6 notes (韩语词汇) into 生活 (1 new units, 2 new groups)")),
             qPrintable(r.out));
    UserLibrary lib(test::settings(), *f.db, ItemKind::Word);
    QCOMPARE(lib.groups(QStringLiteral("生活")).size(), 3);
    // The test's connection is dropped before the next child process works on the same library.
    f.db->disconnect();

    // Out again, read by the independent reader.
    const QString out = f.home.file(QStringLiteral("生活.apkg"));
    r = cli({"export-anki", "--words", "用户词库", "--unit", "生活", "--out", out});
    QCOMPARE(r.err, QString());
    QCOMPARE(r.code, 0);
    QVERIFY2(r.out.startsWith(QStringLiteral("exported 5 notes, 8 cards, 2 recordings from 3 lessons")), qPrintable(r.out));
    Run read = run(QStringLiteral(VEZI_PYTHON3), {QStringLiteral(VEZI_READ_APKG), out});
    QCOMPARE(read.code, 0);
    // The reader prints JSON with errors and notes; an empty errors array means it parsed the
    // package without complaint.
    const QJsonObject pkg = QJsonDocument::fromJson(read.out.toUtf8()).object();
    QCOMPARE(pkg["errors"].toArray(), QJsonArray());
    const QJsonArray notes = pkg["notes"].toArray();
    QCOMPARE(notes.size(), 5);
    QCOMPARE(notes.at(0)["fields"].toArray().at(0).toString(), QStringLiteral("사과"));
    QCOMPARE(notes.at(0)["cards"].toArray().at(0)["deck"].toString(), QStringLiteral("用户词库::生活::生活第1组"));
    // Field text is HTML-escaped on export.
    QCOMPARE(notes.at(4)["fields"].toArray().at(0).toString(), QStringLiteral("친구 &lt;chingu&gt;"));
}

void TestAnkiCli::badArguments_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    const QString legacy = fixture("legacy1.apkg");
    QTest::newRow("no kind") << QStringList{"import", legacy} << 2 << "--words and --sentences";
    QTest::newRow("unknown field") << QStringList{"import", "--words", legacy, "--korean", "Nope"} << 2 << "no field Nope";
    QTest::newRow("pos for sentences") << QStringList{"import", "--sentences", legacy, "--pos", "3"} << 2 << "--pos is for --words only";
    QTest::newRow("broken package") << QStringList{"import", "--words", fixture("broken-truncated.apkg")} << 1 << "文件已损坏";
    // A package without notes is not an error. It must exit with 0, and the empty expected message
    // matches any error text.
    QTest::newRow("no notes") << QStringList{"anki-fields", fixture("broken-no-notes.apkg")} << 0 << "";
    QTest::newRow("export without out") << QStringList{"export-anki", "--words", "用户词库", "x"} << 2 << "--out";
    QTest::newRow("export unknown book") << QStringList{"export-anki", "--words", "没有", "--all-lessons", "--out", "/tmp/x.apkg"}
                                         << 1 << "no such book";
}

void TestAnkiCli::badArguments()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, message);
    // Each row gets a fresh library home, so earlier rows leave nothing behind.
    test::LibraryFixture f;
    const Run r = cli(args);
    QCOMPARE(r.code, code);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
}

QTEST_GUILESS_MAIN(TestAnkiCli)
#include "tst_AnkiCli.moc"

/*
 * Starts the VEZI_CLI program as a child process for import, backup and restore, and checks its
 * exit code, its output streams and the library it leaves in the shared user folder. The test
 * reads the library through its own Database and UserLibrary, and disconnects that Database before
 * starting the next child run. Exit code 0 means success, 1 an input file that cannot be used, and
 * 2 a mistake in the arguments.
 */
#include "AnkiDeckFixture.h"
#include "LibraryFixture.h"
#include "TestHome.h"
#include "XlsxFixture.h"
#include "data/library/UserLibrary.h"

#include <QProcess>
#include <QtTest>

using namespace vezi;

namespace {
struct Run
{
    // -1 is kept as the default.
    int code = -1;
    QString out;
    QString err;
};

// Waits at most 60 seconds, then reads the exit code and both streams, decoding them as UTF-8.
Run cli(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral(VEZI_CLI), args);
    p.waitForFinished(60000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}
} // namespace

class TestLibraryCli : public QObject
{
    Q_OBJECT
private slots:
    void importBackupRestore();
    void packageNotesWithoutKoreanSkipped();
    void badArguments_data();
    void badArguments();
};

void TestLibraryCli::importBackupRestore()
{
    test::LibraryFixture f; // VEZI_HOME for the child process too
    const QString book = f.home.file(QStringLiteral("w.XLSX"));
    // A one-cell sheet comes first, so the word sheet is second and must be chosen by number (2)
    // or by its name.
    test::XlsxSheet other{QStringLiteral("别的"), {{"x"}}, {}};
    test::XlsxSheet words = test::wordSheet(100);
    words.name = QStringLiteral("生词");
    QVERIFY(test::writeFile(book, test::makeXlsx({other, words})));
    // The columns are given three ways: the cell A1, the letter B and the number 3. That is 100
    // data rows after skipping the header, split into groups of 15: six groups hold 90 and the
    // seventh holds 10.
    Run r = cli({"import", "--words", book, "--unit", "生活", "--sheet", "2", "--korean", "A1", "--pos", "B",
                 "--meaning", "3", "--skip-header", "--group-size", "15"});
    QCOMPARE(r.err, QString());
    QCOMPARE(r.code, 0);
    UserLibrary lib(test::settings(), *f.db, ItemKind::Word);
    QCOMPARE(lib.groups(QStringLiteral("生活")).size(), 7);
    QCOMPARE(lib.entries(QStringLiteral("生活第7组")).size(), size_t(10));
    QCOMPARE(lib.entries(QStringLiteral("生活第1组")).front().partOfSpeech, QStringLiteral("名"));
    f.db->disconnect();

    // Without --skip-header the header row is imported too, so 101 entries join the 15 already in
    // 第2组, giving 116.
    r = cli({"import", "--words", book, "--unit", "生活", "--group", "第2组", "--sheet", "生词", "--korean", "1", "--meaning", "3"});
    QCOMPARE(r.code, 0);
    QCOMPARE(lib.entries(QStringLiteral("生活第2组")).size(), size_t(15 + 101));
    f.db->disconnect();

    const QString backup = f.home.file(QStringLiteral("b.dat"));
    QCOMPARE(cli({"backup", backup}).code, 0);
    lib.deleteUnit(QStringLiteral("生活"));
    f.db->disconnect();
    const QString junk = f.home.file(QStringLiteral("junk.dat"));
    QVERIFY(test::writeFile(junk, "junk"));
    r = cli({"restore", junk});
    // A junk file ends with code 1 and the refusal text on stderr, and the unit deleted before
    // stays deleted.
    QCOMPARE(r.code, 1);
    QVERIFY(r.err.contains(QStringLiteral("不是vezi的用户资料文件")));
    QVERIFY(!lib.unitExists(QStringLiteral("生活")));
    f.db->disconnect();
    QCOMPARE(cli({"restore", backup}).code, 0);
    QVERIFY(lib.unitExists(QStringLiteral("生活")));
}

// An Anki package is imported without a question: notes with no Hangul in
// the Korean field are skipped, and the summary line counts them.
void TestLibraryCli::packageNotesWithoutKoreanSkipped()
{
    test::LibraryFixture f;
    const QString mixed = f.home.file(QStringLiteral("mixed.apkg"));
    test::writeWordDeck(mixed, 3, 7);
    Run r = cli({"import", "--words", mixed, "--unit", "生活"});
    QCOMPARE(r.err, QString());
    QCOMPARE(r.code, 0);
    // The first line of the output is the summary.
    const QString summary = r.out.section(u'\n', 0, 0);
    QVERIFY2(summary.startsWith(QStringLiteral("imported 3 words of 10 notes")), qPrintable(r.out));
    QVERIFY2(summary.endsWith(QStringLiteral("; 7 notes skipped: no Korean (Hangul) in field 韩语")), qPrintable(r.out));
    UserLibrary lib(test::settings(), *f.db, ItemKind::Word);
    QStringList texts;
    for (const LibraryEntry &e : lib.entries(QStringLiteral("生活第1组")))
        texts << e.text;
    // Only the three Korean notes are stored, in deck order.
    QCOMPARE(texts, (QStringList{"단어1", "단어2", "단어3"}));
    f.db->disconnect();

    // A deck with no Korean at all imports nothing and says why.
    const QString chinese = f.home.file(QStringLiteral("chinese.apkg"));
    test::writeWordDeck(chinese, 0, 5);
    r = cli({"import", "--words", chinese, "--unit", "汉语"});
    // A deck without any Korean ends with code 1, gives an error about the missing Hangul, and
    // creates no unit.
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(QStringLiteral("没有韩文")), qPrintable(r.err));
    QVERIFY(!lib.unitExists(QStringLiteral("汉语")));
}

void TestLibraryCli::badArguments_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    // Code 2 is expected for mistakes in the arguments themselves, and code 1 only for the file
    // that does not exist.
    QTest::newRow("no kind") << QStringList{"import", "f.xlsx", "--unit", "u", "--korean", "1", "--meaning", "2"} << 2;
    QTest::newRow("no meaning") << QStringList{"import", "--words", "f.xlsx", "--unit", "u", "--korean", "1"} << 2;
    QTest::newRow("bad column") << QStringList{"import", "--words", "f.xlsx", "--unit", "u", "--korean", "?", "--meaning", "2"} << 2;
    QTest::newRow("missing file") << QStringList{"import", "--words", "/nonexistent/f.xlsx", "--unit", "u", "--korean", "1", "--meaning", "2"} << 1;
    QTest::newRow("backup without file") << QStringList{"backup"} << 2;
}

void TestLibraryCli::badArguments()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    test::LibraryFixture f;
    const Run r = cli(args);
    QCOMPARE(r.code, code);
    // Each failure writes something to stderr.
    QVERIFY(!r.err.isEmpty());
}

QTEST_GUILESS_MAIN(TestLibraryCli)
#include "tst_LibraryCli.moc"

// What the commands that write the learner's library do with it: an import
// into an existing group, given by its short or full name, from a workbook
// and from a package; and the lines backup and restore answer with.
#include "CliCommands.h"
#include "CliRun.h"
#include "TestHome.h"
#include "data/Secrets.h"
#include "data/db/Database.h"
#include "data/library/UserLibrary.h"

#include <QFile>
#include <QtTest>

using namespace vezi;

namespace {

using Result = test::CliResult;
using test::runCli;

bool writeText(const QString &path, const QString &text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) >= 0;
}

// Three words into unit 生活 in groups of two: 生活第1组 holds two, 生活第2组 one.
bool seedLibrary(const test::TestHome &home)
{
    const QString sheet = home.file(QStringLiteral("seed.tsv"));
    if (!writeText(sheet, QStringLiteral("가게\t商店\n나라\t国家\n다리\t桥\n")))
        return false;
    return runCli({"import", "--words", sheet, "--unit", "生活", "--korean", "1", "--meaning", "2", "--group-size", "2"})
               .code
        == 0;
}

QString userFile(const test::TestHome &home)
{
    return home.file(QStringLiteral("data/u_Data.dat"));
}

size_t entriesOf(const test::TestHome &home, const QString &group)
{
    Database db(QStringLiteral("Check"));
    db.setFileName(userFile(home));
    db.setPassword(Secrets::databasePassword(test::settings()));
    return UserLibrary(test::settings(), db, ItemKind::Word).entries(group).size();
}

} // namespace

class TestCliLibraryData : public QObject
{
    Q_OBJECT
private slots:
    void importIntoGroup_data();
    void importIntoGroup();
    void backupAndRestoreSayWhatTheyCopied();
};

void TestCliLibraryData::importIntoGroup_data()
{
    QTest::addColumn<bool>("package"); // else a workbook of three words
    QTest::addColumn<QString>("group");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("err");
    QTest::addColumn<int>("inGroup"); // entries of 生活第2组 afterwards

    for (const bool package : {false, true}) {
        const int added = package ? 5 : 3;
        const char *from = package ? "package, " : "workbook, ";
        QTest::newRow(QByteArray(from).append("short name").constData())
            << package << QStringLiteral("第2组") << 0 << QString() << 1 + added;
        QTest::newRow(QByteArray(from).append("full name, spaces around").constData())
            << package << QStringLiteral(" 生活第2组 ") << 0 << QString() << 1 + added;
        QTest::newRow(QByteArray(from).append("no such group").constData())
            << package << QStringLiteral("第9组") << 1 << QStringLiteral("vezi-cli: no group 第9组 in unit 生活\n") << 1;
        // A group of another unit is no group of this one.
        QTest::newRow(QByteArray(from).append("group of another unit").constData())
            << package << QStringLiteral("别的第1组") << 1
            << QStringLiteral("vezi-cli: no group 别的第1组 in unit 生活\n") << 1;
    }
}

void TestCliLibraryData::importIntoGroup()
{
    QFETCH(bool, package);
    QFETCH(QString, group);
    QFETCH(int, code);
    QFETCH(QString, err);
    QFETCH(int, inGroup);
    test::TestHome home;
    QVERIFY(seedLibrary(home));
    const QString other = home.file(QStringLiteral("other.tsv"));
    QVERIFY(writeText(other, QStringLiteral("바다\t海\n")));
    QCOMPARE(runCli({"import", "--words", other, "--unit", "别的", "--korean", "1", "--meaning", "2"}).code, 0);

    QStringList args;
    if (package) {
        args = {"import", "--words", QStringLiteral(VEZI_TEST_FIXTURES "/anki/latest.colpkg"), "--unit", "生活"};
    } else {
        const QString sheet = home.file(QStringLiteral("more.tsv"));
        QVERIFY(writeText(sheet, QStringLiteral("라면\t拉面\n마음\t心\n모자\t帽子\n")));
        args = {"import", "--words", sheet, "--unit", "生活", "--korean", "1", "--meaning", "2"};
    }
    const Result r = runCli(args + QStringList{"--group", group});
    QVERIFY2(r.code == code, qPrintable(r.out + r.err));
    QCOMPARE(r.err, err);
    QCOMPARE(entriesOf(home, QStringLiteral("生活第2组")), size_t(inGroup));
    QCOMPARE(entriesOf(home, QStringLiteral("生活第1组")), size_t(2));
}

void TestCliLibraryData::backupAndRestoreSayWhatTheyCopied()
{
    test::TestHome home;
    QVERIFY(seedLibrary(home));
    // A file name with what looks like placeholders stays as typed.
    const QString copy = home.file(QStringLiteral("备份 %1%2.dat"));
    Result r = runCli({"backup", copy});
    QCOMPARE(r.err, QString());
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out, QStringLiteral("backed up ") + userFile(home) + QStringLiteral(" to ") + copy + u'\n');
    QVERIFY(QFile::exists(copy));

    const QString later = home.file(QStringLiteral("later.tsv"));
    QVERIFY(writeText(later, QStringLiteral("바다\t海\n")));
    QCOMPARE(runCli({"import", "--words", later, "--unit", "别的", "--korean", "1", "--meaning", "2"}).code, 0);
    QCOMPARE(entriesOf(home, QStringLiteral("别的第1组")), size_t(1));
    r = runCli({"restore", copy});
    QCOMPARE(r.err, QString());
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out, QStringLiteral("restored ") + userFile(home) + QStringLiteral(" from ") + copy + u'\n');
    QCOMPARE(entriesOf(home, QStringLiteral("生活第1组")), size_t(2));
    QCOMPARE(entriesOf(home, QStringLiteral("别的第1组")), size_t(0));
}

QTEST_GUILESS_MAIN(TestCliLibraryData)
#include "tst_CliLibraryData.moc"

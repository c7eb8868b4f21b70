/*
 * Tests LibraryBackup directly, without dialogs. It covers file names and the backup folder taken
 * from settings, a backup taken while a query is open, and restore, including the timestamped copy
 * kept before it. It also checks that files which are not usable user databases throw DbError.
 * Each test starts from a fresh LibraryFixture and checks the library through UserLibrary
 * afterwards, so a refused restore must leave the seeded unit and its single group as they were.
 */
#include "LibraryFixture.h"
#include "core/IniFile.h"
#include "core/Paths.h"
#include "data/db/Query.h"
#include "data/library/LibraryBackup.h"
#include "data/library/UserLibrary.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace vezi;

namespace {
// Only text and meaning are set; every other field keeps its default.
LibraryEntry entry(const QString &text, const QString &meaning)
{
    LibraryEntry e;
    e.text = text;
    e.meaning = meaning;
    return e;
}
} // namespace

class TestLibraryBackup : public QObject
{
    Q_OBJECT
private slots:
    void names();
    void restoreCopyNamedAfterItsTime();
    void backupWhileOpenAndRestore();
    void refusedFilesLeaveTheLibrary_data();
    void refusedFilesLeaveTheLibrary();
};

void TestLibraryBackup::names()
{
    test::TestHome home;
    // The default name embeds the given date as yyyyMMdd.
    QCOMPARE(LibraryBackup::defaultFileName(QDate(2015, 1, 18)), QStringLiteral("vezi资料备份(20150118).dat"));
    // With no BackupPath setting the folder is Paths::backupDir(); once a value is stored, that
    // value is used instead.
    QCOMPARE(LibraryBackup::backupFolder(test::settings()), Paths::backupDir());
    test::settings().writeString(QStringLiteral("SystemSet"), QStringLiteral("BackupPath"), QStringLiteral("/tmp/x"));
    QCOMPARE(LibraryBackup::backupFolder(test::settings()), QStringLiteral("/tmp/x"));
    const QString taken = home.file(QStringLiteral("a.dat"));
    // Creating a.dat takes the plain name, so both helpers give "a (2).dat", while the unused
    // b.dat comes back unchanged.
    QVERIFY(QFile(taken).open(QIODevice::WriteOnly));
    QCOMPARE(LibraryBackup::freeName(taken), home.file(QStringLiteral("a (2).dat")));
    QCOMPARE(LibraryBackup::unusedName(taken), home.file(QStringLiteral("a (2).dat")));
    QCOMPARE(LibraryBackup::unusedName(home.file(QStringLiteral("b.dat"))), home.file(QStringLiteral("b.dat")));
}

// The copy a restore keeps is named after its time; only a second restore
// within the same second writes beside it.
void TestLibraryBackup::restoreCopyNamedAfterItsTime()
{
    test::LibraryFixture f;
    UserLibrary lib(test::settings(), *f.db, ItemKind::Word);
    lib.addUnit(QStringLiteral("旅行"));
    const QString saved = f.home.file(QStringLiteral("saved.dat"));
    LibraryBackup::backup(*f.db, saved);
    // A fixed time makes the copy's name predictable. The date and time appear as yyyyMMdd-HHmmss:
    // 2024-03-05 08:09:10 gives 20240305-080910.
    const QDateTime when(QDate(2024, 3, 5), QTime(8, 9, 10));
    const QDir folder(Paths::backupDir());
    QCOMPARE(LibraryBackup::restoreKeepingCopy(*f.db, saved, when),
             folder.filePath(QStringLiteral("恢复前自动备份(20240305-080910).dat")));
    // The same time twice makes the second name collide, so " (2)" is added before the extension.
    QCOMPARE(LibraryBackup::restoreKeepingCopy(*f.db, saved, when),
             folder.filePath(QStringLiteral("恢复前自动备份(20240305-080910) (2).dat")));
    QCOMPARE(folder.entryList({QStringLiteral("恢复前自动备份*")}, QDir::Files).size(), 2);
    QVERIFY(lib.unitExists(QStringLiteral("旅行")));
}

void TestLibraryBackup::backupWhileOpenAndRestore()
{
    test::LibraryFixture f;
    UserLibrary lib(test::settings(), *f.db, ItemKind::Word);
    const QString unit = lib.units().first();
    lib.addEntry(unit, unit + "第1组", entry(QStringLiteral("사과"), QStringLiteral("苹果")));
    // A data set stays open on the library while the copy is taken.
    Query open(f.db.get());
    open.addLine(QStringLiteral("select * from TB_Word"));
    open.open();
    const QString backup = f.home.file(QStringLiteral("Backup/b.dat"));
    LibraryBackup::backup(*f.db, backup);
    QVERIFY(QFileInfo(backup).size() > 0);
    // The copy is checked with the library's own password.
    LibraryBackup::verifyUserDatabase(backup, f.db->password());

    lib.addUnit(QStringLiteral("后来"));
    // Two changes made after the backup, a new unit and the group's only entry removed, must both
    // be undone by the restore.
    lib.removeEntry(lib.entries(unit + "第1组").front().id);
    LibraryBackup::restore(*f.db, backup);
    QVERIFY(!lib.unitExists(QStringLiteral("后来")));
    QCOMPARE(lib.entries(unit + "第1组").front().meaning, QStringLiteral("苹果"));
    // No ".part" file is left beside the library file after the restore.
    QVERIFY(!QFileInfo::exists(f.home.file(QStringLiteral("data/.u_Data.dat.part"))));
}

void TestLibraryBackup::refusedFilesLeaveTheLibrary_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("text file") << "text";
    QTest::newRow("empty file") << "empty";
    QTest::newRow("wrong password") << "password";
    QTest::newRow("database without user tables") << "tables";
    QTest::newRow("missing file") << "missing";
}

void TestLibraryBackup::refusedFilesLeaveTheLibrary()
{
    QFETCH(QString, kind);
    test::LibraryFixture f;
    UserLibrary lib(test::settings(), *f.db, ItemKind::Word);
    lib.addUnit(QStringLiteral("珍贵"));
    const QString chosen = f.home.file(QStringLiteral("chosen.dat"));
    // Five refused inputs: a text file, an empty file, a database with another password, a
    // database with the right password but no user tables, and a file never created.
    if (kind == u"text" || kind == u"empty") {
        QFile file(chosen);
        QVERIFY(file.open(QIODevice::WriteOnly));
        if (kind == u"text")
            file.write("this is not a database at all\n");
    } else if (kind == u"password" || kind == u"tables") {
        Database other(QStringLiteral("Other"));
        other.setFileName(chosen);
        // In the password case the table is TB_cUnit, so the password is what sets this file
        // apart; in the tables case the password is right and the table is unrelated.
        other.setPassword(kind == u"password" ? QByteArray("another password") : f.db->password());
        other.setCreateIfMissing(true);
        other.execute(kind == u"password" ? QStringLiteral("create table TB_cUnit (ID integer)")
                                          : QStringLiteral("create table Something (ID integer)"));
        other.disconnect();
    }
    // Every kind must throw DbError and must not replace the library.
    QVERIFY_THROWS_EXCEPTION(DbError, LibraryBackup::restore(*f.db, chosen));
    QVERIFY(lib.unitExists(QStringLiteral("珍贵")));
    // The seeded unit still has exactly its first group.
    QCOMPARE(lib.groups(QStringLiteral("珍贵")), QStringList{QStringLiteral("珍贵第1组")});
}

QTEST_GUILESS_MAIN(TestLibraryBackup)
#include "tst_LibraryBackup.moc"

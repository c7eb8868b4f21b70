#include "FakeDialogs.h"
#include "LibraryFixture.h"
#include "app/ModuleRegistry.h"
#include "core/IniFile.h"
#include "userlib/BackupCommands.h"
#include "userlib/UserLibrary.h"

#include <QFile>
#include <QtTest>

using namespace vezi;

class TestBackupCommands : public QObject
{
    Q_OBJECT
private slots:
    void backupThenRestoreThroughTheCommands();
    void existingBackupKeptOnNo();
    void wrongFileLeavesTheLibraryAndSaysSo();
};

void TestBackupCommands::backupThenRestoreThroughTheCommands()
{
    test::LibraryFixture f(Database::Registration::Registered);
    test::FakeDialogs dialogs;
    UserLibrary lib(*f.db, ItemKind::Word);
    lib.addUnit(QStringLiteral("旅行"));
    const QString target = f.home.file(QStringLiteral("Backup/mine.dat"));
    dialogs.inputs = {target};
    QVERIFY(ModuleRegistry::runCommand(QString::fromLatin1(ModuleRegistry::BackupCommand)));
    QCOMPARE(dialogs.shown.first().kind, QStringLiteral("save"));
    QCOMPARE(dialogs.shown.first().title, QStringLiteral("vezi资料备份"));
    QCOMPARE(dialogs.texts().last(), QStringLiteral("用户单词、句子资料已经备份完"));
    QVERIFY(QFileInfo(target).size() > 0);
    QCOMPARE(IniFile::shared().readString("SystemSet", "BackupPath", {}), f.home.file(QStringLiteral("Backup")));

    lib.deleteUnit(QStringLiteral("旅行"));
    dialogs.inputs = {target};
    QVERIFY(ModuleRegistry::runCommand(QString::fromLatin1(ModuleRegistry::RestoreCommand)));
    QCOMPARE(dialogs.shown[dialogs.shown.size() - 2].title, QStringLiteral("vezi资料恢复"));
    QCOMPARE(dialogs.texts().last(), QStringLiteral("用户单词、句子资料已经恢复完"));
    QVERIFY(lib.unitExists(QStringLiteral("旅行")));
}

void TestBackupCommands::existingBackupKeptOnNo()
{
    test::LibraryFixture f(Database::Registration::Registered);
    test::FakeDialogs dialogs;
    const QString target = f.home.file(QStringLiteral("old.dat"));
    {
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("an older backup");
    }
    dialogs.inputs = {target};
    dialogs.answers = {false};
    backupUserLibrary();
    QVERIFY(dialogs.texts().contains(QStringLiteral("备份文件已经存在，是否进行覆盖？")));
    QCOMPARE(QFileInfo(target).size(), qint64(15));
    QVERIFY(QFileInfo(f.home.file(QStringLiteral("old (2).dat"))).size() > 0);

    dialogs.inputs = {target};
    dialogs.answers = {true};
    backupUserLibrary();
    QVERIFY(QFileInfo(target).size() > 15);
}

void TestBackupCommands::wrongFileLeavesTheLibraryAndSaysSo()
{
    test::LibraryFixture f(Database::Registration::Registered);
    test::FakeDialogs dialogs;
    UserLibrary lib(*f.db, ItemKind::Sentence);
    lib.addUnit(QStringLiteral("珍贵"));
    const QString chosen = f.home.file(QStringLiteral("notes.dat"));
    {
        QFile notes(chosen);
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write("shopping list\n");
    }
    const QByteArray before = [&] {
        QFile file(f.path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    dialogs.inputs = {chosen};
    restoreUserLibrary();
    QCOMPARE(dialogs.shown.last().icon, Dialogs::Icon::Warning);
    QVERIFY(dialogs.texts().last().contains(QStringLiteral("不是vezi的用户资料文件")));
    QVERIFY(dialogs.texts().last().contains(QStringLiteral("没有改动")));
    QVERIFY(lib.unitExists(QStringLiteral("珍贵")));
    QFile after(f.path);
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), before);
}

QTEST_MAIN(TestBackupCommands)
#include "tst_BackupCommands.moc"

/*
 * Runs backup and restore of the user library in two ways: through the ProgramServices command
 * registry, or by calling backupUserLibrary and restoreUserLibrary directly. FakeDialogs supplies
 * the chosen file from `inputs` and the yes/no replies from `answers`. Each test uses a fresh
 * LibraryFixture. Afterwards it checks which dialogs appeared, which files exist in the user
 * folder and which units UserLibrary finds. Backup asks before overwriting a file, restore asks
 * before replacing the library, and a file that is not a user database is refused.
 */
#include "FakeDialogs.h"
#include "LibraryFixture.h"
#include "app/ProgramServices.h"
#include "media/VirtualAudioBackend.h"
#include "shell/ModuleRegistry.h"
#include "TestHome.h"
#include "core/IniFile.h"
#include "userlib/BackupCommands.h"
#include "data/library/UserLibrary.h"

#include <QDir>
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
    void restoreAsksAndKeepsACopy();
};

void TestBackupCommands::backupThenRestoreThroughTheCommands()
{
    test::LibraryFixture f;
    test::FakeDialogs dialogs;
    // ProgramServices gets a VirtualAudioBackend and the fake dialogs, so commands run through the
    // registry without sound output or real dialogs.
    ProgramServices services(test::settings(), std::make_shared<VirtualAudioBackend>(), &dialogs);
    UserLibrary lib(test::settings(), *f.db, ItemKind::Word);
    lib.addUnit(QStringLiteral("旅行"));
    const QString target = f.home.file(QStringLiteral("Backup/mine.dat"));
    dialogs.inputs = {target};
    // The command is looked up by its registered name, so this also checks that backup is
    // registered under ModuleRegistry::BackupCommand.
    QVERIFY(services.modules().runCommand(QString::fromLatin1(ModuleRegistry::BackupCommand)));
    QCOMPARE(dialogs.shown.first().kind, QStringLiteral("save"));
    QCOMPARE(dialogs.shown.first().title, QStringLiteral("vezi资料备份"));
    QCOMPARE(dialogs.texts().last(), QStringLiteral("用户单词、句子资料已经备份完"));
    QVERIFY(QFileInfo(target).size() > 0);
    // The folder of the chosen file is stored under SystemSet/BackupPath.
    QCOMPARE(test::settings().readString("SystemSet", "BackupPath", {}), f.home.file(QStringLiteral("Backup")));

    lib.deleteUnit(QStringLiteral("旅行"));
    dialogs.inputs = {target};
    dialogs.answers = {true};
    QVERIFY(services.modules().runCommand(QString::fromLatin1(ModuleRegistry::RestoreCommand)));
    // The file dialog comes third from the end, ahead of the yes/no question and the closing
    // message.
    QCOMPARE(dialogs.shown[dialogs.shown.size() - 3].title, QStringLiteral("vezi资料恢复"));
    QVERIFY(dialogs.texts().last().startsWith(QStringLiteral("用户单词、句子资料已经恢复完")));
    QVERIFY(lib.unitExists(QStringLiteral("旅行")));
}

void TestBackupCommands::existingBackupKeptOnNo()
{
    test::LibraryFixture f;
    test::FakeDialogs dialogs;
    const QString target = f.home.file(QStringLiteral("old.dat"));
    {
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        // "an older backup" is 15 bytes, the size checked after the refusal.
        old.write("an older backup");
    }
    dialogs.inputs = {target};
    dialogs.answers = {false};
    // Answering no does not cancel the backup: it goes to the free name "old (2).dat", and the old
    // file keeps its 15 bytes.
    backupUserLibrary(*f.db, dialogs, test::settings());
    QVERIFY(dialogs.texts().contains(QStringLiteral("备份文件已经存在，是否进行覆盖？")));
    QCOMPARE(QFileInfo(target).size(), qint64(15));
    QVERIFY(QFileInfo(f.home.file(QStringLiteral("old (2).dat"))).size() > 0);

    dialogs.inputs = {target};
    dialogs.answers = {true};
    backupUserLibrary(*f.db, dialogs, test::settings());
    // Yes replaces the old file with a real backup, which is larger than 15 bytes.
    QVERIFY(QFileInfo(target).size() > 15);
}

void TestBackupCommands::wrongFileLeavesTheLibraryAndSaysSo()
{
    test::LibraryFixture f;
    test::FakeDialogs dialogs;
    UserLibrary lib(test::settings(), *f.db, ItemKind::Sentence);
    lib.addUnit(QStringLiteral("珍贵"));
    const QString chosen = f.home.file(QStringLiteral("notes.dat"));
    {
        QFile notes(chosen);
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write("shopping list\n");
    }
    // Takes a snapshot of the library file's bytes before the attempt. Comparing it afterwards
    // shows that the refused restore wrote nothing to the file.
    const QByteArray before = [&] {
        QFile file(f.path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    dialogs.inputs = {chosen};
    restoreUserLibrary(*f.db, dialogs, test::settings());
    QCOMPARE(dialogs.shown.last().icon, Dialogs::Icon::Warning);
    QVERIFY(dialogs.texts().last().contains(QStringLiteral("不是vezi的用户资料文件")));
    QVERIFY(dialogs.texts().last().contains(QStringLiteral("没有改动")));
    QVERIFY(lib.unitExists(QStringLiteral("珍贵")));
    QFile after(f.path);
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), before);
}

void TestBackupCommands::restoreAsksAndKeepsACopy()
{
    test::LibraryFixture f;
    test::FakeDialogs dialogs;
    UserLibrary lib(test::settings(), *f.db, ItemKind::Word);
    lib.addUnit(QStringLiteral("旅行"));
    const QString saved = f.home.file(QStringLiteral("saved.dat"));
    dialogs.inputs = {saved};
    // A real backup taken while the library holds "旅行" is the source for the restores below.
    backupUserLibrary(*f.db, dialogs, test::settings());
    QVERIFY(QFileInfo(saved).size() > 0);
    lib.deleteUnit(QStringLiteral("旅行"));
    lib.addUnit(QStringLiteral("今天的"));
    const QString backupDir = f.home.file(QStringLiteral("Backup"));

    // No: nothing replaced, nothing copied.
    dialogs.inputs = {saved};
    dialogs.answers = {false};
    restoreUserLibrary(*f.db, dialogs, test::settings());
    // After a no, the question is still the last dialog: no message follows it.
    QCOMPARE(dialogs.shown.last().kind, QStringLiteral("question"));
    QVERIFY(dialogs.texts().last().contains(QStringLiteral("saved.dat")));
    QVERIFY(lib.unitExists(QStringLiteral("今天的")));
    QVERIFY(!lib.unitExists(QStringLiteral("旅行")));
    // A declined restore makes no copy of the library.
    QVERIFY(QDir(backupDir).entryList({QStringLiteral("恢复前自动备份*")}, QDir::Files).isEmpty());

    // Yes: the library before the restore is kept in Backup/, and the message names it.
    dialogs.inputs = {saved};
    dialogs.answers = {true};
    restoreUserLibrary(*f.db, dialogs, test::settings());
    QVERIFY(lib.unitExists(QStringLiteral("旅行")));
    QVERIFY(!lib.unitExists(QStringLiteral("今天的")));
    const QStringList copies = QDir(backupDir).entryList({QStringLiteral("恢复前自动备份*")}, QDir::Files);
    QCOMPARE(copies.size(), 1);
    // The closing message names the copy file, and exactly one copy exists.
    QVERIFY(dialogs.texts().last().contains(copies.first()));

    // The copy is the library as it was: restoring it brings "今天的" back.
    dialogs.inputs = {QDir(backupDir).filePath(copies.first())};
    dialogs.answers = {true};
    // This restore asks again and, answered yes, swaps the units back to the state before the
    // previous restore.
    restoreUserLibrary(*f.db, dialogs, test::settings());
    QVERIFY(lib.unitExists(QStringLiteral("今天的")));
    QVERIFY(!lib.unitExists(QStringLiteral("旅行")));
}

QTEST_MAIN(TestBackupCommands)
#include "tst_BackupCommands.moc"

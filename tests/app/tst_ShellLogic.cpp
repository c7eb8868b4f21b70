/*
 * Checks shell helpers that need no window: spacing text, the study clock, one-shot values in the
 * SystemSet section of the settings, the saved window state, emptying a scratch folder and the
 * feedback mail link. Settings tests open a test::TestHome and reach the IniFile through
 * test::settings(). test::resetSettings() stands for a new start, so the next read comes from the
 * file. Scratch-folder tests build a tree in a QTemporaryDir with touch and then check what
 * emptyScratchFolder leaves behind.
 */
#include "TestHome.h"
#include "app/HelpLinks.h"
#include "app/ScratchFolder.h"
#include "shell/ShellText.h"
#include "app/StartupSettings.h"
#include "core/IniFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <unistd.h>

using namespace vezi;

class TestShellLogic : public QObject
{
    Q_OBJECT
private slots:
    void spacedText_data();
    void spacedText();
    void studyClock_data();
    void studyClock();
    void hintCounter_data();
    void hintCounter();
    void firstPageTipAndFirstRun();
    void windowState_data();
    void windowState();
    void scratchFolderKeepsFoldersAndDotFolders();
    void scratchFolderNeverFollowsLinks();
    void scratchFolderMissing();
    void scratchFolderStopsAtUndeletableFile();
    void feedbackMail();
};

// A space goes between each pair of characters and none at the ends, so a single character or an
// empty string comes back unchanged.
void TestShellLogic::spacedText_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::newRow("product") << "vezi" << "v e z i";
    QTest::newRow("one") << "v" << "v";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("chinese") << "韩语" << "韩 语";
}

void TestShellLogic::spacedText()
{
    QFETCH(QString, in);
    QFETCH(QString, out);
    QCOMPARE(vezi::spacedText(in), out);
}

// Hours are not wrapped at a day: 3661 is 3600 + 60 + 1, giving 01:01:01, and 360000 gives 100
// hours with a three-digit field.
void TestShellLogic::studyClock_data()
{
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("start") << qint64(0) << "时间［00:00:00］";
    QTest::newRow("nine seconds") << qint64(9) << "时间［00:00:09］";
    QTest::newRow("an hour a minute a second") << qint64(3661) << "时间［01:01:01］";
    QTest::newRow("day less one") << qint64(86399) << "时间［23:59:59］";
    QTest::newRow("hundred hours") << qint64(360000) << "时间［100:00:00］";
}

void TestShellLogic::studyClock()
{
    QFETCH(qint64, seconds);
    QFETCH(QString, text);
    QCOMPARE(studyClockText(seconds), text);
}

// Each row gives the stored Hint_TS, what takeHintCounter returns at each start in turn, and what
// the file holds at the end. A positive count is returned and lowered by one at each start until
// it reaches 0. A negative value is returned and left as written, and so is an unreadable one,
// which is returned as 0.
void TestShellLogic::hintCounter_data()
{
    QTest::addColumn<QString>("stored"); // empty: key missing
    QTest::addColumn<QList<int>>("seen");
    QTest::addColumn<QString>("after");
    QTest::newRow("two starts with hints") << "2" << QList<int>{2, 1, 0, 0} << "0";
    QTest::newRow("missing key") << "" << QList<int>{0, 0} << "";
    QTest::newRow("negative never changes") << "-3" << QList<int>{-3, -3, -3} << "-3";
    QTest::newRow("garbage reads as 0") << "abc" << QList<int>{0, 0} << "abc";
}

void TestShellLogic::hintCounter()
{
    QFETCH(QString, stored);
    QFETCH(QList<int>, seen);
    QFETCH(QString, after);
    test::TestHome home;
    const QString section = QStringLiteral("SystemSet");
    // An empty row leaves the key out of the file rather than storing it empty.
    if (!stored.isEmpty())
        test::settings().writeString(section, QStringLiteral("Hint_TS"), stored);
    for (int expected : seen) {
        test::resetSettings(); // a new start reads the file again
        QCOMPARE(StartupSettings::takeHintCounter(test::settings()), expected);
    }
    // One more reload, so the check reads what the last start left in the file.
    test::resetSettings();
    QCOMPARE(test::settings().readString(section, QStringLiteral("Hint_TS"), QString()), after);
}

// FirstPageTS is one-shot: only a stored 1 gives true, and taking it writes 0, which the default
// of 9 shows is now present.
void TestShellLogic::firstPageTipAndFirstRun()
{
    test::TestHome home;
    IniFile &ini = test::settings();
    QVERIFY(!StartupSettings::takeFirstPageTip(ini)); // default 0
    ini.writeInteger(QStringLiteral("SystemSet"), QStringLiteral("FirstPageTS"), 1);
    QVERIFY(StartupSettings::takeFirstPageTip(ini));
    QVERIFY(!StartupSettings::takeFirstPageTip(ini));
    QCOMPARE(ini.readInteger(QStringLiteral("SystemSet"), QStringLiteral("FirstPageTS"), 9), 0);

    QVERIFY(StartupSettings::takeFirstRun(ini)); // default true
    // takeFirstRun must have recorded the first run in the file, since after a reload it answers
    // false.
    test::resetSettings();
    QVERIFY(!StartupSettings::takeFirstRun(test::settings()));
}

// MyFormState is 1 for maximised and 0 for normal; a minimised window leaves the stored value
// alone, even with the maximised bit also set.
void TestShellLogic::windowState_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("after");
    QTest::newRow("normal") << "1" << int(Qt::WindowNoState) << "0";
    QTest::newRow("maximised") << "0" << int(Qt::WindowMaximized) << "1";
    QTest::newRow("minimised keeps the value") << "1" << int(Qt::WindowMinimized) << "1";
    QTest::newRow("minimised from maximised") << "0"
                                              << int(Qt::WindowMinimized | Qt::WindowMaximized)
                                              << "0";
}

void TestShellLogic::windowState()
{
    QFETCH(QString, before);
    QFETCH(int, state);
    QFETCH(QString, after);
    test::TestHome home;
    IniFile &ini = test::settings();
    ini.writeString(QStringLiteral("SystemSet"), QStringLiteral("MyFormState"), before);
    StartupSettings::writeWindowState(ini, Qt::WindowStates(state));
    QCOMPARE(ini.readString(QStringLiteral("SystemSet"), QStringLiteral("MyFormState"), {}), after);

    // A stored 2 gives no state, while 1 gives Qt::WindowMaximized.
    ini.writeInteger(QStringLiteral("SystemSet"), QStringLiteral("MyFormState"), 2);
    QVERIFY(!StartupSettings::storedWindowState(ini));
    ini.writeInteger(QStringLiteral("SystemSet"), QStringLiteral("MyFormState"), 1);
    QCOMPARE(*StartupSettings::storedWindowState(ini), Qt::WindowMaximized);
}

namespace {
// Creates the file with one byte, making any missing parent folders first.
void touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("x");
}
} // namespace

// Files at any depth go, dotfiles and a read-only file included, but folders stay and a folder
// whose name starts with a dot keeps its contents.
void TestShellLogic::scratchFolderKeepsFoldersAndDotFolders()
{
    QTemporaryDir dir;
    const QString temp = dir.filePath(QStringLiteral("Temp"));
    touch(temp + QStringLiteral("/Sound.mp3"));
    touch(temp + QStringLiteral("/.hidden"));
    touch(temp + QStringLiteral("/sub/deeper/a.wav"));
    touch(temp + QStringLiteral("/.keep/b.wav"));
    const QString readOnly = temp + QStringLiteral("/sub/ro.txt");
    touch(readOnly);
    QFile::setPermissions(readOnly, QFile::ReadOwner);

    QVERIFY(emptyScratchFolder(temp));
    QVERIFY(!QFile::exists(temp + QStringLiteral("/Sound.mp3")));
    QVERIFY(!QFile::exists(temp + QStringLiteral("/.hidden")));
    QVERIFY(!QFile::exists(temp + QStringLiteral("/sub/deeper/a.wav")));
    QVERIFY(!QFile::exists(readOnly));
    QVERIFY(QFileInfo(temp + QStringLiteral("/sub/deeper")).isDir());
    QVERIFY(QFile::exists(temp + QStringLiteral("/.keep/b.wav")));
}

// Links are removed, not followed: both the folder link and the file link vanish while the file
// they reach outside the scratch folder stays.
void TestShellLogic::scratchFolderNeverFollowsLinks()
{
    QTemporaryDir dir;
    const QString temp = dir.filePath(QStringLiteral("Temp"));
    const QString outside = dir.filePath(QStringLiteral("precious"));
    touch(outside + QStringLiteral("/keep.txt"));
    QDir().mkpath(temp);
    QVERIFY(QFile::link(outside, temp + QStringLiteral("/link")));
    QVERIFY(QFile::link(outside + QStringLiteral("/keep.txt"), temp + QStringLiteral("/filelink")));

    QVERIFY(emptyScratchFolder(temp));
    QVERIFY(!QFileInfo(temp + QStringLiteral("/link")).isSymLink());
    QVERIFY(!QFileInfo(temp + QStringLiteral("/filelink")).isSymLink());
    QVERIFY(QFile::exists(outside + QStringLiteral("/keep.txt")));
}

void TestShellLogic::scratchFolderMissing()
{
    QTemporaryDir dir;
    QVERIFY(!emptyScratchFolder(dir.filePath(QStringLiteral("nope"))));
    QVERIFY(emptyScratchFolder(dir.path())); // empty but present
}

// Folder a loses write permission so locked.txt cannot be removed; the call then returns false and
// b.txt remains.
void TestShellLogic::scratchFolderStopsAtUndeletableFile()
{
    if (::geteuid() == 0)
        QSKIP("file permissions do not bind the superuser");
    QTemporaryDir dir;
    const QString temp = dir.filePath(QStringLiteral("Temp"));
    touch(temp + QStringLiteral("/a/locked.txt"));
    touch(temp + QStringLiteral("/b.txt"));
    QFile::setPermissions(temp + QStringLiteral("/a"), QFile::ReadOwner | QFile::ExeOwner);
    QVERIFY(!emptyScratchFolder(temp));
    QVERIFY(QFile::exists(temp + QStringLiteral("/b.txt"))); // the walk stopped at a/
    // Writable again so QTemporaryDir can delete the tree when dir goes out of scope.
    QFile::setPermissions(temp + QStringLiteral("/a"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void TestShellLogic::feedbackMail()
{
    // The date is passed in rather than read from the clock, so the body can be compared exactly;
    // its lines end in CRLF and it ends on a label line with nothing after it.
    const QUrl url = HelpLinks::feedbackMailUrl(test::settings(), QDate(2015, 1, 8));
    QVERIFY(url.isValid());
    QCOMPARE(url.scheme(), QStringLiteral("mailto"));
    const QString text = QUrl::fromPercentEncoding(url.toEncoded());
    QVERIFY(text.contains(QStringLiteral("subject=《vezi》用户反馈信息&body=")));
    QVERIFY(text.contains(QStringLiteral("\r\n     日    期：2015年01月08日\r\n")));
    QVERIFY(text.contains(QStringLiteral(" 软件名称：vezi 5.0 Build 2015.01.18\r\n")));
    QVERIFY(text.endsWith(QStringLiteral(" 反馈问题：\r\n")));
    // Nothing in the link is left unencoded but the separators.
    QVERIFY(!url.toEncoded().contains(' '));
}

QTEST_MAIN(TestShellLogic)
#include "tst_ShellLogic.moc"

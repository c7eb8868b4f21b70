/*
 * Tests the Paths helpers. normalise() turns backslashes into slashes and drops leading separators
 * and ".." parts. resolve() looks in the user folder, then in the folder named by VEZI_SHARE,
 * matching names regardless of case, and otherwise gives the user-folder path. writable() always
 * answers inside the user folder and creates the missing parent folders.
 */
#include "TestHome.h"
#include "core/Paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace vezi;

class TestPaths : public QObject
{
    Q_OBJECT

private:
    // Creates any missing parent folders first, so nested paths such as Data/RiDoz.mp3 can be made
    // directly.
    static void touch(const QString &path, const QByteArray &content = "x")
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }

private Q_SLOTS:
    void normalise_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::newRow("backslashes") << "data\\u_Data.dat" << "data/u_Data.dat";
        QTest::newRow("leading") << "\\Temp\\Sound.mp3" << "Temp/Sound.mp3";
        // ".." parts are dropped, not applied, so data/../../etc/passwd stays under data.
        QTest::newRow("dots") << "data/../../etc/passwd" << "data/etc/passwd";
        QTest::newRow("plain") << "ok.wav" << "ok.wav";
    }
    void normalise()
    {
        QFETCH(QString, in);
        QFETCH(QString, out);
        QCOMPARE(Paths::normalise(in), out);
    }

    void resolveLooksInUserThenShippedIgnoringCase()
    {
        test::TestHome home;
        QTemporaryDir shipped;
        // Points resolve() at the temporary shipped folder; the variable is cleared at the end so
        // later tests see the default.
        qputenv("VEZI_SHARE", shipped.path().toUtf8());
        touch(shipped.filePath("OK.wav"), "shipped");
        touch(shipped.filePath("Data/RiDoz.mp3"), "shipped");
        touch(home.file("data/RIDOZ.MP3"), "user");

        QCOMPARE(Paths::resolve("ok.wav"), shipped.filePath("OK.wav"));
        // Both folders hold this file under different case; the user's copy wins and keeps its
        // on-disk spelling.
        QCOMPARE(Paths::resolve("data\\RiDoz.mp3"), home.file("data/RIDOZ.MP3"));
        // Missing everywhere: the user-folder path a write would use.
        QCOMPARE(Paths::resolve("Temp\\x.mp3"), home.file("Temp/x.mp3"));
        qunsetenv("VEZI_SHARE");
    }

    void writableStaysInTheUserFolder()
    {
        test::TestHome home;
        touch(home.file("Data/old.dat"));
        QCOMPARE(Paths::writable("data\\old.dat"), home.file("Data/old.dat"));
        // The ".." parts are removed, so the result stays inside the home folder.
        QCOMPARE(Paths::writable("..\\..\\evil.txt"), home.file("evil.txt"));
        const QString fresh = Paths::writable("Backup/sub/x.dat");
        QCOMPARE(fresh, home.file("Backup/sub/x.dat"));
        // Asking for a path in missing folders creates Backup/sub.
        QVERIFY(QFileInfo(home.file("Backup/sub")).isDir());
    }
};

QTEST_GUILESS_MAIN(TestPaths)
#include "tst_Paths.moc"

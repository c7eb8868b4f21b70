/*
 * Tests IniFile in a fresh TestHome, mostly through the shared test::settings() object. Reads that
 * cannot be parsed, or that find no file, give the caller's default. Names match regardless of
 * case, and booleans are stored as integers. Each write reaches the file at once, with owner-only
 * permissions and no leftover temporary file. Damaged files never stop reads, and a later write
 * produces a file a second IniFile reads back.
 */
#include "TestHome.h"
#include "core/IniFile.h"
#include "core/Paths.h"

#include <QFile>
#include <QTest>

using namespace vezi;

class TestIniFile : public QObject
{
    Q_OBJECT

private:
    // A failing QVERIFY here returns only from this helper, so the calling test goes on with
    // whatever was written.
    static void writeFile(const QString &path, const QByteArray &text)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

private Q_SLOTS:
    void missingFileGivesDefaults()
    {
        // Each test makes its own TestHome, so the config file starts absent and tests cannot see
        // each other's writes.
        test::TestHome home;
        IniFile &ini = test::settings();
        QCOMPARE(ini.readInteger("SystemSet", "SkinColor", 0), 0);
        QCOMPARE(ini.readBool("SystemSet", "FirstRun", true), true);
        QCOMPARE(ini.readString("WordSteno", "BookName", "vivodu"), QString("vivodu"));
        // The file must still be missing after three reads, so reading never writes.
        QVERIFY(!QFile::exists(Paths::configFile())); // reads never create the file
    }

    // Only a whole base-10 integer that fits an int counts; blanks around it are trimmed. Anything
    // else, including an empty value, a fraction or a number past the int range, gives the default
    // 99.
    void integerParsing_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<int>("expected");
        QTest::newRow("plain") << QByteArray("42") << 42;
        QTest::newRow("negative") << QByteArray("-7") << -7;
        QTest::newRow("blanks") << QByteArray("  5 ") << 5;
        QTest::newRow("text") << QByteArray("abc") << 99;
        QTest::newRow("trailing junk") << QByteArray("3x") << 99;
        QTest::newRow("empty") << QByteArray("") << 99;
        QTest::newRow("fraction") << QByteArray("1.5") << 99;
        QTest::newRow("overflow") << QByteArray("99999999999") << 99;
    }
    void integerParsing()
    {
        QFETCH(QByteArray, stored);
        QFETCH(int, expected);
        test::TestHome home;
        // Each row's bytes become the JGTime value under [WordSteno], followed by a newline.
        writeFile(Paths::configFile(), "[WordSteno]\nJGTime=" + stored + "\n");
        QCOMPARE(test::settings().readInteger("WordSteno", "JGTime", 99), expected);
    }

    void namesIgnoreCase()
    {
        test::TestHome home;
        // Two section headers differing only in case are one section: SkinColor comes from the
        // first header and Tempo from the second.
        writeFile(Paths::configFile(), "[systemset]\nskincolor=3\n[SYSTEMSET]\nTempo=-20\n");
        IniFile &ini = test::settings();
        QCOMPARE(ini.readInteger("SystemSet", "SkinColor", 0), 3);
        QCOMPARE(ini.readInteger("SYSTEMSET", "tempo", 0), -20);
        // Writing under yet another spelling updates the existing key instead of adding one; the
        // file text is then checked for exactly one header and one key.
        QVERIFY(ini.writeInteger("SYSTEMSET", "SKINCOLOR", 4));
        QCOMPARE(ini.readInteger("systemSet", "skinColor", 0), 4);
        // The rewrite keeps one section and one key.
        QFile f(Paths::configFile());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray text = f.readAll();
        QCOMPARE(text.toLower().count("skincolor="), 1);
        QCOMPARE(text.toLower().count("[systemset]"), 1);
    }

    // writeBool stores "0" or "1". readBool is true for any non-zero integer (7 gives true), and a
    // value that is not an integer gives the default.
    void booleansAreIntegers()
    {
        test::TestHome home;
        IniFile &ini = test::settings();
        QVERIFY(ini.writeBool("WordSteno", "Mute", false));
        QCOMPARE(ini.readString("WordSteno", "Mute", ""), QString("0"));
        QCOMPARE(ini.readBool("WordSteno", "Mute", true), false);
        QVERIFY(ini.writeBool("WordSteno", "Mute", true));
        QCOMPARE(ini.readString("WordSteno", "Mute", ""), QString("1"));
        QVERIFY(ini.writeInteger("WordSteno", "Mute", 7));
        QCOMPARE(ini.readBool("WordSteno", "Mute", false), true);
        QVERIFY(ini.writeString("WordSteno", "Mute", "yes"));
        QCOMPARE(ini.readBool("WordSteno", "Mute", false), false); // not an integer: default
    }

    void everyWriteReachesTheFile()
    {
        test::TestHome home;
        test::settings().writeString("WordSteno", "LessonName", QString::fromUtf8("vivodu(一) 第2课"));
        test::settings().writeInteger("WordSteno", "JGTime", 3);
        // A second object reading the file sees both writes at once, with the
        // Chinese text intact.
        IniFile other(Paths::configFile());
        QCOMPARE(other.readString("WordSteno", "LessonName", ""), QString::fromUtf8("vivodu(一) 第2课"));
        QCOMPARE(other.readInteger("WordSteno", "JGTime", 0), 3);
        // No temporary file is left beside it.
        const QStringList left = QDir(home.path()).entryList(QDir::Files);
        // entryList lists plain files only, so this checks that the home folder holds no file
        // besides Config.ini.
        QCOMPARE(left, QStringList{"Config.ini"});
        // It may hold the translation service's key: nobody but its owner reads it.
        const QFile::Permissions p = QFileInfo(Paths::configFile()).permissions();
        QVERIFY(p & QFile::ReadOwner);
        // Group and other read/write bits must all be clear; only the owner's read bit is
        // required.
        QVERIFY(!(p & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther)));
    }

    void valuesKeepTheirText()
    {
        test::TestHome home;
        IniFile &ini = test::settings();
        // Leading and trailing spaces and an '=' inside the value are kept exactly.
        ini.writeString("VoiceOut", "OutPath", " /home/a b/=x ");
        ini.writeString("VoiceOut", "Bad", "line1\nline2");
        IniFile other(Paths::configFile());
        QCOMPARE(other.readString("VoiceOut", "OutPath", ""), QString(" /home/a b/=x "));
        // A newline in a written value comes back as a single space, so a value can never add a
        // line to the file.
        QCOMPARE(other.readString("VoiceOut", "Bad", ""), QString("line1 line2"));
        QCOMPARE(other.readString("VoiceOut", "Missing", "d"), QString("d"));
    }

    void damagedFilesGiveDefaults_data()
    {
        QTest::addColumn<QByteArray>("content");
        // Each row holds the file bytes and the values JGTime and BookName must then read as.
        QTest::addColumn<int>("jgTime");        // [WordSteno] JGTime, default 2, range 0..60
        QTest::addColumn<QString>("bookName");  // [WordSteno] BookName, default "vivodu"

        QByteArray binary;
        // The filler bytes come from a fixed formula, so every run tests the same 4096 bytes.
        for (int i = 0; i < 4096; ++i)
            binary += char((i * 131 + 7) & 0xff);
        QTest::newRow("binary garbage") << binary << 2 << "vivodu";
        QTest::newRow("huge number") << QByteArray("[WordSteno]\nJGTime=99999999999999\n") << 2 << "vivodu";
        // A value outside 0..60 gives the default 2 rather than being clamped to 60.
        QTest::newRow("out of range") << QByteArray("[WordSteno]\nJGTime=3000000\n") << 2 << "vivodu";
        QTest::newRow("negative") << QByteArray("[WordSteno]\nJGTime=-5\n") << 2 << "vivodu";
        QTest::newRow("wrong type") << QByteArray("[WordSteno]\nJGTime=yes\n") << 2 << "vivodu";
        // With a repeated key, the later line wins: 3 then 4 reads as 4.
        QTest::newRow("duplicated key: last wins")
            << QByteArray("[WordSteno]\nJGTime=3\nJGTime=4\n") << 4 << "vivodu";
        // Sections are matched regardless of case and merged, even with another section in
        // between.
        QTest::newRow("duplicated section merges")
            << QByteArray("[WordSteno]\nJGTime=5\n[Other]\nx=1\n[wordsteno]\nBookName=b2\n") << 5 << "b2";
        // The byte that is not valid UTF-8 reads as U+FFFD, and the rest of the file still parses.
        QTest::newRow("not UTF-8")
            << QByteArray("[WordSteno]\nBookName=caf\xe9\nJGTime=7\n") << 7 << "caf\ufffd";
        // A key before any header belongs to no section, so [WordSteno] JGTime keeps its default.
        QTest::newRow("key before any section") << QByteArray("JGTime=9\n[WordSteno]\n") << 2 << "vivodu";
        // A header without its closing bracket opens no section, so the key under it is not found.
        QTest::newRow("unterminated section") << QByteArray("[WordSteno\nJGTime=9\n") << 2 << "vivodu";
        // The explicit length keeps the NUL byte, which the C-string constructor would stop at;
        // the value is not an integer, so the default applies.
        QTest::newRow("NUL bytes") << QByteArray("[WordSteno]\nJGTime=\0\0\n", 20) << 2 << "vivodu";
        QTest::newRow("CRLF lines") << QByteArray("[WordSteno]\r\nJGTime=8\r\n") << 8 << "vivodu";
    }

    // A damaged settings file never stops the program: what cannot be read
    // gives the default, and the next write leaves a whole, clean file.
    void damagedFilesGiveDefaults()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, jgTime);
        QFETCH(QString, bookName);
        test::TestHome home;
        writeFile(Paths::configFile(), content);
        IniFile ini(Paths::configFile());
        // With bounds given, readInteger returns the default for any value outside them.
        QCOMPARE(ini.readInteger("WordSteno", "JGTime", 2, 0, 60), jgTime);
        QCOMPARE(ini.readString("WordSteno", "BookName", "vivodu"), bookName);

        // After one write, a second reader must see the new key and the same JGTime and BookName
        // as before, so the rewrite keeps what was readable.
        QVERIFY(ini.writeInteger("SystemSet", "SkinColor", 3));
        IniFile again(Paths::configFile());
        QCOMPARE(again.readInteger("SystemSet", "SkinColor", 0), 3);
        QCOMPARE(again.readInteger("WordSteno", "JGTime", 2, 0, 60), jgTime);
        QCOMPARE(again.readString("WordSteno", "BookName", "vivodu"), bookName);
    }

    void unwritableFileReportsFailure()
    {
        test::TestHome home;
        // The parent folder does not exist, so the write cannot reach disk.
        IniFile ini(home.file("no/such/folder/Config.ini"));
        QVERIFY(!ini.writeInteger("A", "B", 1));
        // The failed write still changed this object's in-memory value.
        QCOMPARE(ini.readInteger("A", "B", 0), 1); // still seen by later reads
    }
};

QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_IniFile.moc"

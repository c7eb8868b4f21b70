/*
 * Tests the data-building tools from their outputs: speech trimming and encoding, the spoken form
 * of a word, how BookBuilder rejects bad word lists, unit-name clashes in the catalogue, and the
 * command-line program run as a child process. The cli helper starts the VEZI_CLI executable with
 * VEZI_SHARE pointed at the shipped data folder, so every command-line test reads the same shipped
 * books. test::TestHome is constructed at the start of most tests before anything touches settings
 * or data. Failure tests check two things: that the error text names the file and line, and that
 * neither the output nor its .part file is left behind. The last test opens a shipped book with
 * the sqlcipher shell and is skipped when that shell is not installed.
 */
#include "TestHome.h"
#include "BookBuilder.h"
#include "DataBuilder.h"
#include "SpeechSynth.h"
#include "data/Secrets.h"
#include "data/LessonData.h"
#include "data/db/Database.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace vezi;
using namespace vezi::tools;

class TestDataBuilder : public QObject
{
    Q_OBJECT

private:
    // Creates any missing parent folders first, so tests can write straight into subfolders of a
    // temporary directory. A failing QVERIFY returns from this helper only; the test is marked
    // failed but the caller keeps running.
    static void write(const QString &path, const QString &text)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    }

    // Exit code and both output streams of one run of the command-line program, each decoded as
    // UTF-8.
    struct CliResult
    {
        int code = -1;
        QString out;
        QString err;
    };
    // Runs the program with args and waits up to 60 seconds for it to end. VEZI_SHARE is added to
    // the inherited environment so the child reads the shipped data folder rather than whatever
    // the environment names.
    static CliResult cli(const QStringList &args)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("VEZI_SHARE", test::shippedDir());
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(VEZI_CLI), args);
        p.waitForFinished(60000);
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }

private Q_SLOTS:
    // Speech must be longer than a quarter second of samples; at a rate of 16000 that means more
    // than 4000 samples.
    void speechIsTrimmedAndEncoded()
    {
        SpeechSynth synth;
        QVERIFY2(synth.isReady(), qPrintable(synth.error()));
        std::vector<float> pcm = synth.speak(QString::fromUtf8("안녕하세요"), "ko");
        QVERIFY(pcm.size() > size_t(synth.sampleRate() / 4));
        // Pad with a second of silence on each side; trimming keeps at most 50 ms.
        std::vector<float> padded(size_t(synth.sampleRate()), 0.0f);
        padded.insert(padded.end(), pcm.begin(), pcm.end());
        padded.insert(padded.end(), size_t(synth.sampleRate()), 0.0f);
        SpeechSynth::trimAndNormalise(padded, synth.sampleRate());
        // After trimming, the padded buffer may exceed the raw speech by at most a tenth of a
        // second, which is 50 ms kept on each side. At a rate of 16000 that is 1600 extra samples.
        QVERIFY(padded.size() <= pcm.size() + size_t(synth.sampleRate() / 10));
        float peak = 0;
        for (float s : padded)
            peak = std::max(peak, std::fabs(s));
        // Normalisation must bring the loudest sample into the 0.85 to 0.9 band, below full scale.
        QVERIFY(peak > 0.85f && peak < 0.9f);
        // The Mandarin path goes through MP3 encoding and must yield more than 200 bytes.
        QVERIFY(synth.speakMp3(QString::fromUtf8("你好"), "cmn").size() > 200);
    }

    // spokenText removes parenthesised additions. In the second case the space before 하다 survives,
    // giving "숙제 하다" and not a joined word.
    void spokenTextDropsAdditions()
    {
        QCOMPARE(BookBuilder::spokenText(QString::fromUtf8("학교(學校)")), QString::fromUtf8("학교"));
        QCOMPARE(BookBuilder::spokenText(QString::fromUtf8("숙제(를) 하다")), QString::fromUtf8("숙제 하다"));
    }

    void badLinesNameTheirLineAndLeaveNothing_data()
    {
        QTest::addColumn<QString>("tsv");
        QTest::addColumn<QString>("expected");
        const QString header = "Book\tUnit\tLesson\tDanCi\tYinBiao\tCiXing\tCiYi\n";
        QTest::newRow("field count") << header + "b\tu\tl\t물\tmul\t名\t水\nb\tu\tl\t불\tbul\t名\n"
                                     << "words.tsv:3:";
        QTest::newRow("empty word") << header + "b\tu\tl\t\tmul\t名\t水\n" << "words.tsv:2:";
        // The second line names a different book (c), and one list may hold only one book.
        QTest::newRow("two books") << header + "b\tu\tl\t물\tmul\t名\t水\nc\tu\tl\t불\tbul\t名\t火\n"
                                   << "words.tsv:3:";
        // A header without CiYi must be refused with an error naming the missing column.
        QTest::newRow("missing column") << QString("Book\tUnit\tLesson\tDanCi\n") << "CiYi";
    }
    void badLinesNameTheirLineAndLeaveNothing()
    {
        QFETCH(QString, tsv);
        QFETCH(QString, expected);
        test::TestHome home;
        QTemporaryDir dir;
        write(dir.filePath("words.tsv"), tsv);
        SpeechSynth synth;
        // The callback receives progress messages; here they are ignored.
        BookBuilder builder(synth, [](const QString &) {});
        CatalogueBook book;
        QString error;
        const QString out = dir.filePath("out/book.dat");
        // The build must fail, and neither the book file nor a leftover out.part may exist
        // afterwards.
        QVERIFY(!builder.build(ItemKind::Word, dir.filePath("words.tsv"), {}, out, &book, &error));
        QVERIFY2(error.contains(expected), qPrintable(error));
        QVERIFY(!QFile::exists(out));
        QVERIFY(!QFile::exists(out + ".part"));
    }

    // Two books with the same unit name U must be refused, the error must name U, and m.dat must
    // not be created.
    void catalogueRejectsSharedUnitNames()
    {
        test::TestHome home;
        QTemporaryDir dir;
        CatalogueBook a{ItemKind::Word, "A", "a.dat", {{"U", "L1"}}};
        CatalogueBook b{ItemKind::Word, "B", "b.dat", {{"U", "L2"}}};
        QString error;
        QVERIFY(!DataBuilder::writeCatalogue(dir.filePath("m.dat"), {a, b}, &error));
        QVERIFY(error.contains("U"));
        QVERIFY(!QFile::exists(dir.filePath("m.dat")));
        // The same call with only book a succeeds, so the earlier failure came from the clash
        // alone.
        QVERIFY(DataBuilder::writeCatalogue(dir.filePath("m.dat"), {a}, &error));
    }

    void cliListsTheShippedBook()
    {
        test::TestHome home;
        // The shipped data must list vivodu first, followed by a tab.
        const CliResult books = cli({"books", "--words"});
        QCOMPARE(books.code, 0);
        QVERIFY(books.out.startsWith("vivodu\t"));

        const CliResult lessons = cli({"lessons", "--sentences", "vivodu"});
        QCOMPARE(lessons.code, 0);
        QVERIFY(lessons.out.contains(QString::fromUtf8("vivodu(一)\tvivodu(一) 第1课\n")));

        const CliResult items = cli({"items", "--words", "vivodu", QString::fromUtf8("vivodu(一) 第1课")});
        QCOMPARE(items.code, 0);
        const QStringList lines = items.out.split('\n', Qt::SkipEmptyParts);
        // A shipped lesson has at least 15 items, and every line has six tab-separated fields
        // whose fifth and sixth fields are positive integers.
        QVERIFY(lines.size() >= 15);
        for (const QString &line : lines) {
            const QStringList f = line.split('\t');
            QCOMPARE(f.size(), 6);
            QVERIFY(f[4].toInt() > 0 && f[5].toInt() > 0);
        }

        // An unknown book fails with nothing on standard output and its name in the error. An
        // unknown command exits with 2, kept apart from the code 1 of a failed lookup.
        const CliResult bad = cli({"items", "--words", "nope", "x"});
        QVERIFY(bad.code != 0);
        QVERIFY(bad.out.isEmpty());
        QVERIFY(bad.err.contains("nope"));
        QCOMPARE(cli({"frobnicate"}).code, 2);
    }

    void cliListsHanjaReadings()
    {
        test::TestHome home;
        // Without --meaning, every reading is printed as a traditional form, a tab and a
        // simplified form, one per line.
        const CliResult all = cli({"hanja", QString::fromUtf8("학교")});
        QCOMPARE(all.code, 0);
        QVERIFY(all.out.contains(QString::fromUtf8("學校\t学校\n")));
        QVERIFY(all.out.contains(QString::fromUtf8("學敎\t学教\n")));

        // --meaning keeps only the reading whose simplified form matches exactly.
        const CliResult chosen = cli({"hanja", QString::fromUtf8("학교"), "--meaning", QString::fromUtf8("学校")});
        QCOMPARE(chosen.code, 0);
        QCOMPARE(chosen.out, QString::fromUtf8("學校\t学校\n"));

        // Exit code 1 with empty output when no reading matches the given meaning.
        for (const char *meaning : {"爱", "学习"}) {
            const CliResult none = cli({"hanja", QString::fromUtf8("사랑"), "--meaning", QString::fromUtf8(meaning)});
            QCOMPARE(none.code, 1);
            QVERIFY(none.out.isEmpty());
        }
        // A word ending in 하다 still finds the reading of its stem. Calling hanja with no word is a
        // usage error (2).
        QCOMPARE(cli({"hanja", QString::fromUtf8("운동하다"), "--meaning", QString::fromUtf8("运动")}).out,
                 QString::fromUtf8("運動\t运动\n"));
        QCOMPARE(cli({"hanja"}).code, 2);
    }

    // Rows cover both named keys and a raw key string, each with a code page passed to the program
    // unchanged.
    void cliCipherRoundTrip_data()
    {
        QTest::addColumn<QStringList>("keyArgs");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("text");
        QTest::newRow("word key, Korean") << QStringList{"--key", "word"} << "949" << QString::fromUtf8("안녕하세요");
        QTest::newRow("sentence key, Chinese") << QStringList{"--key", "sentence"} << "936" << QString::fromUtf8("你好吗？");
        QTest::newRow("raw key") << QStringList{"--key-string", "12345678"} << "936" << QString::fromUtf8("中文");
    }
    void cliCipherRoundTrip()
    {
        QFETCH(QStringList, keyArgs);
        QFETCH(QString, page);
        QFETCH(QString, text);
        test::TestHome home;
        const CliResult enc = cli(QStringList{"cipher", "encode", "--code-page", page} + keyArgs + QStringList{text});
        QCOMPARE(enc.code, 0);
        const QString stored = enc.out.trimmed();
        // Encoded output must be upper-case hexadecimal only. Decoding it with the same key and
        // code page must give back the original text.
        QVERIFY(QRegularExpression("^[0-9A-F]+$").match(stored).hasMatch());
        const CliResult dec = cli(QStringList{"cipher", "decode", "--code-page", page} + keyArgs + QStringList{stored});
        QCOMPARE(dec.out.trimmed(), text);
    }

    void bookFileNeedsItsPassword()
    {
        const QString shell = QStandardPaths::findExecutable("sqlcipher");
        if (shell.isEmpty())
            QSKIP("the sqlcipher shell is not installed");
        // Without a key, the sqlcipher shell must report that the shipped book is encrypted.
        const QString file = test::shippedDir() + "/data/vivodu_c.dat";
        QVERIFY(QFile::exists(file));
        QProcess p;
        p.start(shell, {file, "select count(*) from TB_Word;"});
        p.waitForFinished(30000);
        const QString all = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
        QVERIFY2(all.contains("file is encrypted or is not a database"), qPrintable(all));

        // With the derived password the same shell reads it.
        test::TestHome home;
        QProcess q;
        q.start(shell, {file});
        // The key and query go in on standard input, and closing the write channel lets the shell
        // end at end of input.
        q.write("PRAGMA key = '" + Secrets::databasePassword(test::settings()) + "';\nselect count(*) > 0 from TB_Word;\n");
        q.closeWriteChannel();
        q.waitForFinished(30000);
        // Only the last output line is compared: it holds the result of count(*) > 0, which prints
        // 1 when TB_Word has rows.
        QCOMPARE(QString::fromUtf8(q.readAllStandardOutput()).trimmed().split('\n').last(), QString("1"));
    }
};

// No GUI application object is needed for these tests.
QTEST_GUILESS_MAIN(TestDataBuilder)
#include "tst_DataBuilder.moc"

// The pieces of the data builder (drawing scripts, documents, tones) and the
// build-book command that adds a book of one's own to a data folder.
#include "BookInstaller.h"
#include "DataBuilder.h"
#include "DocumentBuilder.h"
#include "DrawingScript.h"
#include "SoundBuilder.h"
#include "SpeechSynth.h"
#include "TestHome.h"
#include "audio/AudioFileReader.h"
#include "lessondata/LessonData.h"
#include "lessondata/Secrets.h"
#include "lessondata/db/Database.h"
#include "lessondata/db/Query.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace vezi;
using namespace vezi::tools;

namespace {

void write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

void write(const QString &path, const QString &text)
{
    write(path, text.toUtf8());
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

const QString kWordHeader = QStringLiteral("Book\tUnit\tLesson\tDanCi\tYinBiao\tCiXing\tCiYi\n");

QString wordRows(const QString &book, const QString &unit, const QStringList &lessons)
{
    QString text = kWordHeader;
    for (const QString &lesson : lessons) {
        text += QStringLiteral("%1\t%2\t%3\t물\tmul\t名\t水\n").arg(book, unit, lesson);
        text += QStringLiteral("%1\t%2\t%3\t불\tbul\t名\t火\n").arg(book, unit, lesson);
    }
    return text;
}

QStringList bookNames(const std::vector<CatalogueBook> &books)
{
    QStringList names;
    for (const auto &b : books)
        names << b.book + u':' + b.fileName;
    return names;
}

} // namespace

class TestDataTools : public QObject
{
    Q_OBJECT

private:
    test::TestHome m_home;
    SpeechSynth m_synth;

    bool install(const QString &tsv, const QString &out, ItemKind kind, QString *error,
                 const QString &audio = {}, const QString &file = {})
    {
        BookInstaller installer(m_synth, [](const QString &) {});
        return installer.install({kind, tsv, audio, out, file}, error);
    }

    static std::vector<CatalogueBook> catalogue(const QString &out)
    {
        std::vector<CatalogueBook> books;
        QString error;
        if (!DataBuilder::readCatalogue(out + "/data/m_Data.dat", &books, &error))
            qWarning() << error;
        return books;
    }

    struct CliResult
    {
        int code = -1;
        QString out;
        QString err;
    };
    static CliResult cli(const QStringList &args, const QString &share = {})
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (!share.isEmpty())
            env.insert("VEZI_SHARE", share);
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(VEZI_CLI), args);
        p.waitForFinished(60000);
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }

private Q_SLOTS:
    void drawingScriptErrorsNameTheirLine_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("expected");
        QTest::newRow("size not first") << "rect 0 0 1 1 #000000\n" << "pic.txt:1:";
        QTest::newRow("field missing") << "size 10 10\nrect 0 0 5 #000000\n" << "pic.txt:2:";
        QTest::newRow("unknown") << "size 10 10\n\n# note\nsquare 1 1 #000000\n" << "pic.txt:4: unknown instruction";
        QTest::newRow("bad colour") << "size 10 10\nfill #12345\n" << "pic.txt:2: not a colour";
        QTest::newRow("named colour") << "size 10 10\nfill red\n" << "pic.txt:2: not a colour";
        QTest::newRow("negative width") << "size 10 10\nrect 0 0 -3 4 #000000\n" << "pic.txt:2:";
        QTest::newRow("two-point polygon") << "size 10 10\npolygon 0 0 5 5 #000000\n" << "pic.txt:2:";
        QTest::newRow("odd point list") << "size 10 10\npolygon 0 0 5 5 9 9 1 #000000\n" << "pic.txt:2:";
        QTest::newRow("zero line width") << "size 10 10\nline 0 0 5 5 0 #000000\n" << "pic.txt:2:";
        QTest::newRow("direction") << "size 10 10\ngradient 0 0 5 5 #000000 #FFFFFF diagonal\n" << "pic.txt:2:";
        QTest::newRow("text without text") << "size 10 10\ntext 1 1 12 #000000\n" << "pic.txt:2:";
        QTest::newRow("second size") << "size 10 10\nsize 20 20\n" << "pic.txt:2:";
        QTest::newRow("huge canvas") << "size 50000 10\n" << "pic.txt:1:";
        QTest::newRow("empty") << "\n# nothing\n" << "pic.txt: the script is empty";
    }
    void drawingScriptErrorsNameTheirLine()
    {
        QFETCH(QString, script);
        QFETCH(QString, expected);
        DrawingScript s;
        QString error;
        QVERIFY(!s.parse(script, "pic.txt", &error));
        QVERIFY2(error.startsWith(expected), qPrintable(error));
        QImage image;
        QVERIFY(!s.render(&image, &error)); // nothing half-parsed is drawn
    }

    void drawingScriptPaintsInOrder()
    {
        DrawingScript s;
        QString error;
        QVERIFY2(s.parse("size 100 60\n"
                         "fill #FFFFFF\n"
                         "rect 10 10 20 20 #FF0000\n"
                         "ellipse 50 10 40 40 #0000FF\n"
                         "rect 15 15 5 5 #00FF00\n"
                         "gradient 0 50 100 10 #000000 #FFFFFF horizontal\n"
                         "rect 60 0 10 5 #80000000\n"
                         "polygon 0 0 9 0 0 9 #00FFFF\n",
                         "t.txt", &error),
                 qPrintable(error));
        QCOMPARE(s.size(), QSize(100, 60));
        QImage image;
        QVERIFY2(s.render(&image, &error), qPrintable(error));
        QCOMPARE(image.size(), QSize(100, 60));
        QCOMPARE(image.pixelColor(12, 12), QColor(Qt::red));
        QCOMPARE(image.pixelColor(17, 17), QColor(Qt::green)); // later paints over earlier
        QCOMPARE(image.pixelColor(70, 30), QColor(Qt::blue));
        QCOMPARE(image.pixelColor(51, 11), QColor(Qt::white)); // outside the ellipse
        QVERIFY(qGray(image.pixel(2, 55)) < 20);
        QVERIFY(qGray(image.pixel(97, 55)) > 235);
        QVERIFY(std::abs(qGray(image.pixel(65, 2)) - 127) < 10); // half-transparent black
        QCOMPARE(image.pixelColor(2, 2), QColor(Qt::cyan));
    }

    void scatterAndTextAreRepeatable()
    {
        auto render = [](const QString &script) {
            DrawingScript s;
            QString error;
            QImage image;
            if (!s.parse(script, "t.txt", &error) || !s.render(&image, &error))
                qWarning() << error;
            return image;
        };
        const QImage a = render("size 200 100\nfill #000000\nscatter 50 0 0 200 100 4 7 #FFFFFF\n");
        const QImage b = render("size 200 100\nfill #000000\nscatter 50 0 0 200 100 4 7 #FFFFFF\n");
        const QImage c = render("size 200 100\nfill #000000\nscatter 50 0 0 200 100 4 8 #FFFFFF\n");
        QVERIFY(!a.isNull());
        QCOMPARE(a, b);
        QVERIFY(a != c);
        QVERIFY(a != render("size 200 100\nfill #000000\n"));

        const QImage text = render(QString::fromUtf8("size 200 60\nfill #FFFFFF\ntext 5 5 30 #000000 한글 汉字 ㄱ\n"));
        int dark = 0;
        for (int y = 0; y < text.height(); ++y)
            for (int x = 0; x < text.width(); ++x)
                dark += qGray(text.pixel(x, y)) < 128;
        QVERIFY2(dark > 200, qPrintable(QString::number(dark)));
        QCOMPARE(DrawingScript::encodePng(text), DrawingScript::encodePng(text));
    }

    void imagesEncodeRepeatably()
    {
        DrawingScript s;
        QString error;
        QImage image;
        QVERIFY(s.parse("size 64 48\nradial 32 24 20 #FF0000 #00FF0000\n", "t.txt", &error));
        QVERIFY(s.render(&image, &error));
        for (const bool jpeg : {false, true}) {
            QByteArray first = jpeg ? DrawingScript::encodeJpeg(image) : DrawingScript::encodePng(image);
            const QByteArray second = jpeg ? DrawingScript::encodeJpeg(image) : DrawingScript::encodePng(image);
            QCOMPARE(first, second);
            QBuffer buffer(&first);
            QImageReader reader(&buffer);
            QCOMPARE(reader.format(), jpeg ? QByteArray("jpeg") : QByteArray("png"));
            const QImage back = reader.read();
            QCOMPARE(back.size(), QSize(64, 48));
            if (jpeg) // no transparency: the clear corners come out white
                QVERIFY(qGray(back.pixel(1, 1)) > 240);
            else
                QCOMPARE(qAlpha(back.pixel(1, 1)), 0);
        }
    }

    void documentPicturesAreEmbedded()
    {
        QTemporaryDir dir;
        write(dir.filePath("box.txt"), QString("size 120 40\nfill #336699\n"));
        QString html = "<p>a<img src=\"pic:box\"> b <img src='pic:box'></p><img src=\"other.png\">";
        QString error;
        QVERIFY2(DocumentBuilder::embedPictures(&html, dir.path(), "doc.html", &error), qPrintable(error));
        QVERIFY(!html.contains("pic:"));
        QVERIFY(html.contains("src=\"other.png\""));
        static const QRegularExpression data("src=\"data:image/png;base64,([^\"]+)\"");
        auto it = data.globalMatch(html);
        int count = 0;
        while (it.hasNext()) {
            QImage img;
            QVERIFY(img.loadFromData(QByteArray::fromBase64(it.next().captured(1).toLatin1()), "PNG"));
            QCOMPARE(img.size(), QSize(120, 40));
            ++count;
        }
        QCOMPARE(count, 2);

        QString missing = "<img src=\"pic:nothere\">";
        QVERIFY(!DocumentBuilder::embedPictures(&missing, dir.path(), "doc.html", &error));
        QVERIFY2(error.contains("doc.html") && error.contains("nothere"), qPrintable(error));
        QString escape = "<img src=\"pic:../box\">";
        QVERIFY(!DocumentBuilder::embedPictures(&escape, dir.path(), "doc.html", &error));
    }

    void documentTreeIsChecked_data()
    {
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QString>("expected");
        QTest::newRow("unknown parent") << "1\t0\tRoot\tdocuments/a.html\n2\t7\tChild\tdocuments/a.html\n" << "tree.tsv:3:";
        QTest::newRow("parent after child") << "2\t1\tChild\tdocuments/a.html\n1\t0\tRoot\tdocuments/a.html\n" << "tree.tsv:2:";
        QTest::newRow("same title") << "1\t0\tRoot\tdocuments/a.html\n2\t1\tRoot\tdocuments/a.html\n" << "tree.tsv:3:";
        QTest::newRow("same key") << "1\t0\tRoot\tdocuments/a.html\n1\t0\tOther\tdocuments/a.html\n" << "tree.tsv:3:";
        QTest::newRow("quote in title") << "1\t0\tRoot's\tdocuments/a.html\n" << "tree.tsv:2:";
        QTest::newRow("outside content") << "1\t0\tRoot\t../a.html\n" << "tree.tsv:2:";
        QTest::newRow("missing document") << "1\t0\tRoot\tdocuments/none.html\n" << "tree.tsv:2:";
        QTest::newRow("missing picture") << "1\t0\tRoot\tdocuments/b.html\n" << "nothere";
    }
    void documentTreeIsChecked()
    {
        QFETCH(QString, rows);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        write(dir.filePath("documents/a.html"), QString("<p>text</p>"));
        write(dir.filePath("documents/b.html"), QString("<p><img src=\"pic:nothere\"></p>"));
        write(dir.filePath("documents/tree.tsv"), "ID\tParentID\tTitle\tFile\n" + rows);
        DocumentBuilder builder([](const QString &) {});
        QString error;
        const QString out = dir.filePath("out/GData.dat");
        QVERIFY(!builder.build(dir.path(), out, &error));
        QVERIFY2(error.contains(expected), qPrintable(error));
        QVERIFY(!QFile::exists(out));
        QVERIFY(!QFile::exists(out + ".part"));
    }

    void documentTreeIsStored()
    {
        QTemporaryDir dir;
        write(dir.filePath("documents/a.html"), QString("<p>root</p>"));
        write(dir.filePath("documents/b.html"), QString::fromUtf8("<p>자음 <img src=\"pic:box\"></p>"));
        write(dir.filePath("documents/pictures/box.txt"), QString("size 20 20\nfill #FF0000\n"));
        write(dir.filePath("documents/tree.tsv"),
              QString::fromUtf8("ID\tParentID\tTitle\tFile\n1\t0\t入门\tdocuments/a.html\n2\t1\t辅音\tdocuments/b.html\n"));
        DocumentBuilder builder([](const QString &) {});
        QString error;
        const QString out = dir.filePath("GData.dat");
        QVERIFY2(builder.build(dir.path(), out, &error), qPrintable(error));
        Database db("DocCheck", nullptr, Database::Registration::Private);
        db.setFileName(out);
        db.setPassword(Secrets::databasePassword());
        Query tree(&db);
        tree.addLine("select Key, Parent, List from Introduction_TV");
        tree.open();
        QCOMPARE(tree.recordCount(), 2);
        QVERIFY(tree.isNull("Parent"));
        tree.next();
        QCOMPARE(tree.integer("Key"), 2);
        QCOMPARE(tree.integer("Parent"), 1);
        QCOMPARE(tree.text("List"), QString::fromUtf8("辅音"));
        Query doc(&db);
        doc.addLine("Select * From Introduction_Data Where Title=:t");
        doc.setParam("t", QString::fromUtf8("辅音"));
        doc.open();
        QVERIFY(doc.text("Data").startsWith(QString::fromUtf8("<p>자음 <img src=\"data:image/png;base64,")));
    }

    void toneDescriptions_data()
    {
        QTest::addColumn<QString>("wave");
        QTest::addColumn<int>("volume");
        QTest::addColumn<QString>("notes");
        QTest::addColumn<int>("samples"); // -1: refused
        QTest::newRow("tones and a rest") << "sine" << 50 << "440:100 0:50 880>440:100" << 44100 / 4;
        QTest::newRow("noise") << "noise" << 30 << "1000:20" << 882;
        QTest::newRow("every wave") << "triangle" << 100 << "300:10" << 441;
        QTest::newRow("unknown wave") << "organ" << 50 << "440:100" << -1;
        QTest::newRow("volume 0") << "sine" << 0 << "440:100" << -1;
        QTest::newRow("volume 101") << "sine" << 101 << "440:100" << -1;
        QTest::newRow("no duration") << "sine" << 50 << "440" << -1;
        QTest::newRow("zero duration") << "sine" << 50 << "440:0" << -1;
        QTest::newRow("glide from a rest") << "sine" << 50 << "0>440:100" << -1;
        QTest::newRow("above Nyquist") << "sine" << 50 << "30000:10" << -1;
        QTest::newRow("too long") << "sine" << 50 << "440:60000" << -1;
        QTest::newRow("no notes") << "sine" << 50 << "  " << -1;
    }
    void toneDescriptions()
    {
        QFETCH(QString, wave);
        QFETCH(int, volume);
        QFETCH(QString, notes);
        QFETCH(int, samples);
        std::vector<float> out;
        QString why;
        const bool ok = SoundBuilder::synthesiseTones(wave, volume, notes, &out, &why);
        QCOMPARE(ok, samples >= 0);
        if (!ok) {
            QVERIFY(!why.isEmpty());
            return;
        }
        QCOMPARE(int(out.size()), samples);
        float peak = 0;
        for (float s : out)
            peak = std::max(peak, std::fabs(s));
        QVERIFY(peak > 0.1f && peak <= volume / 100.0f + 1e-4f);
        QVERIFY(std::fabs(out.front()) < 0.02f && std::fabs(out.back()) < 0.02f); // faded
    }

    void wavFilesDecode()
    {
        std::vector<float> tone;
        QString why;
        QVERIFY(SoundBuilder::synthesiseTones("square", 80, "500:50 0:10 700:40", &tone, &why));
        const QByteArray wav = SoundBuilder::wavFile(tone, SoundBuilder::SampleRate);
        AudioFileReader reader;
        QVERIFY(reader.openMemory(wav));
        QCOMPARE(reader.sampleRate(), 44100);
        QCOMPARE(reader.channels(), 1);
        QCOMPARE(reader.frames(), qint64(tone.size()));
        const QVector<float> back = reader.readAllFloat();
        QCOMPARE(back.size(), qsizetype(tone.size()));
        for (size_t i = 0; i < tone.size(); i += 97)
            QVERIFY(std::fabs(back[qsizetype(i)] - tone[i]) < 1e-3f);

        QVERIFY(SoundBuilder::silenceMp3(0).isEmpty());
        QVERIFY(SoundBuilder::silenceMp3(6).isEmpty());
        QVERIFY(reader.openMemory(SoundBuilder::silenceMp3(3)));
        QVERIFY(std::abs(reader.durationMs() - 1500) <= 60);
    }

    void feedbackNamesMustDifferBeyondCase()
    {
        QTemporaryDir dir;
        write(dir.filePath("sounds/feedback.tsv"),
              QString("File\tWave\tVolume\tNotes\nok.wav\tsine\t50\t440:50\nOK.wav\tsine\t50\t880:50\n"));
        write(dir.filePath("sounds/previews.tsv"), QString("File\tVoice\tText\n"));
        SoundBuilder builder(m_synth, [](const QString &) {});
        QString error;
        QVERIFY(!builder.build(dir.filePath("sounds"), dir.filePath("out"), &error));
        QVERIFY2(error.contains("feedback.tsv:3:") && error.contains("OK.wav"), qPrintable(error));

        write(dir.filePath("sounds/feedback.tsv"),
              QString("File\tWave\tVolume\tNotes\n../ok.wav\tsine\t50\t440:50\n"));
        QVERIFY(!builder.build(dir.filePath("sounds"), dir.filePath("out"), &error));
        QVERIFY2(error.contains("feedback.tsv:2:"), qPrintable(error));
        QVERIFY(!QFile::exists(dir.filePath("ok.wav")));
    }

    void buildBookAddsToTheCatalogueAndKeepsTheOthers()
    {
        QTemporaryDir dir;
        const QString out = dir.filePath("share");
        write(dir.filePath("first.tsv"), wordRows("First", "F(一)", {"F 第1课", "F 第2课"}));
        write(dir.filePath("second.tsv"), wordRows("Second", "S(一)", {"S 第1课"}));
        write(dir.filePath("talk.tsv"), QString::fromUtf8("Book\tUnit\tLesson\tJuZi\tJuYi\n"
                                                          "Talk\tT(一)\tT 第1课\t안녕하세요.\t你好。\n"));
        QString error;
        QVERIFY2(install(dir.filePath("first.tsv"), out, ItemKind::Word, &error), qPrintable(error));
        QVERIFY2(install(dir.filePath("talk.tsv"), out, ItemKind::Sentence, &error), qPrintable(error));
        QVERIFY2(install(dir.filePath("second.tsv"), out, ItemKind::Word, &error), qPrintable(error));
        QCOMPARE(bookNames(catalogue(out)),
                 QStringList({"First:first_c.dat", "Second:second_c.dat", "Talk:talk_j.dat"}));
        QVERIFY(QFile::exists(out + "/data/first_c.dat"));
        QVERIFY(QFile::exists(out + "/data/talk_j.dat"));

        // Rebuilding a book replaces it where it stands.
        write(dir.filePath("first.tsv"), wordRows("First", "F(一)", {"F 第1课", "F 第2课", "F 第3课"}));
        QVERIFY2(install(dir.filePath("first.tsv"), out, ItemKind::Word, &error), qPrintable(error));
        const auto books = catalogue(out);
        QCOMPARE(bookNames(books), QStringList({"First:first_c.dat", "Second:second_c.dat", "Talk:talk_j.dat"}));
        QCOMPARE(books.front().lessons.size(), size_t(3));
        QCOMPARE(books.front().lessons.back().lesson, QString("F 第3课"));

        // The program lists them, followed by the user library.
        const CliResult listed = cli({"books", "--words"}, out);
        QCOMPARE(listed.code, 0);
        QVERIFY2(listed.out.startsWith("First\tfirst_c.dat\nSecond\tsecond_c.dat\n"), qPrintable(listed.out));
        QVERIFY(listed.out.contains(QString::fromUtf8(DataFiles::UserWordBook)));
        const CliResult items = cli({"items", "--words", "First", "F 第3课"}, out);
        QCOMPARE(items.code, 0);
        QCOMPARE(items.out.count('\n'), 2);
    }

    void buildBookTakesRecordingsFromTheAudioFolder()
    {
        QTemporaryDir dir;
        const QString out = dir.filePath("share");
        write(dir.filePath("mine.tsv"), wordRows("Mine", "M(一)", {"M 第1课"}));
        const QByteArray own = SoundBuilder::silenceMp3(1);
        write(dir.filePath("audio/2.mp3"), own);              // by line number
        write(dir.filePath("audio/火_chi.mp3"), own + own);   // by text
        QString error;
        QVERIFY2(install(dir.filePath("mine.tsv"), out, ItemKind::Word, &error, dir.filePath("audio"), "own.dat"),
                 qPrintable(error));
        Database book("BookCheck", nullptr, Database::Registration::Private);
        book.setFileName(out + "/data/own.dat");
        book.setPassword(Secrets::databasePassword());
        const auto items = readLessonItems(book, ItemKind::Word, "M 第1课");
        QCOMPARE(items.size(), size_t(2));
        QCOMPARE(items[0].soundKorean, own);
        QVERIFY(!items[0].soundChinese.isEmpty() && items[0].soundChinese != own);
        QCOMPARE(items[1].soundChinese, own + own);
        QVERIFY(!items[1].soundKorean.isEmpty());
    }

    void buildBookRefusesAndChangesNothing_data()
    {
        QTest::addColumn<QString>("tsv");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("expected");
        QTest::newRow("bad line") << kWordHeader + "X\tX(一)\tX 第1课\t물\tmul\t名\t水\nX\tX(一)\tX 第1课\t불\tbul\t名\n"
                                  << "" << "x.tsv:3:";
        QTest::newRow("empty word") << kWordHeader + "X\tX(一)\tX 第1课\t\tmul\t名\t水\n" << "" << "x.tsv:2:";
        QTest::newRow("unit of another book") << wordRows("X", "A(一)", {"X 第1课"}) << "" << "A(一)";
        QTest::newRow("file of another book") << wordRows("X", "X(一)", {"X 第1课"}) << "a_c.dat" << "a_c.dat";
        QTest::newRow("catalogue file") << wordRows("X", "X(一)", {"X 第1课"}) << "m_Data.dat" << "m_Data.dat";
        QTest::newRow("path as file") << wordRows("X", "X(一)", {"X 第1课"}) << "../x.dat" << "../x.dat";
        QTest::newRow("user library name") << wordRows(QString::fromUtf8(DataFiles::UserWordBook), "X(一)", {"X 第1课"})
                                           << "" << QString::fromUtf8(DataFiles::UserWordBook);
        QTest::newRow("no items") << kWordHeader << "" << "no items";
    }
    void buildBookRefusesAndChangesNothing()
    {
        QFETCH(QString, tsv);
        QFETCH(QString, file);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const QString out = dir.filePath("share");
        QString error;
        CatalogueBook existing{ItemKind::Word, "A", "a_c.dat", {{"A(一)", "A 第1课"}}};
        QVERIFY(DataBuilder::writeCatalogue(out + "/data/m_Data.dat", {existing}, &error));
        write(out + "/data/a_c.dat", QByteArray("book A"));
        const QByteArray before = readFile(out + "/data/m_Data.dat");
        write(dir.filePath("x.tsv"), tsv);

        QVERIFY(!install(dir.filePath("x.tsv"), out, ItemKind::Word, &error, {}, file));
        QVERIFY2(error.contains(expected), qPrintable(error));
        QCOMPARE(readFile(out + "/data/m_Data.dat"), before);
        QCOMPARE(readFile(out + "/data/a_c.dat"), QByteArray("book A"));
        QCOMPARE(QDir(out + "/data").entryList(QDir::Files | QDir::Hidden, QDir::Name), QStringList({"a_c.dat", "m_Data.dat"}));
    }

    void buildBookLeavesAnUnreadableCatalogueAlone()
    {
        QTemporaryDir dir;
        const QString out = dir.filePath("share");
        write(out + "/data/m_Data.dat", QByteArray("not a database, but somebody's file"));
        write(dir.filePath("x.tsv"), wordRows("X", "X(一)", {"X 第1课"}));
        QString error;
        QVERIFY(!install(dir.filePath("x.tsv"), out, ItemKind::Word, &error));
        QVERIFY2(error.contains("m_Data.dat"), qPrintable(error));
        QCOMPARE(readFile(out + "/data/m_Data.dat"), QByteArray("not a database, but somebody's file"));
        QVERIFY(!QFile::exists(out + "/data/x_c.dat"));
    }

    void buildBookCommandLine()
    {
        QTemporaryDir dir;
        const QString out = dir.filePath("share");
        write(dir.filePath("my words.tsv"), wordRows("Mine", "M(一)", {"M 第1课"}));

        const CliResult noOut = cli({"build-book", "--words", dir.filePath("my words.tsv")});
        QCOMPARE(noOut.code, 2);
        QVERIFY(noOut.err.contains("--out"));
        QCOMPARE(cli({"build-book", dir.filePath("my words.tsv"), "--out", out}).code, 2); // no kind

        const CliResult missing = cli({"build-book", "--words", dir.filePath("none.tsv"), "--out", out});
        QCOMPARE(missing.code, 1);
        QVERIFY(missing.err.contains("none.tsv"));
        QVERIFY(!QFile::exists(out + "/data/m_Data.dat"));

        const CliResult ok = cli({"build-book", "--words", dir.filePath("my words.tsv"), "--out", out});
        QVERIFY2(ok.code == 0, qPrintable(ok.err));
        QCOMPARE(bookNames(catalogue(out)), QStringList({"Mine:my_words_c.dat"}));
    }
};

QTEST_MAIN(TestDataTools)
#include "tst_DataTools.moc"

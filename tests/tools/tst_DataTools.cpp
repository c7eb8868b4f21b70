// The pieces of the data builder (pictures, documents, tones) and the
// build-book command that adds a book of one's own to a data folder.
#include "BookInstaller.h"
#include "DataBuilder.h"
#include "DocumentBuilder.h"
#include "ResourceBuilder.h"
#include "SoundBuilder.h"
#include "SpeechSynth.h"
#include "SvgPicture.h"
#include "TestHome.h"
#include "media/AudioFileReader.h"
#include "data/LessonData.h"
#include "data/Secrets.h"
#include "data/db/Database.h"
#include "data/db/Query.h"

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

// Creates missing parent folders first. A failing QVERIFY returns from this helper only, not from
// the test that called it.
void write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Text goes to disk as UTF-8.
void write(const QString &path, const QString &text)
{
    write(path, text.toUtf8());
}

// Returns an empty array when the file cannot be opened, so a missing file compares equal to an
// empty one.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The seven-column header of a word list, the same header BookBuilder is tested with.
const QString kWordHeader = QStringLiteral("Book\tUnit\tLesson\tDanCi\tYinBiao\tCiXing\tCiYi\n");

// Adds two words for each lesson, so n lessons give 2n data lines. For example, {"F 第1课", "F 第2课"}
// yields the header plus four lines, and one lesson yields the two items counted in the
// command-line checks below.
QString wordRows(const QString &book, const QString &unit, const QStringList &lessons)
{
    QString text = kWordHeader;
    for (const QString &lesson : lessons) {
        text += QStringLiteral("%1\t%2\t%3\t물\tmul\t名\t水\n").arg(book, unit, lesson);
        text += QStringLiteral("%1\t%2\t%3\t불\tbul\t名\t火\n").arg(book, unit, lesson);
    }
    return text;
}

// One "book:file" string per book in catalogue order, such as "First:first_c.dat", so the order
// and the file names are compared at once.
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
    // One home and one speech synthesiser are shared by every test in this object, so the
    // synthesiser is constructed once.
    test::TestHome m_home;
    SpeechSynth m_synth;

    // Installs one list through BookInstaller with progress ignored. An empty file lets the
    // installer choose the name from the list, as first.tsv becomes first_c.dat below; an empty
    // audio folder means no recordings are supplied.
    bool install(const QString &tsv, const QString &out, ItemKind kind, QString *error,
                 const QString &audio = {}, const QString &file = {})
    {
        BookInstaller installer(m_synth, [](const QString &) {});
        return installer.install({kind, tsv, audio, out, file}, error);
    }

    // Reads the catalogue at out/data/m_Data.dat. On failure it logs a warning and returns an
    // empty list, so the comparison that follows fails and shows the difference.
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
    // VEZI_SHARE is set only when share is given; otherwise the child gets the inherited
    // environment unchanged.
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
    // Every error must start with the file name and, where a line is known, carry it. A parse that
    // fails at any point must leave no size and nothing drawable.
    void svgPictureErrorsNameTheirFile_data()
    {
        QTest::addColumn<QString>("svg");
        QTest::addColumn<QString>("expected");
        const QString open = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\">\n";
        QTest::newRow("not XML") << "size 10 10\nfill #000000\n" << "pic.svg:1:";
        QTest::newRow("unclosed element") << open + "<rect width=\"5\" height=\"5\">\n</svg>\n" << "pic.svg:3:";
        QTest::newRow("empty") << "" << "pic.svg:";
        QTest::newRow("root not svg") << "<html width=\"10\" height=\"10\"/>" << "pic.svg:1: the root element must be <svg>";
        QTest::newRow("no size") << "<svg xmlns=\"http://www.w3.org/2000/svg\">\n</svg>" << "pic.svg:1: <svg> needs width and height";
        // Percent, fractional, zero and very large sizes are all refused. The canvas must be a
        // whole, positive number of pixels within a limit.
        QTest::newRow("percent") << "<svg width=\"100%\" height=\"10\"/>" << "pic.svg:1: <svg> needs";
        QTest::newRow("fraction") << "<svg width=\"10\" height=\"10.5\"/>" << "pic.svg:1: <svg> needs";
        QTest::newRow("zero") << "<svg width=\"0\" height=\"10\"/>" << "pic.svg:1: <svg> needs";
        QTest::newRow("huge canvas") << "<svg width=\"50000\" height=\"10\"/>" << "pic.svg:1: <svg> needs";
        QTest::newRow("bad colour") << open + "\n<rect width=\"5\" height=\"5\" fill=\"#12345\"/>\n</svg>" << "pic.svg:3: not a colour";
        QTest::newRow("unknown colour name") << open + "<rect width=\"5\" height=\"5\" stroke=\"reddish\"/></svg>" << "pic.svg:2: not a colour";
        QTest::newRow("bad stop colour") << open + "<linearGradient id=\"g\"><stop offset=\"0\" stop-color=\"#GG0000\"/></linearGradient></svg>"
                                         << "pic.svg:2: not a colour";
        QTest::newRow("element not drawn") << open + "<filter id=\"f\"/>\n</svg>" << "pic.svg:2: Qt Svg does not draw <filter>";
        QTest::newRow("misspelt element") << open + "\n\n<rectangle width=\"5\" height=\"5\"/></svg>" << "pic.svg:4: Qt Svg does not draw";
        // Only the missing id is required, so its position in the message is free.
        QTest::newRow("missing gradient") << open + "<rect width=\"5\" height=\"5\" fill=\"url(#nothere)\"/>\n</svg>"
                                          << "#nothere";
        QTest::newRow("image from a file") << open + "<image width=\"5\" height=\"5\" href=\"/etc/picture.png\"/></svg>"
                                           << "pic.svg:2: an <image> must embed";
    }
    void svgPictureErrorsNameTheirFile()
    {
        QFETCH(QString, svg);
        QFETCH(QString, expected);
        SvgPicture picture;
        QString error;
        QVERIFY(!picture.parse(svg.toUtf8(), "pic.svg", &error));
        QVERIFY2(error.startsWith("pic.svg:") && error.contains(expected), qPrintable(error));
        // After a failed parse, size() is empty and render() also fails.
        QCOMPARE(picture.size(), QSize());
        QImage image;
        QVERIFY(!picture.render(&image, &error)); // nothing half-read is drawn
    }

    void svgPicturePaintsInOrder()
    {
        SvgPicture picture;
        QString error;
        // The width "100px" is accepted as 100, as the size check below shows.
        QVERIFY2(picture.parse("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100px\" height=\"60\">\n"
                               "<!-- later shapes paint over earlier ones -->\n"
                               "<rect width=\"100\" height=\"60\" fill=\"#FFFFFF\"/>\n"
                               "<rect x=\"10\" y=\"10\" width=\"20\" height=\"20\" fill=\"#FF0000\"/>\n"
                               "<circle cx=\"70\" cy=\"30\" r=\"20\" fill=\"blue\"/>\n"
                               "<rect x=\"15\" y=\"15\" width=\"5\" height=\"5\" fill=\"#00FF00\"/>\n"
                               "<linearGradient id=\"shade\" gradientUnits=\"userSpaceOnUse\" x1=\"0\" y1=\"0\" x2=\"100\" y2=\"0\">\n"
                               "  <stop offset=\"0\" stop-color=\"#000000\"/><stop offset=\"1\" stop-color=\"#FFFFFF\"/>\n"
                               "</linearGradient>\n"
                               "<rect x=\"0\" y=\"50\" width=\"100\" height=\"10\" fill=\"url(#shade)\"/>\n"
                               "<rect x=\"60\" y=\"0\" width=\"10\" height=\"5\" fill=\"#000000\" fill-opacity=\"0.5\"/>\n"
                               "<polygon points=\"0,0 9,0 0,9\" fill=\"#00FFFF\"/>\n"
                               "</svg>\n",
                               "t.svg", &error),
                 qPrintable(error));
        QCOMPARE(picture.size(), QSize(100, 60));
        QVERIFY(!picture.drawsText());
        QImage image;
        QVERIFY2(picture.render(&image, &error), qPrintable(error));
        QCOMPARE(image.size(), QSize(100, 60));
        // Pixel (12,12) lies only in the red square (10..30).
        QCOMPARE(image.pixelColor(12, 12), QColor(Qt::red));
        // Pixel (17,17) lies in both the red square and the green one (15..20), and green is drawn
        // later.
        QCOMPARE(image.pixelColor(17, 17), QColor(Qt::green)); // later paints over earlier
        QCOMPARE(image.pixelColor(70, 30), QColor(Qt::blue));
        // Pixel (51,11) is about 26.9 from the circle centre (70,30), beyond radius 20, so only
        // the white background shows.
        QCOMPARE(image.pixelColor(51, 11), QColor(Qt::white)); // outside the circle
        // The gradient runs black to white from x=0 to x=100 in user space, so x=2 is near black
        // and x=97 near white.
        QVERIFY(qGray(image.pixel(2, 55)) < 20);
        QVERIFY(qGray(image.pixel(97, 55)) > 235);
        // Black at 0.5 opacity over white gives grey near 127.
        QVERIFY(std::abs(qGray(image.pixel(65, 2)) - 127) < 10); // half-transparent black
        // Pixel (2,2) is inside the triangle 0,0 9,0 0,9, drawn last.
        QCOMPARE(image.pixelColor(2, 2), QColor(Qt::cyan));
    }

    void svgPictureDrawsText()
    {
        // Logs the error and returns a null QImage when parsing or rendering fails.
        auto render = [](const QByteArray &svg) {
            SvgPicture picture;
            QString error;
            QImage image;
            if (!picture.parse(svg, "t.svg", &error) || !picture.render(&image, &error))
                qWarning() << error;
            return image;
        };
        const QByteArray page = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"60\">"
                                "<rect width=\"200\" height=\"60\" fill=\"#FFFFFF\"/>";
        const QImage text = render(page + QString::fromUtf8("<text x=\"5\" y=\"40\" font-family=\"Noto Sans CJK SC\" "
                                                            "font-size=\"30\" fill=\"#000000\">한글 汉字 ㄱ</text></svg>")
                                              .toUtf8());
        QVERIFY(!text.isNull());
        int dark = 0;
        for (int y = 0; y < text.height(); ++y)
            for (int x = 0; x < text.width(); ++x)
                dark += qGray(text.pixel(x, y)) < 128;
        // Korean, Chinese and jamo text at 30 px must darken more than 200 pixels, so glyphs were
        // actually drawn and not dropped.
        QVERIFY2(dark > 200, qPrintable(QString::number(dark)));
        // Rendering the same text twice must give equal images, and PNG encoding of one image must
        // give identical bytes.
        QCOMPARE(text, render(page + QString::fromUtf8("<text x=\"5\" y=\"40\" font-family=\"Noto Sans CJK SC\" "
                                                       "font-size=\"30\" fill=\"#000000\">한글 汉字 ㄱ</text></svg>")
                                         .toUtf8()));
        QCOMPARE(SvgPicture::encodePng(text), SvgPicture::encodePng(text));
        SvgPicture picture;
        QString error;
        // Text nested inside <g> still counts, so drawsText() looks below the top level.
        QVERIFY(picture.parse(page + "<g><text x=\"1\" y=\"9\">a</text></g></svg>", "t.svg", &error));
        QVERIFY(picture.drawsText());
    }

    void imagesEncodeRepeatably()
    {
        SvgPicture picture;
        QString error;
        QImage image;
        // A radial gradient runs from opaque red in the centre to fully transparent red at the
        // rim, so the corners stay clear.
        QVERIFY2(picture.parse("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"48\">"
                               "<radialGradient id=\"r\" gradientUnits=\"userSpaceOnUse\" cx=\"32\" cy=\"24\" r=\"20\">"
                               "<stop offset=\"0\" stop-color=\"#FF0000\"/>"
                               "<stop offset=\"1\" stop-color=\"#FF0000\" stop-opacity=\"0\"/></radialGradient>"
                               "<circle cx=\"32\" cy=\"24\" r=\"20\" fill=\"url(#r)\"/></svg>",
                               "t.svg", &error),
                 qPrintable(error));
        QVERIFY2(picture.render(&image, &error), qPrintable(error));
        // Each encoder must give byte-identical output on repeated calls, and the bytes must
        // decode as the right format at 64x48.
        for (const bool jpeg : {false, true}) {
            QByteArray first = jpeg ? SvgPicture::encodeJpeg(image) : SvgPicture::encodePng(image);
            const QByteArray second = jpeg ? SvgPicture::encodeJpeg(image) : SvgPicture::encodePng(image);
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
            const QRgb centre = back.pixel(32, 24);
            QVERIFY(qRed(centre) > 230 && qGreen(centre) < 40);
        }
    }

    // Both quote styles of pic:box are replaced by PNG data URIs at the picture's own 120x40 size.
    // Other image sources are left as they are.
    void documentPicturesAreEmbedded()
    {
        QTemporaryDir dir;
        write(dir.filePath("box.svg"), QString("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"120\" height=\"40\">"
                                              "<rect width=\"120\" height=\"40\" fill=\"#336699\"/></svg>"));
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
        // A name that climbs out of the picture folder with ../ is refused.
        QString escape = "<img src=\"pic:../box\">";
        QVERIFY(!DocumentBuilder::embedPictures(&escape, dir.path(), "doc.html", &error));
        write(dir.filePath("broken.svg"), QString("<svg width=\"10\" height=\"10\">\n<rect fill=\"#1234\"/></svg>"));
        QString broken = "<img src=\"pic:broken\">";
        QVERIFY(!DocumentBuilder::embedPictures(&broken, dir.path(), "doc.html", &error));
        QVERIFY2(error.startsWith("broken.svg:2: not a colour"), qPrintable(error));
    }

    // A resources folder the games accept: 15 icons of different sizes and
    // 24 pictures, written in reverse name order.
    static void writeResources(const QString &dir)
    {
        // Counts down so files are written in reverse name order. Names are padded to two digits,
        // so i=7 gives 07_icon.svg and 07_scene.svg.
        for (int i = 24; i >= 1; --i) {
            // Icon i is (16+i) by (20+i) pixels and filled with i*0x0A0B0C as six hex digits. For
            // example, icon 1 is 17x21 with #0A0B0C and icon 15 is 31x35 with #96A5B4; no byte
            // carries for i up to 15.
            if (i <= 15)
                write(QStringLiteral("%1/icons/%2_icon.svg").arg(dir).arg(i, 2, 10, QChar(u'0')),
                      QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\">"
                                     "<circle cx=\"8\" cy=\"8\" r=\"6\" fill=\"#%3\"/></svg>")
                          .arg(16 + i).arg(20 + i).arg(i * 0x0A0B0C, 6, 16, QChar(u'0')));
            // Picture i is (800+i) by 600 pixels, filled with i*0x090A0B.
            write(QStringLiteral("%1/pictures/%2_scene.svg").arg(dir).arg(i, 2, 10, QChar(u'0')),
                  QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"600\">"
                                 "<rect width=\"%1\" height=\"600\" fill=\"#%2\"/></svg>")
                      .arg(800 + i).arg(i * 0x090A0B, 6, 16, QChar(u'0')));
        }
        // A non-SVG file in icons must not stop the build, since the tests using this folder
        // expect success.
        write(dir + "/icons/notes.txt", QString("not a picture"));
    }

    void resourcesAreStoredInNameOrderAtTheirSize()
    {
        QTemporaryDir dir;
        writeResources(dir.filePath("resources"));
        ResourceBuilder builder([](const QString &) {});
        QString error;
        const QString out = dir.filePath("Resource.dat");
        QVERIFY2(builder.build(dir.filePath("resources"), out, &error), qPrintable(error));
        Database db("ResourceCheck");
        db.setFileName(out);
        db.setPassword(Secrets::databasePassword(test::settings()));
        // name is both the table and its blob column. rows is how many records the games need, and
        // format is the image format stored.
        struct Table
        {
            QString name;
            int rows;
            QString suffix;
            QByteArray format;
        };
        // Icons are stored as PNG and pictures as JPEG. In both tables, ID order must follow the
        // file names (01, 02, ...), whatever order the files were written in.
        for (const Table &table : {Table{"ICO", 15, "_icon", "png"}, Table{"PIC", 24, "_scene", "jpeg"}}) {
            Query q(&db);
            q.addLine(QStringLiteral("select ID, Name, %1 from %1 order by ID").arg(table.name));
            q.open();
            QCOMPARE(q.recordCount(), table.rows);
            int i = 1;
            for (q.first(); !q.eof(); q.next(), ++i) {
                QCOMPARE(q.text("Name"), QStringLiteral("%1%2").arg(i, 2, 10, QChar(u'0')).arg(table.suffix));
                QByteArray bytes = q.blob(table.name);
                QBuffer buffer(&bytes);
                QImageReader reader(&buffer);
                QCOMPARE(reader.format(), table.format);
                const QImage image = reader.read();
                // Each image keeps the size of its SVG canvas, with no scaling.
                QCOMPARE(image.size(), table.name == u"ICO" ? QSize(16 + i, 20 + i) : QSize(800 + i, 600));
                if (table.name == u"ICO") { // drawn on a clear canvas
                    // The circle at (8,8) with radius 6 reaches only to 14, and even icon 1 is
                    // 17x21, so the bottom-right pixel stays transparent.
                    QCOMPARE(qAlpha(image.pixel(image.width() - 1, image.height() - 1)), 0);
                    // The centre pixel is the fill colour at full opacity; for icon 1 that is
                    // 0xFF0A0B0C.
                    QCOMPARE(image.pixel(8, 8), qRgba(0, 0, 0, 255) | QRgb(i * 0x0A0B0C));
                }
            }
        }
    }

    // An empty svg means the file is removed. The expected counts follow from the 15 icons and 24
    // pictures written by writeResources.
    void resourceProblemsStopTheBuild_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("svg"); // empty: the file is removed
        QTest::addColumn<QString>("expected");
        QTest::newRow("too few icons") << "icons/15_icon.svg" << "" << "14 icons, the games need 15";
        QTest::newRow("too few pictures") << "pictures/01_scene.svg" << "" << "23 pictures, the games need 24";
        // Icons may be at most 128 pixels, so 129 fails. A picture 599 high fails even at 1000
        // wide, so its height limit is checked separately from its width.
        QTest::newRow("icon too big") << "icons/07_icon.svg" << "<svg width=\"129\" height=\"20\"/>"
                                      << "07_icon.svg: an icon is at most 128 pixels";
        QTest::newRow("picture too small") << "pictures/03_scene.svg" << "<svg width=\"1000\" height=\"599\"/>"
                                           << "03_scene.svg: a picture is at least 800";
        QTest::newRow("broken picture") << "pictures/24_scene.svg" << "<svg width=\"800\" height=\"600\">\n<rect>\n"
                                        << "24_scene.svg:3:";
        QTest::newRow("broken icon") << "icons/02_icon.svg" << "<svg width=\"20\" height=\"20\"><rect width=\"5\" height=\"5\" fill=\"url(#none)\"/></svg>"
                                     << "02_icon.svg:";
    }
    void resourceProblemsStopTheBuild()
    {
        QFETCH(QString, file);
        QFETCH(QString, svg);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        writeResources(dir.filePath("resources"));
        const QString path = dir.filePath("resources/" + file);
        QVERIFY(QFile::exists(path));
        if (svg.isEmpty())
            QVERIFY(QFile::remove(path));
        else
            write(path, svg);
        ResourceBuilder builder([](const QString &) {});
        QString error;
        const QString out = dir.filePath("out/Resource.dat");
        // The build must fail without leaving Resource.dat or its .part file, even in a folder
        // that did not exist before.
        QVERIFY(!builder.build(dir.filePath("resources"), out, &error));
        QVERIFY2(error.contains(expected), qPrintable(error));
        QVERIFY(!QFile::exists(out));
        QVERIFY(!QFile::exists(out + ".part"));
    }

    void documentTreeIsChecked_data()
    {
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QString>("expected");
        // Parent 7 does not exist, and the error points at the second row.
        QTest::newRow("unknown parent") << "1\t0\tRoot\tdocuments/a.html\n2\t7\tChild\tdocuments/a.html\n" << "tree.tsv:3:";
        QTest::newRow("parent after child") << "2\t1\tChild\tdocuments/a.html\n1\t0\tRoot\tdocuments/a.html\n" << "tree.tsv:2:";
        QTest::newRow("same title") << "1\t0\tRoot\tdocuments/a.html\n2\t1\tRoot\tdocuments/a.html\n" << "tree.tsv:3:";
        QTest::newRow("same key") << "1\t0\tRoot\tdocuments/a.html\n1\t0\tOther\tdocuments/a.html\n" << "tree.tsv:3:";
        // A title with a single quote is refused.
        QTest::newRow("quote in title") << "1\t0\tRoot's\tdocuments/a.html\n" << "tree.tsv:2:";
        // A file path outside the content folder is refused, as is one naming a document that does
        // not exist.
        QTest::newRow("outside content") << "1\t0\tRoot\t../a.html\n" << "tree.tsv:2:";
        QTest::newRow("missing document") << "1\t0\tRoot\tdocuments/none.html\n" << "tree.tsv:2:";
        // b.html refers to pic:nothere, so a missing embedded picture stops the whole build.
        QTest::newRow("missing picture") << "1\t0\tRoot\tdocuments/b.html\n" << "nothere";
    }
    void documentTreeIsChecked()
    {
        QFETCH(QString, rows);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        // Both documents exist in every case, so only the rows decide which check fails.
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
        // Pictures named with pic: are looked up in documents/pictures, beside the documents
        // themselves.
        write(dir.filePath("documents/b.html"), QString::fromUtf8("<p>자음 <img src=\"pic:box\"></p>"));
        write(dir.filePath("documents/pictures/box.svg"),
              QString("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" height=\"20\">"
                      "<rect width=\"20\" height=\"20\" fill=\"#FF0000\"/></svg>"));
        write(dir.filePath("documents/tree.tsv"),
              QString::fromUtf8("ID\tParentID\tTitle\tFile\n1\t0\t入门\tdocuments/a.html\n2\t1\t辅音\tdocuments/b.html\n"));
        DocumentBuilder builder([](const QString &) {});
        QString error;
        const QString out = dir.filePath("GData.dat");
        QVERIFY2(builder.build(dir.path(), out, &error), qPrintable(error));
        Database db("DocCheck");
        db.setFileName(out);
        db.setPassword(Secrets::databasePassword(test::settings()));
        Query tree(&db);
        // Introduction_TV holds the tree: Key from ID, Parent from ParentID and the title in List.
        tree.addLine("select Key, Parent, List from Introduction_TV");
        tree.open();
        QCOMPARE(tree.recordCount(), 2);
        // The root's ParentID of 0 is stored as a null Parent.
        QVERIFY(tree.isNull("Parent"));
        tree.next();
        QCOMPARE(tree.integer("Key"), 2);
        QCOMPARE(tree.integer("Parent"), 1);
        QCOMPARE(tree.text("List"), QString::fromUtf8("辅音"));
        Query doc(&db);
        // Introduction_Data is looked up by title, and its HTML has the picture already embedded
        // as a PNG data URI.
        doc.addLine("Select * From Introduction_Data Where Title=:t");
        doc.setParam("t", QString::fromUtf8("辅音"));
        doc.open();
        QVERIFY(doc.text("Data").startsWith(QString::fromUtf8("<p>자음 <img src=\"data:image/png;base64,")));
    }

    // samples counts at 44100 Hz, and -1 means the description is refused. For example, the first
    // row is 100 + 50 + 100 ms = 250 ms, which is 11025 samples; 20 ms gives 882 and 10 ms gives
    // 441.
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
        // Volume must lie between 1 and 100.
        QTest::newRow("volume 0") << "sine" << 0 << "440:100" << -1;
        QTest::newRow("volume 101") << "sine" << 101 << "440:100" << -1;
        QTest::newRow("no duration") << "sine" << 50 << "440" << -1;
        QTest::newRow("zero duration") << "sine" << 50 << "440:0" << -1;
        // A glide may not start from the rest frequency 0.
        QTest::newRow("glide from a rest") << "sine" << 50 << "0>440:100" << -1;
        // 30000 Hz lies above half the 44100 Hz rate.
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
        // On failure why must explain the refusal, and nothing else is checked.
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
        // The peak is bounded by volume/100 with a small tolerance and must be above 0.1, so the
        // tone is neither silent nor louder than asked.
        QVERIFY(peak > 0.1f && peak <= volume / 100.0f + 1e-4f);
        // Both ends are close to zero because each tone is faded in and out.
        QVERIFY(std::fabs(out.front()) < 0.02f && std::fabs(out.back()) < 0.02f); // faded
    }

    void wavFilesDecode()
    {
        std::vector<float> tone;
        QString why;
        // 50 + 10 + 40 ms = 100 ms, which is 4410 samples at 44100 Hz.
        QVERIFY(SoundBuilder::synthesiseTones("square", 80, "500:50 0:10 700:40", &tone, &why));
        const QByteArray wav = SoundBuilder::wavFile(tone, SoundBuilder::SampleRate);
        AudioFileReader reader;
        QVERIFY(reader.openMemory(wav));
        QCOMPARE(reader.sampleRate(), 44100);
        QCOMPARE(reader.channels(), 1);
        QCOMPARE(reader.frames(), qint64(tone.size()));
        const QVector<float> back = reader.readAllFloat();
        QCOMPARE(back.size(), qsizetype(tone.size()));
        // Every 97th sample must come back within 1e-3 after the round trip through WAV.
        for (size_t i = 0; i < tone.size(); i += 97)
            QVERIFY(std::fabs(back[qsizetype(i)] - tone[i]) < 1e-3f);

        // Counts of 0 and 6 give no data. A count of 3 lasts about 1500 ms, so each unit is half a
        // second here.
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
        // previews.tsv holds only its header, so only feedback.tsv decides the outcome.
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
        // Install order is First, Talk, Second, yet the catalogue lists First, Second, Talk. Word
        // books end in _c.dat and sentence books in _j.dat.
        QVERIFY2(install(dir.filePath("first.tsv"), out, ItemKind::Word, &error), qPrintable(error));
        QVERIFY2(install(dir.filePath("talk.tsv"), out, ItemKind::Sentence, &error), qPrintable(error));
        QVERIFY2(install(dir.filePath("second.tsv"), out, ItemKind::Word, &error), qPrintable(error));
        QCOMPARE(bookNames(catalogue(out)),
                 QStringList({"First:first_c.dat", "Second:second_c.dat", "Talk:talk_j.dat"}));
        QVERIFY(QFile::exists(out + "/data/first_c.dat"));
        QVERIFY(QFile::exists(out + "/data/talk_j.dat"));

        // Rebuilding a book replaces it where it stands.
        write(dir.filePath("first.tsv"), wordRows("First", "F(一)", {"F 第1课", "F 第2课", "F 第3课"}));
        // Reinstalling First with a third lesson keeps its place in the catalogue and replaces its
        // lessons: there are now 3, the last being F 第3课.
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
        // Lesson F 第3课 holds the two words wordRows adds to each lesson.
        QCOMPARE(items.out.count('\n'), 2);
    }

    void buildBookTakesRecordingsFromTheAudioFolder()
    {
        QTemporaryDir dir;
        const QString out = dir.filePath("share");
        write(dir.filePath("mine.tsv"), wordRows("Mine", "M(一)", {"M 第1课"}));
        const QByteArray own = SoundBuilder::silenceMp3(1);
        write(dir.filePath("audio/2.mp3"), own);              // by line number
        // A name made of the Chinese text 火 and the chi suffix becomes the Chinese sound of the
        // second word. own + own differs from own, so the two matches can be told apart.
        write(dir.filePath("audio/火_chi.mp3"), own + own);   // by text
        QString error;
        QVERIFY2(install(dir.filePath("mine.tsv"), out, ItemKind::Word, &error, dir.filePath("audio"), "own.dat"),
                 qPrintable(error));
        Database book("BookCheck");
        book.setFileName(out + "/data/own.dat");
        book.setPassword(Secrets::databasePassword(test::settings()));
        const auto items = readLessonItems(test::settings(), book, ItemKind::Word, "M 第1课");
        QCOMPARE(items.size(), size_t(2));
        QCOMPARE(items[0].soundKorean, own);
        // Sounds with no recording are synthesised, so they are non-empty and differ from the
        // supplied file.
        QVERIFY(!items[0].soundChinese.isEmpty() && items[0].soundChinese != own);
        QCOMPARE(items[1].soundChinese, own + own);
        QVERIFY(!items[1].soundKorean.isEmpty());
    }

    // Every row must fail without touching the existing catalogue or book A. file gives the output
    // name, and empty lets the installer choose it.
    void buildBookRefusesAndChangesNothing_data()
    {
        QTest::addColumn<QString>("tsv");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("expected");
        QTest::newRow("bad line") << kWordHeader + "X\tX(一)\tX 第1课\t물\tmul\t名\t水\nX\tX(一)\tX 第1课\t불\tbul\t名\n"
                                  << "" << "x.tsv:3:";
        QTest::newRow("empty word") << kWordHeader + "X\tX(一)\tX 第1课\t\tmul\t名\t水\n" << "" << "x.tsv:2:";
        // Unit A(一) already belongs to book A, so a new book may not use it.
        QTest::newRow("unit of another book") << wordRows("X", "A(一)", {"X 第1课"}) << "" << "A(一)";
        QTest::newRow("file of another book") << wordRows("X", "X(一)", {"X 第1课"}) << "a_c.dat" << "a_c.dat";
        // The catalogue's own file name and a name containing a path are both refused as book
        // files.
        QTest::newRow("catalogue file") << wordRows("X", "X(一)", {"X 第1课"}) << "m_Data.dat" << "m_Data.dat";
        QTest::newRow("path as file") << wordRows("X", "X(一)", {"X 第1课"}) << "../x.dat" << "../x.dat";
        QTest::newRow("user library name") << wordRows(QString::fromUtf8(DataFiles::UserWordBook), "X(一)", {"X 第1课"})
                                           << "" << QString::fromUtf8(DataFiles::UserWordBook);
        // A list with only its header has no items and is refused.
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
        // The data folder starts with a catalogue holding book A and a placeholder a_c.dat.
        CatalogueBook existing{ItemKind::Word, "A", "a_c.dat", {{"A(一)", "A 第1课"}}};
        QVERIFY(DataBuilder::writeCatalogue(out + "/data/m_Data.dat", {existing}, &error));
        write(out + "/data/a_c.dat", QByteArray("book A"));
        const QByteArray before = readFile(out + "/data/m_Data.dat");
        write(dir.filePath("x.tsv"), tsv);

        QVERIFY(!install(dir.filePath("x.tsv"), out, ItemKind::Word, &error, {}, file));
        QVERIFY2(error.contains(expected), qPrintable(error));
        QCOMPARE(readFile(out + "/data/m_Data.dat"), before);
        QCOMPARE(readFile(out + "/data/a_c.dat"), QByteArray("book A"));
        // Hidden files are listed too, so any leftover temporary or .part file would show up here.
        QCOMPARE(QDir(out + "/data").entryList(QDir::Files | QDir::Hidden, QDir::Name), QStringList({"a_c.dat", "m_Data.dat"}));
    }

    void buildBookLeavesAnUnreadableCatalogueAlone()
    {
        QTemporaryDir dir;
        const QString out = dir.filePath("share");
        // A catalogue that does not open as a database stops the install. The error names
        // m_Data.dat, the file keeps its bytes and no book file is written.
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

        // A missing --out or a missing --words/--sentences choice is a usage error (2). A list
        // that cannot be read is a failure (1) and must not create a catalogue.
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
        // The space in "my words.tsv" becomes an underscore in the book file name.
        QCOMPARE(bookNames(catalogue(out)), QStringList({"Mine:my_words_c.dat"}));
    }
};

QTEST_MAIN(TestDataTools)
#include "tst_DataTools.moc"

/*
 * Tests the workbook readers and the import planner. The inputs are xlsx files built in memory by
 * the fixture, delimited text files written to temporary folders, a stored .xls workbook, and a
 * folder of stored input files. Readers give a SheetData with row and column counts, row-major
 * cells, and empty text for blank cells. Broken input must surface as SpreadsheetError carrying a
 * message. planGroups checks how planImport cuts rows into numbered lessons.
 */
#include "TestHome.h"
#include "XlsxFixture.h"
#include "data/library/LibraryImport.h"
#include "data/library/Spreadsheet.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace vezi;
using test::XlsxSheet;

class TestSpreadsheet : public QObject
{
    Q_OBJECT
private slots:
    void xlsxCellKinds();
    void xlsxSeveralSheets();
    void extensionPicksReader_data();
    void extensionPicksReader();
    void delimited_data();
    void delimited();
    void malformed_data();
    void malformed();
    void millionEmptyRowsIsAnEmptySheet();
    void farAwayCellIsRefused();
    void textFileNamedXls();
    void realXlsWorkbook();
    void inputsFoundByFuzzing();
    void planGroups_data();
    void planGroups();
};

// Fixture markers "#n:", "#b:" and "#i:" write number, boolean and inline-string cells. They come
// back as "15" and "3.25", as "True" and "False", and as the raw inline text with & and < intact.
// An empty row is kept, and the column count is that of the widest row.
void TestSpreadsheet::xlsxCellKinds()
{
    XlsxSheet s{QStringLiteral("词"), {}, {}};
    s.rows << QStringList{QStringLiteral("사과"), QStringLiteral("#n:15"), QStringLiteral("#b:1"), QStringLiteral("#b:0")};
    s.rows << QStringList{QStringLiteral("#i:인라인 & <글>"), QString(), QStringLiteral("#n:3.25"), QStringLiteral("苹果")};
    s.rows << QStringList{};
    s.rows << QStringList{QString(), QStringLiteral("끝")};
    auto book = openXlsx(test::makeXlsx({s}));
    QCOMPARE(book->sheetNames(), QStringList{QStringLiteral("词")});
    const SheetData d = book->sheet(0);
    QCOMPARE(d.rows, 4);
    QCOMPARE(d.columns, 4);
    QCOMPARE(d.cell(0, 0), QStringLiteral("사과"));
    QCOMPARE(d.cell(0, 1), QStringLiteral("15"));
    QCOMPARE(d.cell(0, 2), QStringLiteral("True"));
    QCOMPARE(d.cell(0, 3), QStringLiteral("False"));
    QCOMPARE(d.cell(1, 0), QStringLiteral("인라인 & <글>"));
    QCOMPARE(d.cell(1, 1), QString());
    QCOMPARE(d.cell(1, 2), QStringLiteral("3.25"));
    QCOMPARE(d.cell(1, 3), QStringLiteral("苹果"));
    QCOMPARE(d.cell(2, 0), QString());
    QCOMPARE(d.cell(3, 1), QStringLiteral("끝"));
}

// Sheet index 3 is past the three sheets and throws. An empty sheet reports zero columns.
void TestSpreadsheet::xlsxSeveralSheets()
{
    XlsxSheet a{QStringLiteral("第一"), {{"a1"}}, {}};
    XlsxSheet b{QStringLiteral("第二"), {{"b1", "b2"}, {"b3"}}, {}};
    XlsxSheet empty{QStringLiteral("空"), {}, {}};
    auto book = openXlsx(test::makeXlsx({a, b, empty}));
    QCOMPARE(book->sheetNames(), (QStringList{"第一", "第二", "空"}));
    QCOMPARE(book->sheet(1).cell(0, 1), QStringLiteral("b2"));
    QCOMPARE(book->sheet(1).rows, 2);
    QCOMPARE(book->sheet(2).columns, 0);
    QVERIFY_THROWS_EXCEPTION(SpreadsheetError, book->sheet(3));
}

// Format is chosen from the extension, ignoring case. Only the xlsx rows also write a file and
// open it, since the others would need other content.
void TestSpreadsheet::extensionPicksReader_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("format");
    QTest::newRow("xlsx") << "w.xlsx" << int(WorkbookFormat::Xlsx);
    QTest::newRow("XLSX") << "w.XLSX" << int(WorkbookFormat::Xlsx);
    QTest::newRow("Xlsx") << "w.Xlsx" << int(WorkbookFormat::Xlsx);
    QTest::newRow("xls") << "w.xls" << int(WorkbookFormat::Xls);
    QTest::newRow("csv") << "w.CSV" << int(WorkbookFormat::Csv);
    QTest::newRow("tsv") << "w.tsv" << int(WorkbookFormat::Tsv);
}

void TestSpreadsheet::extensionPicksReader()
{
    QFETCH(QString, name);
    QFETCH(int, format);
    QCOMPARE(int(workbookFormat(name)), format);
    if (format != int(WorkbookFormat::Xlsx))
        return;
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    QVERIFY(test::writeFile(path, test::makeXlsx({XlsxSheet{"S", {{"안녕"}}, {}}})));
    QCOMPARE(openWorkbook(path)->sheet(0).cell(0, 0), QStringLiteral("안녕"));
}

// row1 is the expected second row, and the single sheet takes the file's base name "a". The cases
// cover a UTF-8 BOM being dropped, quoted fields with commas, doubled quotes and an embedded
// newline under CRLF endings, tab-separated cells that keep their commas, and a GB18030-encoded
// file.
void TestSpreadsheet::delimited_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QStringList>("row1"); // the second row
    QTest::newRow("csv with BOM") << "a.csv" << QByteArray("\xEF\xBB\xBFh1,h2\n사과,苹果\n") << QStringList{"사과", "苹果"};
    QTest::newRow("csv quoted") << "a.csv" << QByteArray("h1,h2\r\n\"a, b\",\"say \"\"hi\"\"\nnext\"\r\n")
                                << QStringList{"a, b", "say \"hi\"\nnext"};
    QTest::newRow("tsv") << "a.tsv" << QByteArray("h1\th2\nx,y\tz\n") << QStringList{"x,y", "z"};
    QTest::newRow("csv in GB18030") << "a.csv" << QByteArray("h1,h2\nx,\xC6\xBB\xB9\xFB\n") << QStringList{"x", "苹果"};
}

void TestSpreadsheet::delimited()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, data);
    QFETCH(QStringList, row1);
    QTemporaryDir dir;
    QVERIFY(test::writeFile(dir.filePath(name), data));
    auto book = openWorkbook(dir.filePath(name));
    QCOMPARE(book->sheetNames(), QStringList{QStringLiteral("a")});
    const SheetData d = book->sheet(0);
    QCOMPARE(d.rows, 2);
    QCOMPARE(d.cell(0, 0), QStringLiteral("h1"));
    QCOMPARE((QStringList{d.cell(1, 0), d.cell(1, 1)}), row1);
}

// Every case must fail: an empty file, zips cut short, a zip signature followed by junk, a zip
// without workbook parts, sheet XML cut off mid-element, sheet parts removed, and a workbook
// listing no sheets.
void TestSpreadsheet::malformed_data()
{
    QTest::addColumn<QByteArray>("data");
    const QByteArray good = test::makeXlsx({test::wordSheet(20)});
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("truncated zip") << good.left(good.size() / 2);
    QTest::newRow("zip cut at the end") << good.left(good.size() - 10);
    QTest::newRow("not a zip") << QByteArray("PK\x03\x04 this is not really a zip file");
    QTest::newRow("zip without workbook") << test::zipEntries({{QStringLiteral("hello.txt"), QByteArray("hi")}});
    auto entries = test::xlsxEntries({test::wordSheet(3)});
    for (auto &e : entries) {
        if (e.first == QStringLiteral("xl/worksheets/sheet1.xml"))
            e.second = "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v>";
    }
    QTest::newRow("sheet XML cut short") << test::zipEntries(entries);
    entries = test::xlsxEntries({test::wordSheet(3)});
    entries.removeIf([](const auto &e) { return e.first.startsWith(QStringLiteral("xl/worksheets")); });
    QTest::newRow("sheet part missing") << test::zipEntries(entries);
    entries = test::xlsxEntries({test::wordSheet(3)});
    for (auto &e : entries) {
        if (e.first == QStringLiteral("xl/workbook.xml"))
            e.second = "<workbook><sheets></sheets></workbook>";
    }
    QTest::newRow("no sheets") << test::zipEntries(entries);
}

// Every sheet is read because some faults only show when sheet() parses a sheet. Reaching QFAIL
// means nothing threw.
void TestSpreadsheet::malformed()
{
    QFETCH(QByteArray, data);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bad.xlsx"));
    QVERIFY(test::writeFile(path, data));
    try {
        auto book = openWorkbook(path);
        for (int i = 0; i < book->sheetNames().size(); ++i)
            book->sheet(i);
        QFAIL("a broken workbook was read without complaint");
    } catch (const SpreadsheetError &e) {
        QVERIFY(!e.message().isEmpty());
    }
}

// The dimension claims A1:C1000000, but no row holds a cell, so the sheet comes out 0 by 0. The 30
// MiB reserve (30 << 20 bytes) covers about 20 bytes for each of the million row elements.
void TestSpreadsheet::millionEmptyRowsIsAnEmptySheet()
{
    QByteArray xml("<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                   "<dimension ref=\"A1:C1000000\"/><sheetData>");
    xml.reserve(30 << 20);
    for (int r = 1; r <= 1000000; ++r) {
        xml += "<row r=\"";
        xml += QByteArray::number(r);
        xml += "\"/>";
    }
    xml += "</sheetData></worksheet>";
    auto book = openXlsx(test::makeXlsx({XlsxSheet{"S", {}, xml}}));
    const SheetData d = book->sheet(0);
    QCOMPARE(d.rows, 0);
    QCOMPARE(d.columns, 0);
}

// XFD1048576 is the last cell the xlsx grid allows. The reader refuses the sheet with
// SpreadsheetError rather than building a grid reaching that far.
void TestSpreadsheet::farAwayCellIsRefused()
{
    const QByteArray xml("<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>a</t></is></c></row>"
                         "<row r=\"1048576\"><c r=\"XFD1048576\"><v>1</v></c></row></sheetData></worksheet>");
    auto book = openXlsx(test::makeXlsx({XlsxSheet{"S", {}, xml}}));
    QVERIFY_THROWS_EXCEPTION(SpreadsheetError, book->sheet(0));
}

// A file named .xls that holds delimited text, or nothing at all, is refused rather than read as
// text. A missing file throws too.
void TestSpreadsheet::textFileNamedXls()
{
    QTemporaryDir dir;
    for (const char *name : {"text.xls", "empty.XLS"}) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QVERIFY(test::writeFile(path, qstrcmp(name, "text.xls") == 0 ? QByteArray("단어,뜻\n사과,苹果\n") : QByteArray()));
        QVERIFY_THROWS_EXCEPTION(SpreadsheetError, openWorkbook(path));
    }
    QVERIFY_THROWS_EXCEPTION(SpreadsheetError, openWorkbook(dir.filePath(QStringLiteral("missing.xlsx"))));
}

// A workbook written by a real BIFF8 writer (see workbooks/make_words_xls.py):
// sheet names, Korean and Chinese texts, a blank row, numbers and a truth value
// (which the .xls reader can only see as the number 1).
void TestSpreadsheet::realXlsWorkbook()
{
    // VEZI_USERLIB_WORKBOOKS is supplied by the build. The blank fifth row is kept as empty cells,
    // and the third sheet yields no rows and no cells.
    auto book = openWorkbook(QStringLiteral(VEZI_USERLIB_WORKBOOKS "/words.xls"));
    QCOMPARE(book->sheetNames(), (QStringList{QStringLiteral("生活单词"), QStringLiteral("Sheet2"), QStringLiteral("空")}));

    const SheetData words = book->sheet(0);
    QCOMPARE(words.rows, 7);
    QCOMPARE(words.columns, 3);
    QCOMPARE(words.cell(0, 2), QStringLiteral("词义"));
    QCOMPARE(words.cell(1, 0), QStringLiteral("사과"));
    QCOMPARE(words.cell(1, 2), QStringLiteral("苹果"));
    QCOMPARE(words.cell(3, 1), QStringLiteral("动"));
    for (int c = 0; c < 3; ++c)
        QCOMPARE(words.cell(4, c), QString());
    QCOMPARE(words.cell(5, 0), QStringLiteral("예쁘다"));
    QCOMPARE(words.cell(6, 0), QStringLiteral("15"));
    QCOMPARE(words.cell(6, 1), QStringLiteral("3.25"));
    QCOMPARE(words.cell(6, 2), QStringLiteral("1")); // FreeXL reports truth values as numbers

    QCOMPARE(book->sheet(1).cell(0, 0), QStringLiteral("두 번째"));
    const SheetData empty = book->sheet(2);
    QCOMPARE(empty.rows, 0);
    QCOMPARE(empty.cells.size(), 0);
}

// Each file in VEZI_USERLIB_INPUTS is opened and all of its sheets are read. Each file may succeed
// or throw SpreadsheetError with a message; any other exception fails the test. The non-empty
// check keeps a wrong folder path from letting the test pass while checking nothing.
void TestSpreadsheet::inputsFoundByFuzzing()
{
    const QDir dir(QStringLiteral(VEZI_USERLIB_INPUTS));
    const QStringList files = dir.entryList(QDir::Files);
    QVERIFY(!files.isEmpty());
    for (const QString &name : files) {
        try {
            auto book = openWorkbook(dir.filePath(name));
            for (int i = 0; i < book->sheetNames().size(); ++i)
                book->sheet(i);
        } catch (const SpreadsheetError &e) {
            QVERIFY2(!e.message().isEmpty(), qPrintable(name));
        }
    }
}

// rows counts the header row too. For example, 101 rows with the header skipped leave 100, which
// become six lessons of 15 and one of 10.
void TestSpreadsheet::planGroups_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("skipHeader");
    QTest::addColumn<int>("groupSize");
    QTest::addColumn<QList<int>>("sizes");
    QTest::newRow("100 under a header") << 101 << true << 15 << QList<int>{15, 15, 15, 15, 15, 15, 10};
    QTest::newRow("exact groups") << 30 << false << 15 << QList<int>{15, 15};
    QTest::newRow("one row, header skipped") << 1 << true << 15 << QList<int>{};
    QTest::newRow("one row kept") << 1 << false << 15 << QList<int>{1};
    QTest::newRow("empty sheet") << 0 << false << 15 << QList<int>{};
}

// Lessons are named from 第1组 upward, and their row ranges follow each other without gaps, starting
// just after the header when it is skipped.
void TestSpreadsheet::planGroups()
{
    QFETCH(int, rows);
    QFETCH(bool, skipHeader);
    QFETCH(int, groupSize);
    QFETCH(QList<int>, sizes);
    ImportRequest r;
    r.unit = QStringLiteral("生活");
    r.groupSize = groupSize;
    r.skipHeader = skipHeader;
    const auto plan = planImport(r, rows);
    QCOMPARE(int(plan.size()), sizes.size());
    int next = skipHeader ? 1 : 0;
    for (int i = 0; i < sizes.size(); ++i) {
        QCOMPARE(plan[i].lesson, QStringLiteral("生活第%1组").arg(i + 1));
        QCOMPARE(plan[i].rowCount, sizes[i]);
        QCOMPARE(plan[i].firstRow, next);
        next += sizes[i];
    }
    // Into one group: every row but the header, in one piece.
    r.group = QStringLiteral("生活第3组");
    const auto one = planImport(r, rows);
    QCOMPARE(one.size(), size_t(rows > (skipHeader ? 1 : 0) ? 1 : 0));
}

QTEST_GUILESS_MAIN(TestSpreadsheet)
#include "tst_Spreadsheet.moc"

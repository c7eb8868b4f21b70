/*
 * Tests importing spreadsheet rows into the user library. Each test builds a fresh database
 * fixture and usually creates a unit through UserLibrary. It turns an in-memory xlsx, or a
 * hand-built SheetData, into rows and runs LibraryImporter with an ImportRequest that names the
 * unit, the header handling and the column mapping. Results are checked through the ImportResult
 * counts and by reading back groups, entries or raw TB_Word and TB_Sentence rows. The stop and
 * failure tests also require that no database transaction is left open after run returns or
 * throws.
 */
#include "LibraryFixture.h"
#include "TestHome.h"
#include "XlsxFixture.h"
#include "data/db/Query.h"
#include "data/library/HeaderColumns.h"
#include "data/library/LibraryImport.h"
#include "data/library/UserLibrary.h"

#include <QtTest>

using namespace vezi;

namespace {
// Only the first sheet of the workbook is read; the tests here never build more than one.
SheetData readSheet(const QByteArray &xlsx)
{
    return openXlsx(xlsx)->sheet(0);
}

// The three column indices map text, part of speech and meaning in that order, as the {0, -1, 2}
// form used below shows. With group left unset, rows are spread over automatically named groups.
ImportRequest wordRequest(const QString &unit, bool skipHeader)
{
    ImportRequest r;
    r.unit = unit;
    r.skipHeader = skipHeader;
    r.columns = {0, 1, 2};
    return r;
}
} // namespace

class TestLibraryImport : public QObject
{
    Q_OBJECT
private slots:
    void hundredRowsIntoGroupsTwice();
    void oneRowWithHeaderImportsNothing();
    void intoOneGroup();
    void unmappedPartOfSpeechIsEmpty();
    void sentences();
    void stopHalfWayKeepsFinishedRows();
    void failureKeepsFinishedBatches();
    void missingColumnsRefused();
    void columnsFromHeaderRow_data();
    void columnsFromHeaderRow();
};

// Worked numbers: 100 data rows in groups of 15 give six full groups (90 rows) and a seventh of
// 10. The second round reuses the same seven groups, so each count doubles and no group is
// created.
void TestLibraryImport::hundredRowsIntoGroupsTwice()
{
    test::LibraryFixture f;
    UserLibrary lib(test::settings(), *f.db, ItemKind::Word);
    lib.addUnit(QStringLiteral("生活"));
    const SheetData sheet = readSheet(test::makeXlsx({test::wordSheet(100)}));
    // wordSheet(100) yields a header row plus 100 data rows, which is why skipHeader is true
    // below.
    QCOMPARE(sheet.rows - 1, 100);
    LibraryImporter importer(test::settings(), *f.db, ItemKind::Word);
    for (int round = 1; round <= 2; ++round) {
        const ImportResult r = importer.run(sheet, wordRequest(QStringLiteral("生活"), true));
        QCOMPARE(r.written, 100);
        // 生活第1组 already exists from the new unit; the first round makes the other six.
        QCOMPARE(r.groupsCreated, round == 1 ? 6 : 0);
        QStringList expected;
        for (int g = 1; g <= 7; ++g)
            expected << QStringLiteral("生活第%1组").arg(g);
        QCOMPARE(lib.groups(QStringLiteral("生活")), expected);
        for (int g = 1; g <= 7; ++g)
            QCOMPARE(int(lib.entries(expected[g - 1]).size()), (g < 7 ? 15 : 10) * round);
    }
    // Entries come back in insertion order, so front() is the first data row of the first round.
    const auto first = lib.entries(QStringLiteral("生活第1组"));
    QCOMPARE(first.front().text, QStringLiteral("단어1"));
    QCOMPARE(first.front().partOfSpeech, QStringLiteral("名"));
    QCOMPARE(first.front().meaning, QStringLiteral("意思1"));
    // The second round's rows follow the first round's in the group.
    QCOMPARE(first[15].text, QStringLiteral("단어1"));
    // Row 100 is the last row of the last round, so it closes group 7.
    QCOMPARE(lib.entries(QStringLiteral("生活第7组")).back().text, QStringLiteral("단어100"));
}

// A sheet holding only its header leaves nothing once the header is skipped. The first group that
// addUnit created stays, empty, and no other group appears.
void TestLibraryImport::oneRowWithHeaderImportsNothing()
{
    test::LibraryFixture f;
    UserLibrary lib(test::settings(), *f.db, ItemKind::Word);
    lib.addUnit(QStringLiteral("生活"));
    const SheetData sheet = readSheet(test::makeXlsx({test::wordSheet(0)}));
    QCOMPARE(sheet.rows, 1);
    const ImportResult r = LibraryImporter(test::settings(), *f.db, ItemKind::Word).run(sheet, wordRequest(QStringLiteral("生活"), true));
    QCOMPARE(r.written, 0);
    QCOMPARE(lib.groups(QStringLiteral("生活")), QStringList{QStringLiteral("生活第1组")});
    QVERIFY(lib.entries(QStringLiteral("生活第1组")).empty());
}

// Setting r.group sends every row into that one existing group, so no group is created and the
// unit's numbered first group stays empty. wordSheet(40, false) has no header, so nothing is
// skipped.
void TestLibraryImport::intoOneGroup()
{
    test::LibraryFixture f;
    UserLibrary lib(test::settings(), *f.db, ItemKind::Word);
    lib.addUnit(QStringLiteral("生活"));
    lib.addGroup(QStringLiteral("生活"), QStringLiteral("生活厨房"));
    ImportRequest r = wordRequest(QStringLiteral("生活"), false);
    r.group = QStringLiteral("生活厨房");
    const ImportResult res = LibraryImporter(test::settings(), *f.db, ItemKind::Word).run(readSheet(test::makeXlsx({test::wordSheet(40, false)})), r);
    QCOMPARE(res.written, 40);
    QCOMPARE(res.groupsCreated, 0);
    QCOMPARE(int(lib.entries(QStringLiteral("生活厨房")).size()), 40);
    QVERIFY(lib.entries(QStringLiteral("生活第1组")).empty());
}

// No addUnit call here: the test takes the first unit the fresh library already lists. Column -1
// leaves part of speech unmapped, so CiXing is stored empty.
void TestLibraryImport::unmappedPartOfSpeechIsEmpty()
{
    test::LibraryFixture f;
    UserLibrary lib(test::settings(), *f.db, ItemKind::Word);
    ImportRequest r = wordRequest(lib.units().first(), false);
    r.columns = {0, -1, 2};
    // Cells are taken as they are, without trimming; empty cells still make rows.
    test::XlsxSheet s{"S", {{" 사과 ", "名", "苹果"}, {"", "", ""}, {"배", "", "#b:1"}}, {}};
    const SheetData sheet = readSheet(test::makeXlsx({s}));
    LibraryImporter(test::settings(), *f.db, ItemKind::Word).run(sheet, r);
    Query q(f.db.get());
    q.addLine(QStringLiteral("select * from TB_Word order by ID"));
    q.open();
    // Three rows means the all-empty middle row was still written. The third row's "#b:1" is a
    // boolean cell, which the reader turns into "True".
    QCOMPARE(q.recordCount(), 3);
    // Stored DanCi and CiYi values are compared through plainText and plainMeaning, not as raw
    // column text.
    QCOMPARE(lib.plainText(q.text("DanCi")), QStringLiteral(" 사과 "));
    QCOMPARE(q.text("CiXing"), QString());
    q.next();
    QCOMPARE(lib.plainText(q.text("DanCi")), QString());
    q.next();
    QCOMPARE(lib.plainMeaning(q.text("CiYi")), QStringLiteral("True"));
}

// Sentence import sets text and meaning field by field and leaves part of speech at its default.
// Rows land in the unit's first group, and the raw rows carry the Book value 用户句子.
void TestLibraryImport::sentences()
{
    test::LibraryFixture f;
    UserLibrary lib(test::settings(), *f.db, ItemKind::Sentence);
    lib.addUnit(QStringLiteral("句型"));
    test::XlsxSheet s{"S", {{"句子", "句意"}, {"안녕하세요.", "你好。"}, {"감사합니다.", "谢谢。"}}, {}};
    ImportRequest r;
    r.unit = QStringLiteral("句型");
    r.skipHeader = true;
    r.columns.text = 0;
    r.columns.meaning = 1;
    LibraryImporter(test::settings(), *f.db, ItemKind::Sentence).run(readSheet(test::makeXlsx({s})), r);
    const auto e = lib.entries(QStringLiteral("句型第1组"));
    QCOMPARE(int(e.size()), 2);
    QCOMPARE(e[1].text, QStringLiteral("감사합니다."));
    QCOMPARE(e[1].meaning, QStringLiteral("谢谢。"));
    Query q(f.db.get());
    q.addLine(QStringLiteral("select * from TB_Sentence where Book=:b"));
    q.setParam(QStringLiteral("b"), QStringLiteral("用户句子"));
    q.open();
    QCOMPARE(q.recordCount(), 2);
}

// The progress callback returns false as soon as done reaches 700, which makes run stop with
// stopped set. The second callback argument is ignored. The 700 finished rows stay in the table,
// and a depth of 0 shows that no transaction was left open.
void TestLibraryImport::stopHalfWayKeepsFinishedRows()
{
    test::LibraryFixture f;
    UserLibrary lib(test::settings(), *f.db, ItemKind::Word);
    LibraryImporter importer(test::settings(), *f.db, ItemKind::Word);
    importer.setProgress([](int done, int) { return done < 700; });
    ImportRequest r = wordRequest(QStringLiteral("大"), false);
    lib.addUnit(r.unit);
    const ImportResult res = importer.run(readSheet(test::makeXlsx({test::wordSheet(1200, false)})), r);
    QVERIFY(res.stopped);
    QCOMPARE(res.written, 700);
    Query q(f.db.get());
    q.addLine(QStringLiteral("select count(*) as n from TB_Word where Unit=:u"));
    q.setParam(QStringLiteral("u"), r.unit);
    q.open();
    QCOMPARE(q.integer("n"), 700);
    QCOMPARE(f.db->transactionDepth(), 0);
}

// DbError from the trigger propagates out of run rather than being reported in ImportResult. The
// table is then left with exactly batchSize rows. Batches that had finished earlier stay
// committed, and the batch that failed is rolled back.
void TestLibraryImport::failureKeepsFinishedBatches()
{
    test::LibraryFixture f;
    UserLibrary lib(test::settings(), *f.db, ItemKind::Word);
    ImportRequest r = wordRequest(QStringLiteral("大"), false);
    lib.addUnit(r.unit);
    // The 600th row cannot be written: the first batch stays, the second is undone.
    f.db->execute(QStringLiteral("create trigger no_600 before insert on TB_Word "
                                 "when (select count(*) from TB_Word) >= 599 "
                                 "begin select raise(abort, 'disk full'); end"));
    QVERIFY_THROWS_EXCEPTION(DbError, LibraryImporter(test::settings(), *f.db, ItemKind::Word).run(readSheet(test::makeXlsx({test::wordSheet(1000, false)})), r));
    Query q(f.db.get());
    q.addLine(QStringLiteral("select count(*) as n from TB_Word"));
    q.open();
    QCOMPARE(q.integer("n"), qint64(LibraryImporter::batchSize));
    QCOMPARE(f.db->transactionDepth(), 0);
}

// Each request is refused with SpreadsheetError: first because the text column is unmapped, then
// because meaning index 7 lies past the columns of wordSheet(3).
void TestLibraryImport::missingColumnsRefused()
{
    test::LibraryFixture f;
    const SheetData sheet = readSheet(test::makeXlsx({test::wordSheet(3)}));
    ImportRequest r = wordRequest(QStringLiteral("我的单词"), false);
    r.columns.text = -1;
    QVERIFY_THROWS_EXCEPTION(SpreadsheetError, LibraryImporter(test::settings(), *f.db, ItemKind::Word).run(sheet, r));
    r.columns = {0, 1, 7};
    QVERIFY_THROWS_EXCEPTION(SpreadsheetError, LibraryImporter(test::settings(), *f.db, ItemKind::Word).run(sheet, r));
}

// Each row gives the first row of a sheet and the expected text, part-of-speech and meaning
// indices, or none when no header should be found. The rows show these rules: case, surrounding
// blanks and trailing ASCII or full-width colons are ignored; unknown headers such as 序号 are
// skipped; a later meaning-like header (词义) does not replace the first; word and sentence headers
// are not interchangeable; a Korean header without a meaning header is not enough.
void TestLibraryImport::columnsFromHeaderRow_data()
{
    QTest::addColumn<bool>("words");
    QTest::addColumn<QStringList>("firstRow");
    QTest::addColumn<QList<int>>("columns"); // text, part of speech, meaning; empty: no header

    const QList<int> none;
    QTest::newRow("单词/词性/词意") << true << QStringList{"单词", "词性", "词意"} << QList<int>{0, 1, 2};
    QTest::newRow("Korean/POS/Meaning") << true << QStringList{"Korean", "POS", "Meaning"} << QList<int>{0, 1, 2};
    QTest::newRow("case, blanks and colons") << true << QStringList{" meaning: ", "KOREAN", "Part of Speech："}
                                             << QList<int>{1, 2, 0};
    QTest::newRow("韩语/释义 after a number column") << true << QStringList{"序号", "韩语", "释义"} << QList<int>{1, -1, 2};
    QTest::newRow("Word/中文意思") << true << QStringList{"Word", "中文意思"} << QList<int>{0, -1, 1};
    QTest::newRow("单词/意思, 词义 left over") << true << QStringList{"单词", "意思", "词义"} << QList<int>{0, -1, 1};
    QTest::newRow("句子/句意") << false << QStringList{"句子", "句意"} << QList<int>{0, -1, 1};
    QTest::newRow("Sentence/Meaning") << false << QStringList{"Sentence", "meaning"} << QList<int>{0, -1, 1};
    QTest::newRow("sentences: 韩文/翻译") << false << QStringList{"韩文", "翻译", "词性"} << QList<int>{0, -1, 1};
    QTest::newRow("sentences take no 单词/词意") << false << QStringList{"单词", "词意"} << none;
    QTest::newRow("words take no 句子/句意") << true << QStringList{"句子", "句意"} << none;
    QTest::newRow("a row of data") << true << QStringList{"사과", "名", "苹果"} << none;
    QTest::newRow("Korean named, meaning not") << true << QStringList{"单词", "备注"} << none;
    QTest::newRow("empty sheet") << true << QStringList{} << none;
}

// The sheet is built by hand in row-major order: the header row, then one row of filler data so
// the sheet holds more than the header. An empty firstRow leaves a default, empty SheetData.
void TestLibraryImport::columnsFromHeaderRow()
{
    QFETCH(bool, words);
    QFETCH(QStringList, firstRow);
    QFETCH(QList<int>, columns);
    SheetData sheet;
    if (!firstRow.isEmpty()) {
        sheet.rows = 2;
        sheet.columns = int(firstRow.size());
        sheet.cells = firstRow.toVector();
        for (int c = 0; c < sheet.columns; ++c)
            sheet.cells << QStringLiteral("사과");
    }
    const std::optional<ImportColumns> found = columnsFromHeader(sheet, words ? ItemKind::Word : ItemKind::Sentence);
    QCOMPARE(found.has_value(), !columns.isEmpty());
    if (found)
        QCOMPARE((QList<int>{found->text, found->partOfSpeech, found->meaning}), columns);
}

QTEST_GUILESS_MAIN(TestLibraryImport)
#include "tst_LibraryImport.moc"

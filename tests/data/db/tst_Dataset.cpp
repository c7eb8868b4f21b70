/*
 * Tests the Dataset behaviour shared by Query and Table against an in-memory database that init()
 * makes fresh for each case. The cases cover opening scripts, navigation with recNo, bof and eof,
 * and the afterScroll, dataChanged and afterPost signals with nested disableControls. They also
 * cover the Browse and Insert states and how posts, edits and removals reach the stored table,
 * read-only results, typed field access, exec and error paths, Table create, drop, empty and
 * filters, and DatasetModel. The helpers build the drill script for a table, append and post rows,
 * and encode the current position. words reads a column back through a separate Query, so the
 * checks compare what is stored, not what the dataset holds in memory.
 */
#include "TestHome.h"

#include "data/db/Database.h"
#include "data/db/DatasetModel.h"
#include "data/db/Query.h"
#include "data/db/Table.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace vezi;

namespace {

// The in-memory database the cases work in, fresh for each case.
std::unique_ptr<Database> g_memory;
// The pointer is valid only until the next init() replaces g_memory.
Database *memory()
{
    return g_memory.get();
}

// The drop and create run first; the closing select is what gives the open result its columns.
QStringList drillScript(const QString &table)
{
    return {"Drop table if exists " + table + ";", "Create table " + table + "(",
            "  ID INTEGER PRIMARY KEY AUTOINCREMENT,", "  DanCi TEXT,", "  YinBiao TEXT,", "  CiXing TEXT,",
            "  CiYi TEXT,", "  Sound_Qw BLOB,", "  Sound_Chi BLOB,", "  Lesson TEXT,", "  Unit TEXT,",
            "  Book TEXT,", "  GD_Flag TEXT", "  );", "select * from " + table + ";"};
}

// Words as they stand in the table, in stored order.
QStringList words(const QString &table = "WordTemp", const QString &column = "DanCi")
{
    // A fresh Query each time, so it reads what has been written to the table.
    Query q(memory());
    q.addLine("select * from " + table);
    q.open();
    QStringList out;
    for (q.first(); !q.eof(); q.next())
        out << q.text(column);
    return out;
}

// Each row is posted before the next append, so every value is written at once and the last row
// stays current.
void fill(Dataset &ds, const QStringList &values)
{
    for (const QString &v : values) {
        ds.append();
        ds.setValue("DanCi", v);
        ds.setValue("GD_Flag", "0");
        ds.post();
    }
}

// For example, recNo 3 at the end gives "3E", and an empty result gives "0BE".
QString position(const Dataset &ds)
{
    return QString::number(ds.recNo()) + (ds.bof() ? "B" : "") + (ds.eof() ? "E" : "");
}

} // namespace

class TestDataset : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void drillScriptDropsMissingTable();
    void emptyResult();
    void navigation_data();
    void navigation();
    void afterScrollSuspendedWhileDisabled();
    void appendEditPostRemoveWriteBack();
    void removeKeepsNextRowCurrent();
    void requeueMovesRowToEnd();
    void movingPostsPendingChanges();
    void writeBackWithoutIdColumn();
    void readOnlyResults_data();
    void readOnlyResults();
    void computedColumnIsReadOnly();
    void typedAccess();
    void execAndErrors();
    void tableCreateDropEmpty();
    void tableFilter();
    void tableFilterErrors();
    void modelShowsRows();
    void modelFollowsDataset();

private:
    std::unique_ptr<test::TestHome> m_home;
};

void TestDataset::init()
{
    m_home.reset();
    m_home = std::make_unique<test::TestHome>();
    // Each case gets a new in-memory database, so WordTemp starts out missing.
    g_memory = std::make_unique<Database>(Database::InMemory{});
}

void TestDataset::drillScriptDropsMissingTable()
{
    Query drill(memory());
    drill.sql() = drillScript("WordTemp");
    drill.open(); // drops WordTemp, which does not exist yet
    // The fields come in the order of the create statement.
    QCOMPARE(drill.fieldNames(),
             QStringList({"ID", "DanCi", "YinBiao", "CiXing", "CiYi", "Sound_Qw", "Sound_Chi", "Lesson",
                          "Unit", "Book", "GD_Flag"}));
    fill(drill, {"하나", "둘"});
    QCOMPARE(drill.recordCount(), 2);
    // Again: the table is dropped and created empty.
    drill.close();
    // openScript runs the whole script again, so the two rows go with the dropped table.
    drill.openScript();
    QVERIFY(drill.isEmpty());
    // Text columns keep text ("007" stays "007"), ID counts from 1.
    drill.append();
    drill.setValue("DanCi", "007");
    // An integer 0 stored in a TEXT column reads back as the text "0".
    drill.setValue("GD_Flag", 0);
    drill.post();
    QCOMPARE(drill.value("DanCi"), QVariant("007"));
    QCOMPARE(drill.value("GD_Flag"), QVariant("0"));
    QCOMPARE(drill.integer("ID"), 1);
}

void TestDataset::emptyResult()
{
    Query drill(memory());
    drill.sql() = drillScript("WordTemp");
    // The spy is attached before open, so the single afterScroll that open emits is counted.
    QSignalSpy scrolled(&drill, &Dataset::afterScroll);
    drill.open();
    QCOMPARE(scrolled.count(), 1);
    QVERIFY(drill.isActive());
    QVERIFY(drill.isEmpty());
    QVERIFY(drill.eof());
    QVERIFY(drill.bof());
    QCOMPARE(drill.recNo(), 0);
    QCOMPARE(drill.recordCount(), 0);
    // Fields of an empty result read as null.
    QVERIFY(drill.isNull("DanCi"));
    QCOMPARE(drill.text("CiYi"), QString());
    QCOMPARE(drill.integer("ID"), 0);
    QVERIFY(drill.blob("Sound_Qw").isNull());
    // An unknown field name throws even when the result is empty.
    QVERIFY_THROWS_EXCEPTION(DbError, drill.text("NoSuchField"));
    // Moves on an empty result throw nothing and stay at 0.
    drill.next();
    drill.prior();
    drill.last();
    QCOMPARE(drill.recNo(), 0);
    // There is no row to remove, so remove throws.
    QVERIFY_THROWS_EXCEPTION(DbError, drill.remove());
    drill.close();
    // A closed dataset reports eof, but reading a field or moving throws.
    QVERIFY(drill.eof());
    QVERIFY_THROWS_EXCEPTION(DbError, drill.text("DanCi"));
    QVERIFY_THROWS_EXCEPTION(DbError, drill.next());
}

void TestDataset::navigation_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<QStringList>("moves");
    QTest::addColumn<QStringList>("positions"); // recNo, B = bof, E = eof
    // With 3 rows, open lands on 1B. Next goes to 2 and 3; the next one only sets E, and a further
    // next stays at 3E.
    QTest::newRow("forward to the end")
        << 3 << QStringList{"open", "next", "next", "next", "next"} << QStringList{"1B", "2", "3", "3E", "3E"};
    // last sets eof at once. prior from row 1 sets B without moving.
    QTest::newRow("back to the start")
        << 3 << QStringList{"last", "prior", "prior", "prior", "first"} << QStringList{"3E", "2", "1", "1B", "1B"};
    // +5 from row 3 clamps to 3E, -9 clamps to 1B, and +0 keeps the flags as they are.
    QTest::newRow("moveBy stops at the ends")
        << 3 << QStringList{"first", "+2", "+5", "-1", "-9", "+0"} << QStringList{"1B", "3", "3E", "2", "1B", "1B"};
    // setRecNo moves to the row directly and clears both flags.
    QTest::newRow("recNo") << 3 << QStringList{"=2", "next", "=1"} << QStringList{"2", "3", "1"};
    // With one row, row 1 is both ends: next sets E and prior sets B.
    QTest::newRow("single row") << 1 << QStringList{"open", "next", "prior", "last", "first"}
                                << QStringList{"1B", "1E", "1B", "1E", "1B"};
}

void TestDataset::navigation()
{
    QFETCH(int, rows);
    QFETCH(QStringList, moves);
    QFETCH(QStringList, positions);
    Query drill(memory());
    drill.sql() = drillScript("WordTemp");
    // The rows are made with the script. The query is then reopened with a plain select, so an
    // "open" move re-runs the select instead of dropping the table.
    drill.open();
    QStringList values;
    for (int i = 1; i <= rows; ++i)
        values << QString::number(i);
    fill(drill, values);
    drill.close();
    drill.clearSql();
    drill.addLine("select * from WordTemp");
    drill.open();
    for (int i = 0; i < moves.size(); ++i) {
        const QString &m = moves[i];
        if (m == "open")
            drill.open();
        else if (m == "first")
            drill.first();
        else if (m == "last")
            drill.last();
        else if (m == "next")
            drill.next();
        else if (m == "prior")
            drill.prior();
        else if (m.startsWith('='))
            drill.setRecNo(m.mid(1).toInt());
        else
            drill.moveBy(m.toInt());
        QCOMPARE(position(drill), positions[i]);
        // Row n holds DanCi "n", so this check shows that the current row matches recNo.
        QCOMPARE(drill.text("DanCi"), QString::number(drill.recNo()));
    }
    // A recNo past the last row throws.
    QVERIFY_THROWS_EXCEPTION(DbError, drill.setRecNo(rows + 1));
}

void TestDataset::afterScrollSuspendedWhileDisabled()
{
    Query drill(memory());
    drill.sql() = drillScript("WordTemp");
    drill.open();
    QSignalSpy scrolled(&drill, &Dataset::afterScroll);
    QSignalSpy changed(&drill, &Dataset::dataChanged);

    // disableControls nests, so two calls need two enableControls.
    drill.disableControls();
    drill.disableControls(); // nested
    fill(drill, {"a", "b", "c"});
    drill.first();
    drill.next();
    drill.remove();
    QVERIFY(drill.controlsDisabled());
    // The first enable still leaves controls disabled, so nothing is emitted yet.
    drill.enableControls();
    QCOMPARE(scrolled.count(), 0);
    QCOMPARE(changed.count(), 0);
    // The balancing enable emits a single afterScroll and a single dataChanged for everything held
    // back.
    drill.enableControls();
    QVERIFY(!drill.controlsDisabled());
    QCOMPARE(scrolled.count(), 1);
    QCOMPARE(changed.count(), 1);
    // With "b" removed, the row after it, "c", is current.
    QCOMPARE(drill.text("DanCi"), QString("c"));

    // Enabled: every move reports; a move that cannot happen does not.
    scrolled.clear();
    drill.first();
    drill.next();
    drill.next(); // sets eof on the last row
    drill.next(); // already at the end
    // From "c" at row 2: first goes to 1, next to 2, the next sets eof, and the last one does
    // nothing, which makes 3 signals.
    QCOMPARE(scrolled.count(), 3);
    drill.enableControls(); // unbalanced enable is harmless
    QCOMPARE(scrolled.count(), 3);
}

void TestDataset::appendEditPostRemoveWriteBack()
{
    Query drill(memory());
    drill.sql() = drillScript("WordTemp");
    drill.open();
    QSignalSpy posted(&drill, &Dataset::afterPost);

    // append enters Insert state with ID still null; the ID only appears after post.
    drill.append();
    QCOMPARE(drill.state(), Dataset::State::Insert);
    QVERIFY(drill.isNull("ID"));
    drill.setValue("DanCi", "사과");
    drill.setBlob("Sound_Qw", QByteArray("\x00\x10\x20", 3));
    drill.post();
    QCOMPARE(posted.count(), 1);
    QCOMPARE(drill.integer("ID"), 1); // the new row id comes back
    fill(drill, {"배", "감"});
    // Each post leaves the new row current, so after three posts recNo is 3.
    QCOMPARE(drill.recNo(), 3);
    QCOMPARE(words(), QStringList({"사과", "배", "감"}));

    drill.first();
    drill.edit();
    // Text that looks like SQL is stored as a plain value, as the check below shows.
    drill.setValue("DanCi", "x'); drop table WordTemp; --");
    drill.setValue("CiYi", "苹果");
    drill.post();
    QCOMPARE(words(), QStringList({"x'); drop table WordTemp; --", "배", "감"}));
    QCOMPARE(words("WordTemp", "CiYi").first(), QString("苹果"));

    Query check(memory());
    // The blob is read back through a separate query with a bound ID, so the check covers the
    // stored bytes.
    check.addLine("select Sound_Qw from WordTemp where ID=:id");
    check.setParam("id", 1);
    check.open();
    QCOMPARE(check.blob("Sound_Qw"), QByteArray("\x00\x10\x20", 3));

    // next moves to the second row, "배", which is then removed from the table.
    drill.next();
    drill.remove();
    QCOMPARE(words(), QStringList({"x'); drop table WordTemp; --", "감"}));

    // Cancel keeps the stored row.
    drill.first();
    drill.edit();
    drill.setValue("DanCi", "changed");
    // cancel restores the row's values and writes nothing.
    drill.cancel();
    QCOMPARE(drill.text("DanCi"), QString("x'); drop table WordTemp; --"));
    QCOMPARE(words().first(), QString("x'); drop table WordTemp; --"));

    // Setting a value outside edit mode is an error.
    QVERIFY_THROWS_EXCEPTION(DbError, drill.setValue("DanCi", "y"));
}

void TestDataset::removeKeepsNextRowCurrent()
{
    Query drill(memory());
    drill.sql() = drillScript("WordTemp");
    drill.open();
    fill(drill, {"a", "b", "c"});
    QSignalSpy scrolled(&drill, &Dataset::afterScroll);
    // Row 2 holds "b".
    drill.setRecNo(2);
    // After the removal, the following row, "c", becomes current at the same recNo.
    drill.remove();
    QCOMPARE(drill.text("DanCi"), QString("c"));
    QCOMPARE(drill.recNo(), 2);
    drill.remove(); // the last row: the one before becomes current
    QCOMPARE(drill.text("DanCi"), QString("a"));
    QCOMPARE(drill.recNo(), 1);
    QVERIFY(!drill.eof());
    // Removing the only row left gives an empty result at recNo 0 with eof set.
    drill.remove();
    QVERIFY(drill.isEmpty());
    QVERIFY(drill.eof());
    QCOMPARE(drill.recNo(), 0);
    QCOMPARE(scrolled.count(), 4); // setRecNo + three removals
    QVERIFY(words().isEmpty());
}

// Remove the current word and add it again at the end with a new ID.
void TestDataset::requeueMovesRowToEnd()
{
    Query drill(memory());
    drill.sql() = drillScript("WordTemp");
    drill.open();
    fill(drill, {"only"});
    drill.first();
    const QString word = drill.text("DanCi");
    const qint64 id = drill.integer("ID");
    // Removing the only row leaves the result empty before the new append.
    drill.remove();
    drill.append();
    drill.setValue("DanCi", word);
    drill.post();
    drill.first();
    QCOMPARE(drill.recordCount(), 1);
    QCOMPARE(drill.recNo(), 1);
    QCOMPARE(drill.text("DanCi"), QString("only"));
    // AUTOINCREMENT does not reuse the removed ID, so the same word comes back with a higher ID.
    QVERIFY(drill.integer("ID") > id);
}

void TestDataset::movingPostsPendingChanges()
{
    Query drill(memory());
    drill.sql() = drillScript("WordTemp");
    drill.open();
    // edit() on an empty result starts a new row.
    drill.edit();
    QCOMPARE(drill.state(), Dataset::State::Insert);
    drill.setValue("DanCi", "first");
    // Moving posts the pending new row and returns to Browse.
    drill.first(); // posts
    QCOMPARE(drill.state(), Dataset::State::Browse);
    QCOMPARE(words(), QStringList({"first"}));

    drill.append(); // untouched new row: dropped by the move
    // The new row counts before it is posted.
    QCOMPARE(drill.recordCount(), 2);
    drill.first();
    // The row was never changed, so the move drops it without writing anything.
    QCOMPARE(drill.recordCount(), 1);
    QCOMPARE(words(), QStringList({"first"}));

    drill.edit();
    drill.setValue("DanCi", "edited");
    drill.append(); // posts the edit, then starts a row
    // cancel discards only the new row; the edit was already posted by append.
    drill.cancel();
    QCOMPARE(drill.recordCount(), 1);
    QCOMPARE(words(), QStringList({"edited"}));
}

void TestDataset::writeBackWithoutIdColumn()
{
    Database *scratch = memory();
    // TB_cBook has no ID column, so write-back has to find its rows some other way.
    scratch->execute("Create table TB_cBook(Book TEXT, DBFileName TEXT)");
    scratch->execute("insert into TB_cBook values ('vivodu', 'a.dat'); insert into TB_cBook values ('二', 'b.dat')");
    Query q(scratch);
    q.addLine("select *");
    q.addLine("From TB_cBook");
    q.addLine("Where Book=:dept1");
    q.setParam("dept1", "二");
    q.open();
    // The result is still writable, using a row id that fieldNames does not show.
    QVERIFY(q.isWritable());
    QCOMPARE(q.fieldNames(), QStringList({"Book", "DBFileName"})); // the row id stays hidden
    q.edit();
    // The update reaches only the row selected for '二'.
    q.setValue("DBFileName", "c.dat");
    q.post();
    q.append();
    q.setValue("Book", "三");
    q.post();
    // The appended row has no DBFileName; text() reads that NULL as an empty string.
    QCOMPARE(words("TB_cBook", "DBFileName"), QStringList({"a.dat", "c.dat", ""}));
    q.first();
    // The current row is '二', so only 'vivodu' and '三' remain.
    q.remove();
    QCOMPARE(words("TB_cBook", "Book"), QStringList({"vivodu", "三"}));
}

void TestDataset::readOnlyResults_data()
{
    QTest::addColumn<QString>("sql");
    // In each query the result rows cannot be traced back to rows of one table, so the result must
    // not be writable.
    QTest::newRow("join") << "select T.A, U.B from T, U where T.A = U.B";
    QTest::newRow("aggregate") << "select count(*) as n from T";
    QTest::newRow("distinct") << "select distinct A from T";
    QTest::newRow("group by") << "select A from T group by A";
    QTest::newRow("union") << "select A from T union all select B from U";
    QTest::newRow("no table") << "select 1 as A";
}

void TestDataset::readOnlyResults()
{
    QFETCH(QString, sql);
    memory()->execute("create table T(A TEXT); create table U(B TEXT);"
                                "insert into T values ('x'); insert into U values ('x')");
    Query q(memory());
    q.addLine(sql);
    q.open();
    QVERIFY(!q.isEmpty());
    QVERIFY(!q.isWritable());
    // A read-only result gives a non-empty reason.
    QVERIFY(!q.readOnlyReason().isEmpty());
    try {
        q.edit();
        QFAIL("editing a read-only result must fail");
    } catch (const DbError &e) {
        // The refusal message must contain the expected text.
        QVERIFY2(e.message().contains("不能修改"), qPrintable(e.message()));
    }
    QVERIFY_THROWS_EXCEPTION(DbError, q.append());
    QVERIFY_THROWS_EXCEPTION(DbError, q.remove());
    // The refused calls leave the dataset in Browse state.
    QCOMPARE(q.state(), Dataset::State::Browse);
}

void TestDataset::computedColumnIsReadOnly()
{
    Query drill(memory());
    drill.sql() = drillScript("WordTemp");
    drill.open();
    fill(drill, {"abc"});
    Query q(memory());
    // The computed Len column does not stop write-back, because ID and DanCi still map to
    // WordTemp.
    q.addLine("select ID, DanCi, length(DanCi) as Len from WordTemp order by ID");
    q.open();
    QVERIFY(q.isWritable());
    q.edit();
    // Len has no table column behind it, so setting it throws.
    QVERIFY_THROWS_EXCEPTION(DbError, q.setValue("Len", 1));
    q.setValue("danci", "abcd"); // field names without case
    q.post();
    QCOMPARE(words(), QStringList({"abcd"}));
}

void TestDataset::typedAccess()
{
    memory()->execute("create table T(ID INTEGER PRIMARY KEY AUTOINCREMENT, S TEXT, N INTEGER, R REAL, B BLOB)");
    Table t(memory(), "T");
    t.open();
    t.append();
    // " 12 " is stored as text; integer and number convert it, spaces included, into 12 and 12.0.
    t.setValue("S", " 12 ");
    t.setValue("N", 7);
    t.setValue("R", 2.5);
    // Three bytes of UTF-8 stored as a blob read back as one character of text.
    t.setBlob("B", QByteArray("한", 3));
    t.post();
    QCOMPARE(t.integer("S"), 12);
    QCOMPARE(t.number("S"), 12.0);
    QCOMPARE(t.text("N"), QString("7"));
    QCOMPARE(t.text("R"), QString("2.5"));
    // integer() gives 3 for 2.5, so it does not truncate.
    QCOMPARE(t.integer("R"), 3);
    QCOMPARE(t.text("B"), QString("한"));
    QCOMPARE(t.blob("B").size(), 3);
    // fieldIndex is 0-based, ignores case, and gives -1 for an unknown name.
    QCOMPARE(t.fieldIndex("s"), 1);
    QCOMPARE(t.fieldIndex("nope"), -1);
    t.edit();
    t.setValue("S", "abc");
    // A null QByteArray stores NULL, while QByteArray("") below stays a non-null empty value.
    t.setBlob("B", QByteArray());
    t.post();
    // "abc" cannot be converted, so integer and number throw instead of returning 0.
    QVERIFY_THROWS_EXCEPTION(DbError, t.integer("S"));
    QVERIFY_THROWS_EXCEPTION(DbError, t.number("S"));
    QVERIFY(t.isNull("B"));
    t.edit();
    t.setBlob("B", QByteArray(""));
    t.post();
    QVERIFY(!t.isNull("B"));
    QCOMPARE(t.blob("B"), QByteArray(""));
}

void TestDataset::execAndErrors()
{
    memory()->execute("create table T(A TEXT)");
    Query q(memory());
    // Both statements use :a; setting ":A" binds it in each, since the colon and the letter case
    // are ignored.
    q.addLine("insert into T values (:a);");
    q.addLine("insert into T values (:a);");
    q.setParam(":A", "v");
    // exec returns the rows changed by all statements together: 1 + 1 = 2.
    QCOMPARE(q.exec(), 2);
    q.clearSql();
    q.addLine("update T set A='w'");
    QCOMPARE(q.exec(), 2);
    q.clearSql();
    q.addLine("Drop table if exists NotThere");
    QCOMPARE(q.exec(), 0);
    // Statements run as written: nothing turns this into "if exists".
    q.clearSql();
    q.addLine("Drop table NotThere");
    QVERIFY_THROWS_EXCEPTION(DbError, q.exec());

    Query bad(memory());
    QVERIFY_THROWS_EXCEPTION(DbError, bad.open()); // no statement
    bad.addLine("selec * from T");
    // prepare reports the syntax error without running anything.
    QVERIFY_THROWS_EXCEPTION(DbError, bad.prepare());
    bad.clearSql();
    bad.addLine("delete from T");
    try {
        // delete gives no result set, so open throws with the expected text and the Query stays
        // inactive.
        bad.open();
        QFAIL("open of a statement without result must fail");
    } catch (const DbError &e) {
        QVERIFY2(e.message().contains("没有返回结果集"), qPrintable(e.message()));
    }
    QVERIFY(!bad.isActive());
    bad.clearSql();
    bad.addLine("select * from T");
    bad.prepare();
    bad.open();
    // The two rows come from the earlier inserts.
    QCOMPARE(bad.recordCount(), 2);

    // A Query with no database throws on open until setDatabase gives it one.
    Query unbound;
    unbound.addLine("select 1");
    QVERIFY_THROWS_EXCEPTION(DbError, unbound.open());
    unbound.setDatabase(memory());
    unbound.open();
    QVERIFY(unbound.isActive());
}

void TestDataset::tableCreateDropEmpty()
{
    Table t(memory(), "U");
    QVERIFY(!t.exists());
    t.drop(); // missing: no error
    // The column definitions are joined as given, with their own commas.
    t.create({"ID INTEGER PRIMARY KEY AUTOINCREMENT,", "Name TEXT,", "Flag TEXT"});
    QVERIFY(t.exists());
    // Creating a table that already exists throws.
    QVERIFY_THROWS_EXCEPTION(DbError, t.create({"ID INTEGER PRIMARY KEY AUTOINCREMENT"}));
    t.open();
    QSignalSpy posted(&t, &Table::afterPost);
    // The rows come back in insertion order, not sorted by name.
    for (const char *name : {"c", "a", "b"}) {
        t.append();
        t.setValue("Name", QString::fromUtf8(name));
        t.post();
    }
    QCOMPARE(posted.count(), 3);
    QCOMPARE(words("U", "Name"), QStringList({"c", "a", "b"}));
    // empty deletes the rows and keeps the Table open.
    t.empty();
    QVERIFY(t.isActive());
    QVERIFY(t.isEmpty());
    // drop closes the Table and removes the table, so a later open throws.
    t.drop();
    QVERIFY(!t.isActive());
    QVERIFY(!t.exists());
    QVERIFY_THROWS_EXCEPTION(DbError, t.open());
}

void TestDataset::tableFilter()
{
    Database *scratch = memory();
    scratch->execute("Create table U(ID INTEGER PRIMARY KEY AUTOINCREMENT, Book TEXT, Unit TEXT)");
    scratch->execute("create index U_Book on U(Book)");
    // "O'Neil" holds a quote, which must be matched as a value.
    const QStringList books{"B", "A", "O'Neil", "B", "A", "B"};
    for (int i = 0; i < books.size(); ++i)
        scratch->execute("insert into U (Book, Unit) values (:b, :u)", {{"b", books[i]}, {"u", QString::number(i)}});

    Table t(scratch, "U");
    // Setting the filter has no effect until setFiltered(true).
    t.setFilterEquals("Book", "B");
    t.open();
    QCOMPARE(t.recordCount(), 6); // filter still off
    t.setFiltered(true);
    QStringList units;
    for (t.first(); !t.eof(); t.next())
        units << t.text("Unit");
    QCOMPARE(units, QStringList({"0", "3", "5"})); // stored order, not index order

    // While filtered, a new filter value applies at once, without reopening.
    t.setFilterEquals("Book", "O'Neil");
    QCOMPARE(t.recordCount(), 1);
    QCOMPARE(t.text("Unit"), QString("2"));
    // Every listed field must match: A with Unit 4 gives one row, A with Unit 0 gives none.
    t.setFilterEquals({{"Book", "A"}, {"Unit", "4"}});
    QCOMPARE(t.recordCount(), 1);
    QCOMPARE(t.text("Unit"), QString("4"));
    t.setFilterEquals({{"Book", "A"}, {"Unit", "0"}});
    QCOMPARE(t.recordCount(), 0);
    // The value is compared as text, so this string matches no row.
    t.setFilterEquals("Book", "x' or '1'='1");
    QCOMPARE(t.recordCount(), 0);
    t.setFiltered(false);
    QCOMPARE(t.recordCount(), 6);
}

void TestDataset::tableFilterErrors()
{
    memory()->execute("Create table U(ID INTEGER PRIMARY KEY AUTOINCREMENT, Book TEXT)");
    Table t(memory(), "U");
    // The filter is on before open, so open has to build it and rejects the bad field names.
    t.setFiltered(true);
    // A field name is a name, never SQL: these are unknown fields.
    for (const char *field : {"Nope", "Book = Book or 1", "Book\" = 'a'; drop table U; --"}) {
        t.setFilterEquals(field, "a");
        // Each unknown field makes open throw, and table U survives all three attempts.
        QVERIFY_THROWS_EXCEPTION(DbError, t.open());
    }
    QVERIFY(memory()->tableExists("U"));
}

void TestDataset::modelShowsRows()
{
    Query drill(memory());
    drill.sql() = drillScript("WordTemp");
    drill.open();
    fill(drill, {"하나", "둘"});
    drill.first();
    drill.edit();
    // A 1234-byte blob, which the model shows as its size.
    drill.setBlob("Sound_Qw", QByteArray(1234, 'x'));
    drill.setValue("CiYi", "一");
    drill.post();

    DatasetModel all(&drill);
    QCOMPARE(all.rowCount(), 2);
    QCOMPARE(all.columnCount(), 11);
    QCOMPARE(all.headerData(1, Qt::Horizontal).toString(), QString("DanCi"));
    // The vertical header is 1-based: section 1 shows 2.
    QCOMPARE(all.headerData(1, Qt::Vertical).toInt(), 2);
    QCOMPARE(all.data(all.index(0, 1)).toString(), QString("하나"));
    QCOMPARE(all.data(all.index(0, 5)).toString(), QString("1234")); // BLOB: its size
    // The second row's blob is null, so the model shows no value.
    QVERIFY(!all.data(all.index(1, 5)).isValid());                   // null BLOB: empty

    DatasetModel grid(&drill);
    // Only these columns are shown, with the given header titles in the same order.
    grid.setColumns({"DanCi", "CiXing", "CiYi"}, {"单词", "词性", "词意"});
    QCOMPARE(grid.columnCount(), 3);
    QCOMPARE(grid.headerData(2, Qt::Horizontal).toString(), QString("词意"));
    QCOMPARE(grid.data(grid.index(0, 2)).toString(), QString("一"));
    QCOMPARE(grid.data(grid.index(1, 0)).toString(), QString("둘"));
    // The model's cells cannot be edited.
    QVERIFY(!(grid.flags(grid.index(0, 0)) & Qt::ItemIsEditable));
}

void TestDataset::modelFollowsDataset()
{
    Query drill(memory());
    drill.sql() = drillScript("WordTemp");
    drill.open();
    DatasetModel model(&drill);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy current(&model, &DatasetModel::currentRowChanged);
    QCOMPARE(model.rowCount(), 0);

    // The model picks up the appended rows as they are posted.
    fill(drill, {"a", "b"});
    QCOMPARE(model.rowCount(), 2);
    QVERIFY(resets.count() > 0);

    resets.clear();
    // While controls are disabled, the model is not reset and keeps showing its last rows.
    drill.disableControls();
    fill(drill, {"c", "d"});
    drill.first();
    drill.remove();
    QCOMPARE(resets.count(), 0);
    QCOMPARE(model.rowCount(), 2); // still the last view it was given
    QVERIFY(!model.data(model.index(1, 1)).toString().isEmpty());
    // Re-enabling causes one reset: with "a" removed, the rows are b, c and d, so there are 3 rows
    // and row 0 is "b".
    drill.enableControls();
    QCOMPARE(resets.count(), 1);
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.data(model.index(0, 1)).toString(), QString("b"));

    current.clear();
    // Moving to recNo 3 emits currentRowChanged with 0-based row 2.
    drill.last();
    QCOMPARE(current.count(), 1);
    QCOMPARE(current.first().first().toInt(), 2);
    // Setting model row 0 moves the dataset to recNo 1.
    model.setCurrentRow(0);
    QCOMPARE(drill.recNo(), 1);

    // Closing the dataset empties the model.
    drill.close();
    QCOMPARE(model.rowCount(), 0);
    {
        auto *temporary = new Query(memory());
        temporary->addLine("select * from WordTemp");
        temporary->open();
        // The model switches to the other Query; deleting that Query leaves the model with no rows
        // and no data.
        model.setDataset(temporary);
        QCOMPARE(model.rowCount(), 3);
        delete temporary;
    }
    QCOMPARE(model.rowCount(), 0);
    QVERIFY(!model.data(model.index(0, 0)).isValid());
}

QTEST_GUILESS_MAIN(TestDataset)
#include "tst_Dataset.moc"

/*
 * Table-driven tests for SqlText, which rewrites statement text before it runs. translate maps
 * legacy column types in CREATE TABLE to native ones and adds IF EXISTS to DROP TABLE.
 * splitStatements cuts a script at top-level semicolons. parseFilter turns a restricted field =
 * value and … expression into terms, or throws DbError. withLeadingColumn puts one column in front
 * of a plain select list. Each _data slot fills rows that its paired slot reads with QFETCH and
 * compares.
 */
#include "lessondata/db/DbError.h"
#include "lessondata/db/SqlText.h"

#include <QtTest>

using namespace vezi;

class TestSqlText : public QObject
{
    Q_OBJECT
private slots:
    void translate_data();
    void translate();
    void splitStatements_data();
    void splitStatements();
    void parseFilter_data();
    void parseFilter();
    void badFilter_data();
    void badFilter();
    void leadingColumn();
};

void TestSqlText::translate_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    // AUTOINC becomes INTEGER PRIMARY KEY AUTOINCREMENT, WideString, STRING and CHAR become TEXT
    // with their sizes removed, and BLOB is kept.
    QTest::newRow("drill table") << "Create table WordTemp(\n  ID AUTOINC,\n  DanCi WideString(200),\n"
                                    "  CiXing STRING(10),\n  Sound_Qw BLOB,\n  GD_Flag CHAR(1)\n  );"
                                 << "Create table WordTemp(\n  ID INTEGER PRIMARY KEY AUTOINCREMENT,\n"
                                    "  DanCi TEXT,\n  CiXing TEXT,\n  Sound_Qw BLOB,\n  GD_Flag TEXT\n  );";
    QTest::newRow("any case, spaces in size") << "CREATE TABLE t (a widestring ( 50 ), b autoinc)"
                                              << "CREATE TABLE t (a TEXT, b INTEGER PRIMARY KEY AUTOINCREMENT)";
    // Only the type position is rewritten, so columns named String or Char keep their names.
    QTest::newRow("column named like a type") << "Create table t(String WideString(5), Char CHAR(1))"
                                              << "Create table t(String TEXT, Char TEXT)";
    // Text inside quotes is left as written, both quoted names and the default literal.
    QTest::newRow("quoted names and defaults") << "Create table \"a b\"(\"c d\" STRING(9) DEFAULT 'STRING(1)')"
                                               << "Create table \"a b\"(\"c d\" TEXT DEFAULT 'STRING(1)')";
    // The table-level PRIMARY KEY (a) is not a column type and stays.
    QTest::newRow("table constraint untouched") << "Create table t(a INTEGER, b CHAR(2), PRIMARY KEY (a))"
                                                << "Create table t(a INTEGER, b TEXT, PRIMARY KEY (a))";
    QTest::newRow("native types untouched") << "create table t(a INTEGER, b TEXT, c BLOB, d REAL)"
                                            << "create table t(a INTEGER, b TEXT, c BLOB, d REAL)";
    QTest::newRow("drop becomes if exists") << "Drop table WordTemp;" << "Drop table IF EXISTS WordTemp;";
    QTest::newRow("drop if exists kept") << "drop table if exists x" << "drop table if exists x";
    // Statements other than CREATE and DROP TABLE pass through unchanged, even with CREATE TABLE
    // text inside a literal.
    QTest::newRow("select untouched") << "select 'Create table x(a AUTOINC)' from t"
                                      << "select 'Create table x(a AUTOINC)' from t";
    QTest::newRow("insert untouched") << "insert into t values ('STRING(5)')" << "insert into t values ('STRING(5)')";
}

void TestSqlText::translate()
{
    QFETCH(QString, in);
    QFETCH(QString, out);
    QCOMPARE(SqlText::translate(in), out);
}

void TestSqlText::splitStatements_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("statements");
    // Each statement keeps its own semicolon and inner line breaks; whitespace between statements
    // is dropped.
    QTest::newRow("drill script")
        << "Drop table T;\nCreate table T(\n  ID AUTOINC,\n  A CHAR(1)\n  );\nselect * from T;"
        << QStringList{"Drop table T;", "Create table T(\n  ID AUTOINC,\n  A CHAR(1)\n  );", "select * from T;"};
    QTest::newRow("no final semicolon") << "select 1; select 2" << QStringList{"select 1;", "select 2"};
    QTest::newRow("semicolons in quotes and comments")
        << "insert into t values ('a;b', \"c;d\"); -- x; y\nselect 1 /* ; */;"
        << QStringList{"insert into t values ('a;b', \"c;d\");", "-- x; y\nselect 1 /* ; */;"};
    // Pieces that are empty after trimming are not returned.
    QTest::newRow("blank statements dropped") << ";; select 1;;  ;" << QStringList{"select 1;"};
    // Semicolons between a trigger's begin and end do not end the statement.
    QTest::newRow("trigger body kept whole")
        << "create trigger tr after insert on t begin update t set a=1; end; select 1;"
        << QStringList{"create trigger tr after insert on t begin update t set a=1; end;", "select 1;"};
    QTest::newRow("empty") << "  \n " << QStringList{};
}

void TestSqlText::splitStatements()
{
    QFETCH(QString, script);
    QFETCH(QStringList, statements);
    QCOMPARE(SqlText::splitStatements(script), statements);
}

void TestSqlText::parseFilter_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QVariantList>("values");
    QTest::newRow("plain") << "Book='vivodu'" << QStringList{"Book"} << QVariantList{"vivodu"};
    QTest::newRow("spaces, Chinese") << "  Unit = '用户词库 一' " << QStringList{"Unit"} << QVariantList{"用户词库 一"};
    // A doubled quote inside a literal becomes one quote in the value.
    QTest::newRow("doubled quote") << "Book='O''Neil'" << QStringList{"Book"} << QVariantList{"O'Neil"};
    // The whole text up to the closing quote is the value of a single term and is never read as
    // SQL.
    QTest::newRow("injection text stays a value")
        << "Book='x'' or 1=1; drop table t; --'" << QStringList{"Book"}
        << QVariantList{"x' or 1=1; drop table t; --"};
    QTest::newRow("and") << "Book='a' and Unit='b'" << QStringList{"Book", "Unit"} << QVariantList{"a", "b"};
    // A bare number becomes a qlonglong, sign included.
    QTest::newRow("number") << "ID=-12" << QStringList{"ID"} << QVariantList{qlonglong(-12)};
    // A double-quoted field name loses its quotes; '' is an empty string value.
    QTest::newRow("quoted field") << "\"My Field\"=''" << QStringList{"My Field"} << QVariantList{""};
    QTest::newRow("empty") << "" << QStringList{} << QVariantList{};
}

void TestSqlText::parseFilter()
{
    QFETCH(QString, expression);
    QFETCH(QStringList, fields);
    QFETCH(QVariantList, values);
    const QList<SqlText::FilterTerm> terms = SqlText::parseFilter(expression);
    // Terms come back in expression order, so fields and values are compared index by index.
    QCOMPARE(terms.size(), fields.size());
    for (int i = 0; i < terms.size(); ++i) {
        QCOMPARE(terms[i].field, fields[i]);
        QCOMPARE(terms[i].value, values[i]);
    }
}

void TestSqlText::badFilter_data()
{
    QTest::addColumn<QString>("expression");
    // Only field = literal joined by and is accepted; each row breaks that shape in one way and
    // must throw DbError.
    QTest::newRow("unbalanced quote") << "Book='O'Neil'";
    QTest::newRow("or") << "Book='a' or 1=1";
    QTest::newRow("statement") << "Book='a'; drop table t";
    QTest::newRow("subquery") << "Book=(select 1)";
    QTest::newRow("other operator") << "Book<>'a'";
    QTest::newRow("unterminated") << "Book='a";
    QTest::newRow("dangling and") << "Book='a' and";
    QTest::newRow("function") << "lower(Book)='a'";
}

void TestSqlText::badFilter()
{
    QFETCH(QString, expression);
    QVERIFY_THROWS_EXCEPTION(DbError, SqlText::parseFilter(expression));
}

void TestSqlText::leadingColumn()
{
    // The column and its quoted alias go right after select, ahead of the original list; the rest
    // of the text is unchanged.
    QCOMPARE(SqlText::withLeadingColumn("select * from T where a=:x", "_rowid_", "r"),
             QString("select _rowid_ AS \"r\", * from T where a=:x"));
    // An empty result means the column could not be added, here for a DISTINCT select and for a
    // non-select statement.
    QVERIFY(SqlText::withLeadingColumn("select distinct a from T", "_rowid_", "r").isEmpty());
    QVERIFY(SqlText::withLeadingColumn("pragma table_info(t)", "_rowid_", "r").isEmpty());
}

QTEST_GUILESS_MAIN(TestSqlText)
#include "tst_SqlText.moc"

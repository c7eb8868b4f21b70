/*
 * Checks two SqlText helpers: splitStatements, which cuts a script into trimmed statements, and
 * withLeadingColumn, which puts an aliased column at the front of a plain select or returns an
 * empty string when it cannot.
 */
#include "data/db/SqlText.h"

#include <QtTest>

using namespace vezi;

class TestSqlText : public QObject
{
    Q_OBJECT
private slots:
    void splitStatements_data();
    void splitStatements();
    void leadingColumn();
};

void TestSqlText::splitStatements_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("statements");
    QTest::newRow("drill script")
        << "Drop table if exists T;\nCreate table T(\n  ID INTEGER PRIMARY KEY AUTOINCREMENT,\n  A TEXT\n  );\nselect * from T;"
        << QStringList{"Drop table if exists T;", "Create table T(\n  ID INTEGER PRIMARY KEY AUTOINCREMENT,\n  A TEXT\n  );",
                       "select * from T;"};
    QTest::newRow("no final semicolon") << "select 1; select 2" << QStringList{"select 1;", "select 2"};
    // Semicolons inside single or double quotes and inside both comment styles do not end a
    // statement. A comment after a statement's semicolon is kept at the start of the next
    // statement.
    QTest::newRow("semicolons in quotes and comments")
        << "insert into t values ('a;b', \"c;d\"); -- x; y\nselect 1 /* ; */;"
        << QStringList{"insert into t values ('a;b', \"c;d\");", "-- x; y\nselect 1 /* ; */;"};
    // Runs of semicolons and whitespace-only pieces produce no entries, and each kept statement is
    // trimmed.
    QTest::newRow("blank statements dropped") << ";; select 1;;  ;" << QStringList{"select 1;"};
    // The semicolon between a trigger's begin and end stays inside the statement, so only the one
    // after end splits.
    QTest::newRow("trigger body kept whole")
        << "create trigger tr after insert on t begin update t set a=1; end; select 1;"
        << QStringList{"create trigger tr after insert on t begin update t set a=1; end;", "select 1;"};
    // Input that is only whitespace gives an empty list rather than one empty string.
    QTest::newRow("empty") << "  \n " << QStringList{};
}

void TestSqlText::splitStatements()
{
    QFETCH(QString, script);
    QFETCH(QStringList, statements);
    QCOMPARE(SqlText::splitStatements(script), statements);
}

void TestSqlText::leadingColumn()
{
    // The column goes right after "select" with its alias in double quotes, and the rest of the
    // query, including the named parameter :x, is left as it was.
    QCOMPARE(SqlText::withLeadingColumn("select * from T where a=:x", "_rowid_", "r"),
             QString("select _rowid_ AS \"r\", * from T where a=:x"));
    // A select distinct and a statement that is not a select both give an empty string, which
    // callers can take as "cannot add a column here".
    QVERIFY(SqlText::withLeadingColumn("select distinct a from T", "_rowid_", "r").isEmpty());
    QVERIFY(SqlText::withLeadingColumn("pragma table_info(t)", "_rowid_", "r").isEmpty());
}

QTEST_GUILESS_MAIN(TestSqlText)
#include "tst_SqlText.moc"

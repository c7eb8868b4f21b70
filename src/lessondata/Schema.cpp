/*
 * Creates the shared catalogue and item tables and appends catalogue rows. Each column is a plain
 * "Name TYPE(size)" string in the engine dialect, handed to Table::create. The insert helpers bind
 * every value by name; only the table name, picked by kind, is joined into the SQL text. The
 * tables must exist before any add call, and the lesson menus rely on the indexes that
 * createCatalogue adds after each unit and lesson table.
 */
#include "Schema.h"

#include "lessondata/db/Database.h"
#include "lessondata/db/Table.h"

namespace vezi::Schema {

QStringList bookColumns()
{
    return {QStringLiteral("Book WideString(100)"), QStringLiteral("DBFileName STRING(255)")};
}

QStringList unitColumns()
{
    return {QStringLiteral("ID AUTOINC"), QStringLiteral("Book WideString(100)"),
            QStringLiteral("Unit WideString(100)")};
}

QStringList lessonColumns()
{
    return {QStringLiteral("ID AUTOINC"), QStringLiteral("Book WideString(100)"),
            QStringLiteral("Unit WideString(100)"), QStringLiteral("Lesson WideString(100)")};
}

QStringList itemColumns(ItemKind kind)
{
    // Both kinds share these four leading columns, then get their own text columns, then the two
    // BLOB columns last, so a word table has ten columns and a sentence table eight.
    QStringList c{QStringLiteral("ID AUTOINC"), QStringLiteral("Book WideString(100)"),
                  QStringLiteral("Unit WideString(100)"), QStringLiteral("Lesson WideString(100)")};
    if (kind == ItemKind::Word) {
        c << QStringLiteral("DanCi STRING(255)") << QStringLiteral("YinBiao WideString(100)")
          << QStringLiteral("CiXing WideString(20)") << QStringLiteral("CiYi STRING(255)");
    } else {
        c << QStringLiteral("JuZi STRING(1024)") << QStringLiteral("JuYi STRING(1024)");
    }
    c << QStringLiteral("Sound_Qw BLOB") << QStringLiteral("Sound_Chi BLOB");
    return c;
}

void createCatalogue(Database &db, bool withBooks)
{
    // Each kind gets its own unit and lesson tables. Book tables are optional: without them
    // addBook has no table to insert into.
    for (ItemKind kind : {ItemKind::Word, ItemKind::Sentence}) {
        if (withBooks)
            Table(&db, bookTable(kind)).create(bookColumns());
        Table(&db, unitTable(kind)).create(unitColumns());
        Table(&db, lessonTable(kind)).create(lessonColumns());
        // The menus look units up by book and lessons by unit.
        db.execute(QStringLiteral("create index %1_Book on %1 (Book)").arg(unitTable(kind)));
        db.execute(QStringLiteral("create index %1_Unit on %1 (Unit)").arg(lessonTable(kind)));
    }
}

void createItems(Database &db, ItemKind kind)
{
    Table(&db, itemTable(kind)).create(itemColumns(kind));
}

void addBook(Database &db, ItemKind kind, const QString &book, const QString &fileName)
{
    // Book and file name are bound as parameters, so quotes in a book title need no escaping.
    db.execute(QStringLiteral("insert into ") + bookTable(kind)
                   + QStringLiteral(" (Book, DBFileName) values (:Book, :File)"),
               {{QStringLiteral("Book"), book}, {QStringLiteral("File"), fileName}});
}

void addUnit(Database &db, ItemKind kind, const QString &book, const QString &unit)
{
    db.execute(QStringLiteral("insert into ") + unitTable(kind)
                   + QStringLiteral(" (Book, Unit) values (:Book, :Unit)"),
               {{QStringLiteral("Book"), book}, {QStringLiteral("Unit"), unit}});
}

void addLesson(Database &db, ItemKind kind, const QString &book, const QString &unit,
               const QString &lesson)
{
    db.execute(QStringLiteral("insert into ") + lessonTable(kind)
                   + QStringLiteral(" (Book, Unit, Lesson) values (:Book, :Unit, :Lesson)"),
               {{QStringLiteral("Book"), book}, {QStringLiteral("Unit"), unit},
                {QStringLiteral("Lesson"), lesson}});
}

} // namespace vezi::Schema

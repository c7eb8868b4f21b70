/*
 * Defines the column lists and creation steps of the program's database files, and inserts
 * catalogue rows. Column lists are SQL column definitions passed to Table::create. createCatalogue
 * builds the unit and lesson tables for both kinds, the book tables when asked, and lookup
 * indexes. The remaining create functions set up the item, voice, picture, document, CuTable and
 * hanja tables. addBook, addUnit and addLesson each insert one row through named parameters.
 */
#include "Schema.h"

#include "data/db/Database.h"
#include "data/db/Table.h"

namespace vezi::Schema {

namespace {

// The row id, never reused after a delete.
const QString kId = QStringLiteral("ID INTEGER PRIMARY KEY AUTOINCREMENT");

} // namespace

QStringList bookColumns()
{
    // The book table has no ID column, unlike the unit, lesson and item tables.
    return {QStringLiteral("Book TEXT"), QStringLiteral("DBFileName TEXT")};
}

QStringList unitColumns()
{
    return {kId, QStringLiteral("Book TEXT"), QStringLiteral("Unit TEXT")};
}

QStringList lessonColumns()
{
    return {kId, QStringLiteral("Book TEXT"), QStringLiteral("Unit TEXT"), QStringLiteral("Lesson TEXT")};
}

QStringList itemColumns(ItemKind kind)
{
    // Every item table starts with the same four columns.
    QStringList c{kId, QStringLiteral("Book TEXT"), QStringLiteral("Unit TEXT"), QStringLiteral("Lesson TEXT")};
    if (kind == ItemKind::Word)
        c << QStringLiteral("DanCi TEXT") << QStringLiteral("YinBiao TEXT") << QStringLiteral("CiXing TEXT")
          << QStringLiteral("CiYi TEXT");
    else
        c << QStringLiteral("JuZi TEXT") << QStringLiteral("JuYi TEXT");
    // The sound columns follow the kind's own columns, so a word table has 11 columns (ending with
    // HanZi) and a sentence table 8.
    c << QStringLiteral("Sound_Qw BLOB") << QStringLiteral("Sound_Chi BLOB");
    // Words added their hanja later, as the last column (WordHanZi): files
    // written before lack it, and older programs read it as one more column.
    if (kind == ItemKind::Word)
        c << QStringLiteral("HanZi TEXT");
    return c;
}

void createCatalogue(Database &db, bool withBooks)
{
    for (ItemKind kind : {ItemKind::Word, ItemKind::Sentence}) {
        // withBooks false creates only units and lessons, for a database whose books are listed
        // elsewhere.
        if (withBooks)
            Table(&db, bookTable(kind)).create(bookColumns());
        Table(&db, unitTable(kind)).create(unitColumns());
        Table(&db, lessonTable(kind)).create(lessonColumns());
        // The menus look units up by book and lessons by unit.
        db.execute(QStringLiteral("create index %1_Book on %1 (Book)").arg(unitTable(kind)));
        // Index names are built from the table names; for example, "create index TB_jLesson_Unit
        // on TB_jLesson (Unit)".
        db.execute(QStringLiteral("create index %1_Unit on %1 (Unit)").arg(lessonTable(kind)));
    }
}

void createItems(Database &db, ItemKind kind)
{
    Table(&db, itemTable(kind)).create(itemColumns(kind));
}

void createVoiceTables(Database &db)
{
    Table(&db, QStringLiteral("Korean_Letter"))
        .create({kId, QStringLiteral("ChaXunBZ TEXT"), QStringLiteral("SoundData_W BLOB"),
                 QStringLiteral("SoundData_M BLOB"), QStringLiteral("FaYinGuiZhe BLOB")});
    Table(&db, QStringLiteral("Exemple"))
        .create({kId, QStringLiteral("ChaXunBZ TEXT"), QStringLiteral("Word TEXT"), QStringLiteral("Word_Chinese TEXT"),
                 QStringLiteral("Sound BLOB")});
}

void createPictureTables(Database &db)
{
    // Each table gets a blob column named after itself; for example, ICO gets "ICO BLOB".
    for (const QString &table : {QStringLiteral("ICO"), QStringLiteral("PIC")})
        Table(&db, table).create({kId, QStringLiteral("Name TEXT"), table + QStringLiteral(" BLOB")});
}

void createDocumentTables(Database &db)
{
    // Key and Parent were always declared "Integer", in that spelling.
    Table(&db, QStringLiteral("Introduction_TV"))
        .create({QStringLiteral("Key Integer"), QStringLiteral("Parent Integer"), QStringLiteral("List TEXT")});
    Table(&db, QStringLiteral("Introduction_Data"))
        .create({kId, QStringLiteral("Title TEXT"), QStringLiteral("Data BLOB")});
}

void createCuTable(Database &db)
{
    Table(&db, QStringLiteral("CuTable")).create({QStringLiteral("APPID TEXT")});
}

void createHanjaTables(Database &db)
{
    // Hangul and hanja take two bytes each in UTF-16, three in UTF-8; big
    // endian, so the keys sort as QString sorts them (and go in in order).
    db.execute(QStringLiteral("PRAGMA encoding = 'UTF-16be'"));
    // A without-rowid table stores its rows in primary-key order, so lookups by Hangul go straight
    // to the row.
    db.execute(QStringLiteral("create table Hanja (Hangul TEXT PRIMARY KEY, Readings TEXT) without rowid"));
    Table(&db, QStringLiteral("Source")).create({QStringLiteral("Stamp TEXT")});
}

void addBook(Database &db, ItemKind kind, const QString &book, const QString &fileName)
{
    // Only the table name is concatenated, and it comes from bookTable's fixed names; the book and
    // file are bound as values.
    db.execute(QStringLiteral("insert into ") + bookTable(kind)
                   + QStringLiteral(" (Book, DBFileName) values (:Book, :File)"),
               {{QStringLiteral("Book"), book}, {QStringLiteral("File"), fileName}});
}

void addUnit(Database &db, ItemKind kind, const QString &book, const QString &unit)
{
    // IDs autoincrement, so the insertion order here becomes the order in which the menus list
    // units.
    db.execute(QStringLiteral("insert into ") + unitTable(kind)
                   + QStringLiteral(" (Book, Unit) values (:Book, :Unit)"),
               {{QStringLiteral("Book"), book}, {QStringLiteral("Unit"), unit}});
}

void addLesson(Database &db, ItemKind kind, const QString &book, const QString &unit,
               const QString &lesson)
{
    // As with units, the insertion order sets the order lessons are listed by ID.
    db.execute(QStringLiteral("insert into ") + lessonTable(kind)
                   + QStringLiteral(" (Book, Unit, Lesson) values (:Book, :Unit, :Lesson)"),
               {{QStringLiteral("Book"), book}, {QStringLiteral("Unit"), unit},
                {QStringLiteral("Lesson"), lesson}});
}

} // namespace vezi::Schema

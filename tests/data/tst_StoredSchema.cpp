#include "TestHome.h"

#include "games/GameBestTimes.h"
#include "data/LessonData.h"
#include "data/Schema.h"
#include "data/hanja/HanjaDictionary.h"
#include "data/Secrets.h"
#include "data/db/Database.h"
#include "data/db/Query.h"
#include "data/db/SqlText.h"
#include "data/db/Statement.h"
#include "media/export/LessonTextTable.h"
#include "data/WordDrillStore.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>

using namespace vezi;

// The layout every table is stored with: learners' files (u_Data.dat) and the
// shipped books were written with it and are read by name and type, so a
// column whose name, type or key changes breaks them.
namespace {

using Creator = std::function<void(Database &)>;

// One table's check. label names the data row, create makes the table in an open database, and
// expected is compared with storedLayout line for line, order included.
struct Layout
{
    QString label;
    QString table;
    Creator create;
    // "Name TYPE", " pk" for the row-id key, "index NAME(columns)" and
    // "unique index ..." for the indexes made with the table, and
    // "autoincrement" when row ids are never reused.
    QStringList expected;
};

// Adds the script's lines to one Query, runs it by opening it, and closes it again.
void runScript(Database &db, const QStringList &lines)
{
    Query q(&db);
    for (const QString &line : lines)
        q.addLine(line);
    q.open();
    q.close();
}

// Shared by all four drill variants, which store the same columns.
const QStringList kDrillColumns{"ID INTEGER pk", "DanCi TEXT", "YinBiao TEXT", "CiXing TEXT", "CiYi TEXT",
                                "Sound_Qw BLOB", "Sound_Chi BLOB", "Lesson TEXT", "Unit TEXT", "Book TEXT",
                                "GD_Flag TEXT", "HanZi TEXT", "autoincrement"};
// Each text list serves both targets, the voice modules and sentence reading.
const QStringList kWordTextColumns{"ID INTEGER pk", "DanCi TEXT", "YinBiao TEXT", "CiXing TEXT", "CiYi TEXT",
                                   "Sound_Qw BLOB", "Sound_Chi BLOB", "Lesson TEXT", "SoundCode TEXT",
                                   "autoincrement"};
const QStringList kSentenceTextColumns{"ID INTEGER pk", "JuZi TEXT", "JuYi TEXT", "Sound_Qw BLOB",
                                       "Sound_Chi BLOB", "Lesson TEXT", "SoundCode TEXT", "autoincrement"};

QList<Layout> layouts()
{
    using Target = LessonTextTable::Target;
    QList<Layout> out;
    for (ItemKind kind : {ItemKind::Word, ItemKind::Sentence}) {
        // k is c for words and j for sentences. It appears in the index names, so for words the
        // unit index is TB_cUnit_Book(Book).
        const QString k = kind == ItemKind::Word ? QStringLiteral("c") : QStringLiteral("j");
        // Each catalogue layout makes every catalogue table, then checks only its own.
        auto catalogue = [](Database &db) { Schema::createCatalogue(db, true); };
        out << Layout{"book " + k, bookTable(kind), catalogue, {"Book TEXT", "DBFileName TEXT"}}
            << Layout{"unit " + k, unitTable(kind), catalogue,
                      {"ID INTEGER pk", "Book TEXT", "Unit TEXT", QStringLiteral("index TB_%1Unit_Book(Book)").arg(k),
                       "autoincrement"}}
            << Layout{"lesson " + k, lessonTable(kind), catalogue,
                      {"ID INTEGER pk", "Book TEXT", "Unit TEXT", "Lesson TEXT",
                       QStringLiteral("index TB_%1Lesson_Unit(Unit)").arg(k), "autoincrement"}};
    }
    out << Layout{"words", "TB_Word", [](Database &db) { Schema::createItems(db, ItemKind::Word); },
                  {"ID INTEGER pk", "Book TEXT", "Unit TEXT", "Lesson TEXT", "DanCi TEXT", "YinBiao TEXT",
                   "CiXing TEXT", "CiYi TEXT", "Sound_Qw BLOB", "Sound_Chi BLOB", "HanZi TEXT", "autoincrement"}}
        << Layout{"sentences", "TB_Sentence", [](Database &db) { Schema::createItems(db, ItemKind::Sentence); },
                  {"ID INTEGER pk", "Book TEXT", "Unit TEXT", "Lesson TEXT", "JuZi TEXT", "JuYi TEXT",
                   "Sound_Qw BLOB", "Sound_Chi BLOB", "autoincrement"}};

    const QList<std::pair<const char *, WordDrill::Variant>> drills{
        {"drill first memory", WordDrill::Variant::FirstMemory},
        {"drill review", WordDrill::Variant::Review},
        {"drill mini", WordDrill::Variant::Mini},
        {"drill sound", WordDrill::Variant::Sound}};
    for (const auto &[label, variant] : drills)
        out << Layout{label, WordDrill::tableName(variant),
                      [variant](Database &db) { runScript(db, WordDrill::tableScript(variant)); }, kDrillColumns};

    out << Layout{"lesson text words", LessonTextTable::tableName(Target::VoiceModules),
                  [](Database &db) { runScript(db, LessonTextTable::createScript(ItemKind::Word)); },
                  kWordTextColumns}
        << Layout{"lesson text sentences", LessonTextTable::tableName(Target::VoiceModules),
                  [](Database &db) { runScript(db, LessonTextTable::createScript(ItemKind::Sentence)); },
                  kSentenceTextColumns}
        << Layout{"reading text words", LessonTextTable::tableName(Target::SentenceReading),
                  [](Database &db) {
                      runScript(db, LessonTextTable::createScript(ItemKind::Word, Target::SentenceReading));
                  },
                  kWordTextColumns}
        << Layout{"reading text sentences", LessonTextTable::tableName(Target::SentenceReading),
                  [](Database &db) {
                      runScript(db, LessonTextTable::createScript(ItemKind::Sentence, Target::SentenceReading));
                  },
                  kSentenceTextColumns};

    // This table is checked after recording one clear; no separate create call is made for it
    // here.
    out << Layout{"game best times", GameBestTimes::TableName,
                  [](Database &db) { GameBestTimes(db).recordClear("Game01", "b", "l", 1000, 0); },
                  {"ID INTEGER pk", "Game TEXT", "Book TEXT", "Lesson TEXT", "BestMs INTEGER",
                   "WrongPicks INTEGER", "ClearedAt TEXT", "unique index GameBestTime_Lesson(Game,Book,Lesson)",
                   "autoincrement"}};

    // Several layouts share one creator, such as letters with examples and icons with pictures,
    // and each checks only its own table. Types are compared as declared, so the document tree's
    // Integer is not INTEGER. The hanja Hangul column is a text key, marked notnull pk with no
    // autoincrement.
    out << Layout{"letters", "Korean_Letter", Schema::createVoiceTables,
                  {"ID INTEGER pk", "ChaXunBZ TEXT", "SoundData_W BLOB", "SoundData_M BLOB", "FaYinGuiZhe BLOB",
                   "autoincrement"}}
        << Layout{"examples", "Exemple", Schema::createVoiceTables,
                  {"ID INTEGER pk", "ChaXunBZ TEXT", "Word TEXT", "Word_Chinese TEXT", "Sound BLOB", "autoincrement"}}
        << Layout{"icons", "ICO", Schema::createPictureTables, {"ID INTEGER pk", "Name TEXT", "ICO BLOB", "autoincrement"}}
        << Layout{"pictures", "PIC", Schema::createPictureTables,
                  {"ID INTEGER pk", "Name TEXT", "PIC BLOB", "autoincrement"}}
        << Layout{"document tree", "Introduction_TV", Schema::createDocumentTables,
                  {"Key Integer", "Parent Integer", "List TEXT"}}
        << Layout{"documents", "Introduction_Data", Schema::createDocumentTables,
                  {"ID INTEGER pk", "Title TEXT", "Data BLOB", "autoincrement"}}
        << Layout{"licence", "CuTable", Schema::createCuTable, {"APPID TEXT"}}
        << Layout{"hanja lookup", "Hanja", Schema::createHanjaTables, {"Hangul TEXT notnull pk", "Readings TEXT"}}
        << Layout{"hanja source", "Source", Schema::createHanjaTables, {"Stamp TEXT"}};
    return out;
}

// The stored layout of a table in the form Layout::expected uses.
QStringList storedLayout(Database &db, const QString &table)
{
    QStringList out;
    {
        // table_info gives cid, name, type, notnull, default and pk for each column. An integer id
        // key therefore reads ID INTEGER pk.
        Statement info(db.handle(), "PRAGMA table_info(" + SqlText::quoteName(table) + ")");
        while (info.step()) {
            QString column = info.column(1).toString() + u' ' + info.column(2).toString();
            if (info.column(3).toInt())
                column += QStringLiteral(" notnull");
            // A default appears only when one is declared; no expected layout lists one.
            if (!info.column(4).isNull())
                column += QStringLiteral(" default ") + info.column(4).toString();
            if (info.column(5).toInt())
                column += QStringLiteral(" pk");
            out << column;
        }
    }
    {
        // index_list rows hold seq, name, unique and origin. Origin c means an explicit create
        // index, while u and pk mark indexes SQLite makes for unique and primary key constraints.
        Statement list(db.handle(), "PRAGMA index_list(" + SqlText::quoteName(table) + ")");
        QStringList indexes;
        while (list.step()) {
            if (list.column(3).toString() != u"c")
                continue; // made by a constraint, not by "create index"
            const QString name = list.column(1).toString();
            QStringList columns;
            // index_info gives the indexed column names in key order, joined with commas as in
            // Game,Book,Lesson.
            Statement info(db.handle(), "PRAGMA index_info(" + SqlText::quoteName(name) + ")");
            while (info.step())
                columns << info.column(2).toString();
            indexes << (list.column(2).toInt() ? QStringLiteral("unique index ") : QStringLiteral("index ")) + name
                    + u'(' + columns.join(u',') + u')';
        }
        // Sorted so the result does not depend on the order in which SQLite lists indexes; the
        // expected lists also keep their indexes after the columns.
        indexes.sort();
        out << indexes;
    }
    Statement sql(db.handle(), "SELECT sql FROM sqlite_master WHERE type='table' AND name=?1");
    sql.bind(1, table);
    if (sql.step() && sql.column(0).toString().contains(QStringLiteral("AUTOINCREMENT"), Qt::CaseInsensitive))
        out << QStringLiteral("autoincrement");
    return out;
}

QStringList tablesOf(Database &db)
{
    // Tables named sqlite_, such as the sqlite_sequence that AUTOINCREMENT creates, belong to
    // SQLite and have no layout here.
    Statement list(db.handle(), "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%' "
                                "ORDER BY name");
    QStringList out;
    while (list.step())
        out << list.column(0).toString();
    return out;
}

std::unique_ptr<Database> fileDb(const QString &path, const QByteArray &password, bool create)
{
    // Every connection here uses the name schema. create is true only for newly made files;
    // shipped files are opened with false and must already exist.
    auto db = std::make_unique<Database>(QStringLiteral("schema"));
    db->setFileName(path);
    db->setPassword(password);
    db->setCreateIfMissing(create);
    return db;
}

} // namespace

class TestStoredSchema : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void createdTables_data();
    void createdTables();
    void shippedFiles_data();
    void shippedFiles();
};

void TestStoredSchema::createdTables_data()
{
    // Rows carry only a position in layouts(). createdTables rebuilds the list and takes the same
    // position, so layouts() must return the same order each time.
    QTest::addColumn<int>("index");
    const QList<Layout> all = layouts();
    for (int i = 0; i < all.size(); ++i)
        QTest::newRow(qPrintable(all[i].label)) << i;
}

// Each table as the program makes it, in a fresh encrypted file.
void TestStoredSchema::createdTables()
{
    QFETCH(int, index);
    const Layout layout = layouts().at(index);
    QTemporaryDir dir;
    // Each row gets its own temporary folder, removed with dir at the end, so no table from an
    // earlier row is present.
    auto db = fileDb(dir.filePath(QStringLiteral("made.dat")), {}, true);
    layout.create(*db);
    // The table must exist before its layout is compared, so a creator that makes nothing fails
    // here rather than with an empty layout.
    QVERIFY(db->tableExists(layout.table));
    QCOMPARE(storedLayout(*db, layout.table), layout.expected);
}

void TestStoredSchema::shippedFiles_data()
{
    QTest::addColumn<QString>("path");
    // The catalogue, the books and the other data files.
    const QDir data(QDir(test::shippedDir()).filePath(QStringLiteral("data")));
    // One row per .dat file, in name order.
    const QFileInfoList files = data.entryInfoList({QStringLiteral("*.dat")}, QDir::Files, QDir::Name);
    for (const QFileInfo &file : files)
        QTest::newRow(qPrintable(file.fileName())) << file.filePath();
    // An empty folder still gives one row, with an empty path, so shippedFiles can report a skip.
    if (files.isEmpty())
        QTest::newRow("none") << QString();
}

// The files this build shipped hold every table in the same layout as the
// program makes it now.
void TestStoredSchema::shippedFiles()
{
    QFETCH(QString, path);
    if (path.isEmpty())
        QSKIP("the shipped folder has not been built");
    test::TestHome home;
    const QString name = QFileInfo(path).fileName();
    // The password is chosen by file name alone. The CuTable file gets its own password, the hanja
    // lookup gets none, and every other file gets the database password.
    const bool cuTable = name == QFileInfo(QLatin1String(DataFiles::CuTableFile)).fileName();
    // The hanja lookup is public data and not enciphered.
    const bool hanja = name == QFileInfo(QLatin1String(HanjaLookupFile::RelativePath)).fileName();
    auto db = fileDb(path,
                     cuTable ? Secrets::cuTablePassword(test::settings())
                     : hanja ? QByteArray()
                             : Secrets::databasePassword(test::settings()),
                     false);
    const QList<Layout> all = layouts();
    const QStringList tables = tablesOf(*db);
    // A file that lists no tables fails rather than passing with nothing checked.
    QVERIFY(!tables.isEmpty());
    for (const QString &table : tables) {
        // Each table is matched to a layout by its name; a table with no match fails, and the
        // message names it.
        const auto it = std::find_if(all.begin(), all.end(), [&table](const Layout &l) { return l.table == table; });
        QVERIFY2(it != all.end(), qPrintable("no layout known for shipped table " + table));
        QCOMPARE(storedLayout(*db, table), it->expected);
    }
}

QTEST_GUILESS_MAIN(TestStoredSchema)
#include "tst_StoredSchema.moc"

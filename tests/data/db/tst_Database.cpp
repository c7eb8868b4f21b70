/*
 * Exercises Database through Query and Table: connecting, password checks, path resolution,
 * in-memory databases, parameter binding, transactions and copying tables between databases and
 * files. init() gives every case a fresh TestHome folder and a fresh in-memory database in
 * m_memory. fileDb builds a file database without connecting it, and count reads a row count
 * through a Query, which connects on first use. Each case checks both the data it gets back and
 * the DbError text or engine code of a refusal. Some cases open the written file with the sqlite3
 * API or the sqlcipher shell to see what is really stored on disk.
 */
#include "TestHome.h"

#include "data/db/Database.h"
#include "data/db/Query.h"
#include "data/db/Table.h"

#include <sqlite3.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QtTest>

#include <memory>
#include <stdexcept>

using namespace vezi;

namespace {

// The script drops and recreates WordTemp and then selects from it, so a Query opened with it ends
// with an empty, writable result that has the drill columns.
const QStringList kDrillScript{
    "Drop table if exists WordTemp;", "Create table WordTemp(", "  ID INTEGER PRIMARY KEY AUTOINCREMENT,",
    "  DanCi TEXT,", "  YinBiao TEXT,", "  CiXing TEXT,", "  CiYi TEXT,", "  Sound_Qw BLOB,", "  Sound_Chi BLOB,",
    "  Lesson TEXT,", "  Unit TEXT,", "  Book TEXT,", "  GD_Flag TEXT", "  );", "select * from WordTemp;"};

// The Database is only configured, not connected; it connects on explicit connect() or on first
// use. Readers pass create=false so that a wrong path fails instead of producing a new empty file.
std::unique_ptr<Database> fileDb(const QString &name, const QString &path, const QByteArray &password,
                                 bool create = true)
{
    auto db = std::make_unique<Database>(name);
    db->setFileName(path);
    db->setPassword(password);
    db->setCreateIfMissing(create);
    return db;
}

// The count is aliased to n so that integer("n") can read it from the single result row.
qint64 count(Database &db, const QString &table)
{
    Query q(&db);
    q.addLine("select count(*) as n from " + table);
    q.open();
    return q.integer("n");
}

} // namespace

class TestDatabase : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void missingFileFailsOnConnect();
    void connectsOnFirstUse();
    void wrongPasswordRefused_data();
    void wrongPasswordRefused();
    void relativeNameUsesUserFolder();
    void memoryDatabasesAreSeparate();
    void disconnectClosesDataSets();
    void memoryKeepsItsTables();
    void repointingReconnects();
    void parametersAreBoundNotSpliced();
    void transactionRollsBackOnException();
    void nestedTransactions();
    void unfinishedWordStoreRoundTrip();
    void copyKeepsAutoIncrementCounter();
    void copyBetweenFilesWithDifferentKeys();
    void copyFailuresLeaveTargetAlone();
    void workerThreadUsesItsOwnConnection();
    void shellRefusesFileWithoutPassword();

private:
    std::unique_ptr<test::TestHome> m_home;
    std::unique_ptr<Database> m_memory; // the drill tables
};

void TestDatabase::init()
{
    // The old home is destroyed before the new one is built, so the two never exist at once.
    m_home.reset(); // restores the environment before the next folder takes over
    m_home = std::make_unique<test::TestHome>();
    // Each case gets its own in-memory database, so tables made in one case are not seen in the
    // next.
    m_memory = std::make_unique<Database>(Database::InMemory{});
}

void TestDatabase::missingFileFailsOnConnect()
{
    // The path lies under the fresh home folder, so nothing exists there yet.
    const QString path = m_home->file("data/none.dat");
    Database db("Missing");
    db.setFileName(path);
    QVERIFY(!db.isConnected());
    try {
        db.connect();
        QFAIL("connect should fail");
    } catch (const DbError &e) {
        QVERIFY2(e.message().contains("数据库文件不存在") && e.message().contains(path), qPrintable(e.message()));
    }
    QVERIFY(!db.isConnected());
    QVERIFY(!QFile::exists(path)); // nothing created on the way
    // First use fails the same way.
    QVERIFY_THROWS_EXCEPTION(DbError, db.execute("select 1"));
}

void TestDatabase::connectsOnFirstUse()
{
    const QString path = m_home->file("a.dat");
    // The temporary seed database is destroyed at the end of this statement, after it has created
    // the file with one row.
    fileDb("Seed", path, {})->execute("create table T(A TEXT); insert into T values ('x')");
    auto db = fileDb("Reader", path, {}, false);
    QVERIFY(!db->isConnected());
    // count's Query is the first use, so it is what connects the reader.
    QCOMPARE(count(*db, "T"), 1);
    QVERIFY(db->isConnected());
}

void TestDatabase::wrongPasswordRefused_data()
{
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<QByteArray>("opened");
    // The rows cover a key differing only in case, a missing key on an encrypted file, and a key
    // given for a plain file; each must fail with SQLITE_NOTADB.
    QTest::newRow("other password") << QByteArray("secret") << QByteArray("Secret");
    QTest::newRow("no password") << QByteArray("secret") << QByteArray();
    QTest::newRow("password on plain file") << QByteArray() << QByteArray("secret");
}

void TestDatabase::wrongPasswordRefused()
{
    QFETCH(QByteArray, written);
    QFETCH(QByteArray, opened);
    const QString path = m_home->file("p.dat");
    fileDb("W", path, written)->execute("create table T(A TEXT); insert into T values ('kept')");

    auto wrong = fileDb("R", path, opened, false);
    try {
        wrong->connect();
        QFAIL("a wrong password must be refused");
    } catch (const DbError &e) {
        QVERIFY2(e.message().contains("file is encrypted or is not a database"), qPrintable(e.message()));
        QCOMPARE(e.engineCode(), SQLITE_NOTADB);
    }
    // A refused connect leaves the database disconnected.
    QVERIFY(!wrong->isConnected());

    // Opening with the password used for writing still reads the row, so the refused attempts left
    // the file intact.
    auto right = fileDb("R2", path, written, false);
    Query q(right.get());
    q.addLine("select A from T");
    q.open();
    QCOMPARE(q.text("A"), QString("kept"));
}

void TestDatabase::relativeNameUsesUserFolder()
{
    // The relative name uses backslashes and is resolved under the home folder, as the filePath
    // comparison below shows.
    auto writer = fileDb("W", "data\\Rel.dat", {});
    writer->execute("create table T(A TEXT)");
    QCOMPARE(writer->filePath(), m_home->file("data/Rel.dat"));
    QVERIFY(QFile::exists(m_home->file("data/Rel.dat")));

    // The folder, file and table are named in other letter cases; the reader does not create
    // files, so it must reach the same file and match "t" against T.
    auto reader = fileDb("R", "DATA\\rel.DAT", {}, false);
    QVERIFY(reader->tableExists("t"));
}

// Each in-memory database holds its own tables; one has no file, and a table
// cannot go from one to another (they share no file to attach).
void TestDatabase::memoryDatabasesAreSeparate()
{
    Database other{Database::InMemory{}};
    QVERIFY(m_memory->isMemory());
    QCOMPARE(m_memory->name(), Database::memoryName());
    m_memory->execute("create table T(A TEXT); insert into T values ('mine')");
    QVERIFY(!other.tableExists("T"));
    // An in-memory database refuses to take a file name.
    QVERIFY_THROWS_EXCEPTION(DbError, m_memory->setFileName("x.dat"));
    // The copy throws before anything is made in the other database.
    QVERIFY_THROWS_EXCEPTION(DbError, Table(m_memory.get(), "T").copyTo(other, "T"));
    QVERIFY(!other.tableExists("T"));
    // Within one in-memory database a copy works.
    Table(m_memory.get(), "T").copyTo(*m_memory, "U");
    QCOMPARE(count(*m_memory, "U"), 1);
}

void TestDatabase::disconnectClosesDataSets()
{
    Database db("Closing");
    db.setFileName(m_home->file("c.dat"));
    db.setCreateIfMissing(true);
    db.execute("create table T(A TEXT); insert into T values ('1')");
    Query byPointer(&db);
    byPointer.addLine("select * from T");
    byPointer.open();
    Table table(&db, "T");
    table.open();
    // Only the Table's dataChanged is counted.
    QSignalSpy changed(&table, &Dataset::dataChanged);

    // closeDataSets closes every dataset open on the database, whether built by pointer or as a
    // Table, and keeps the connection. The Table reports the close with one dataChanged.
    db.closeDataSets();
    QVERIFY(!byPointer.isActive());
    QVERIFY(!table.isActive());
    QCOMPARE(changed.count(), 1);
    QVERIFY(db.isConnected());

    byPointer.open();
    // disconnect also closes the open datasets before dropping the connection.
    db.disconnect();
    QVERIFY(!byPointer.isActive());
    QVERIFY(!db.isConnected());
    byPointer.open(); // reconnects
    QCOMPARE(byPointer.recordCount(), 1);
}

void TestDatabase::memoryKeepsItsTables()
{
    Database *memory = m_memory.get();
    memory->execute("create table T(A TEXT)");
    Query q(memory);
    q.addLine("select * from T");
    q.open();
    // For an in-memory database, disconnect closes its datasets but keeps the connection, so the
    // tables are still there.
    memory->disconnect();
    QVERIFY(!q.isActive());
    QVERIFY(memory->isConnected());
    QVERIFY(memory->tableExists("T"));
}

void TestDatabase::repointingReconnects()
{
    fileDb("A", m_home->file("one.dat"), "k")->execute("create table One(A TEXT)");
    fileDb("B", m_home->file("two.dat"), "k")->execute("create table Two(A TEXT)");
    Database book("Word_Data");
    book.setFileName(m_home->file("one.dat"));
    book.setPassword("k");
    QVERIFY(book.tableExists("One"));
    Query q(&book);
    q.addLine("select * from One");
    q.open();
    // Pointing a connected database at another file closes its datasets and disconnects. The next
    // call reconnects to two.dat with the password set before, here "k".
    book.setFileName(m_home->file("two.dat"));
    QVERIFY(!q.isActive());
    QVERIFY(!book.isConnected());
    QVERIFY(book.tableExists("Two"));
    QVERIFY(!book.tableExists("One"));
}

void TestDatabase::parametersAreBoundNotSpliced()
{
    Database *memory = m_memory.get();
    memory->execute("create table T(A TEXT, B TEXT)");
    // The value contains a quote, a semicolon and a comment marker, so splicing it into the text
    // would end the statement and drop T.
    const QString evil = "x'); drop table T; --";
    // Parameter names match without regard to case: :Value takes "value" and :value2 takes
    // "VALUE2".
    memory->execute("insert into T (A, B) values (:Value, :value2)", {{"value", evil}, {"VALUE2", "a;b"}});
    QVERIFY(memory->tableExists("T"));

    Query q(memory);
    q.addLine("select * from T");
    q.addLine("Where A=:dept1");
    // "DEPT1" is set for :dept1, again matched without regard to case.
    q.setParam("DEPT1", evil);
    q.open();
    QCOMPARE(q.recordCount(), 1);
    QCOMPARE(q.text("A"), evil);
    QCOMPARE(q.text("B"), QString("a;b"));

    // After close, a new parameter value takes effect on the next open; "x" matches no row.
    q.close();
    q.setParam("dept1", "x");
    q.open();
    QVERIFY(q.isEmpty());

    // A parameter the statement names but nobody set is an error, not a NULL.
    Query missing(memory);
    // :nobody has no value, so open throws instead of treating it as NULL.
    missing.addLine("select * from T where A=:nobody");
    QVERIFY_THROWS_EXCEPTION(DbError, missing.open());
}

void TestDatabase::transactionRollsBackOnException()
{
    auto db = fileDb("Tx", m_home->file("tx.dat"), "pw");
    db->execute("create table T(A TEXT)");
    db->execute("insert into T values ('before')");
    try {
        // The guard is destroyed while the exception unwinds and was never committed, so the
        // insert and the delete are both undone and the depth returns to 0.
        Transaction tx(*db);
        db->execute("insert into T values ('inside')");
        db->execute("delete from T where A='before'");
        throw std::runtime_error("failure in the middle");
    } catch (const std::runtime_error &) {
    }
    QCOMPARE(db->transactionDepth(), 0);
    Query q(db.get());
    q.addLine("select A from T");
    q.open();
    QCOMPARE(q.recordCount(), 1);
    QCOMPARE(q.text("A"), QString("before"));

    {
        Transaction tx(*db);
        db->execute("insert into T values ('committed')");
        // After commit, the guard's destructor must not undo anything.
        tx.commit();
    }
    // After disconnect, count reconnects and reads the file, so the 2 rows ("before" and
    // "committed") prove the commit reached disk.
    db->disconnect();
    QCOMPARE(count(*db, "T"), 2);
}

void TestDatabase::nestedTransactions()
{
    Database *memory = m_memory.get();
    memory->execute("create table T(A TEXT)");
    {
        Transaction outer(*memory);
        memory->execute("insert into T values ('outer')");
        {
            // The inner guard goes out of scope without commit; only its insert is undone, and the
            // outer transaction stays open at depth 1.
            Transaction inner(*memory);
            memory->execute("insert into T values ('inner')");
        } // rolled back
        QCOMPARE(memory->transactionDepth(), 1);
        outer.commit();
    }
    QCOMPARE(memory->transactionDepth(), 0);
    Query q(memory);
    q.addLine("select A from T");
    q.open();
    QCOMPARE(q.recordCount(), 1);
    QCOMPARE(q.text("A"), QString("outer"));
    // Committing when the guard is no longer the innermost is refused.
    Transaction outer(*memory);
    Transaction inner(*memory);
    // While inner is open, outer is not the innermost, so its commit throws. Both guards are
    // destroyed when the function ends, inner first.
    QVERIFY_THROWS_EXCEPTION(DbError, outer.commit());
}

// The drill table goes to data/TempDB.dat (no password) and comes back into
// MEMORY with its rows, IDs, BLOBs (also empty and null ones) and order.
void TestDatabase::unfinishedWordStoreRoundTrip()
{
    // The store has no password and may create its file; connect() makes data/TempDB.dat at once.
    Database store("UnFinishedDB");
    store.setFileName(m_home->file("data/TempDB.dat"));
    store.setCreateIfMissing(true);
    store.connect();

    Query drill(m_memory.get());
    // sql() gives the statement lines for assignment, so the whole script replaces them.
    drill.sql() = kDrillScript;
    drill.open();
    // The three sound values are one with bytes, one empty but not null, and one null; they go to
    // IDs 1, 2 and 3.
    const QList<QByteArray> sounds{QByteArray("\x00\x01\xff mp3", 7), QByteArray(""), QByteArray()};
    for (int i = 0; i < 3; ++i) {
        drill.append();
        drill.setValue("DanCi", QString("단어%1").arg(i));
        drill.setValue("CiYi", QString("词%1").arg(i));
        drill.setBlob("Sound_Qw", sounds[i]);
        drill.setValue("GD_Flag", "0");
        drill.post();
    }
    drill.first();
    drill.remove(); // IDs 2 and 3 remain, in that order

    Table memoryTable(m_memory.get(), "WordTemp");
    QVERIFY(memoryTable.exists());
    // A copy from the in-memory database into a file database is allowed, unlike a copy between
    // two in-memory databases.
    memoryTable.copyTo(store, "UnFinishedWord1");
    QVERIFY(store.tableExists("UnFinishedWord1"));
    QCOMPARE(count(store, "UnFinishedWord1"), 2);

    // Later: the in-memory table is gone and is restored from disk.
    drill.close();
    memoryTable.drop();
    QVERIFY(!memoryTable.exists());
    Table disk(&store, "UnFinishedWord1");
    // The copy back recreates WordTemp in memory and leaves the disk table in place.
    disk.copyTo(*m_memory, "WordTemp");
    QVERIFY(disk.exists()); // the disk table stays

    Query restored(m_memory.get());
    restored.addLine("Select * From WordTemp");
    restored.open();
    QCOMPARE(restored.recordCount(), 2);
    // ID 1 was removed, so the first restored row is ID 2 with the second word. Its empty sound
    // comes back empty, not null.
    QCOMPARE(restored.integer("ID"), 2);
    QCOMPARE(restored.text("DanCi"), QString("단어1"));
    QVERIFY(!restored.isNull("Sound_Qw"));
    QCOMPARE(restored.blob("Sound_Qw"), QByteArray(""));
    QCOMPARE(restored.text("GD_Flag"), QString("0"));
    restored.next();
    QCOMPARE(restored.integer("ID"), 3);
    // ID 3 had a null sound, and it is still null after the two copies.
    QVERIFY(restored.isNull("Sound_Qw"));

    // The copy replaces an existing table of that name.
    disk.copyTo(*m_memory, "WordTemp");
    QCOMPARE(count(*m_memory, "WordTemp"), 2);

    // The file really has no password: the engine opens it plainly.
    sqlite3 *raw = nullptr;
    // The file is opened read-only through the sqlite3 API with no key; the select below only
    // works if the file is stored unencrypted.
    QCOMPARE(sqlite3_open_v2(QFile::encodeName(m_home->file("data/TempDB.dat")).constData(), &raw,
                             SQLITE_OPEN_READONLY, nullptr),
             SQLITE_OK);
    QCOMPARE(sqlite3_exec(raw, "select count(*) from UnFinishedWord1", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(raw);
}

void TestDatabase::copyKeepsAutoIncrementCounter()
{
    Query drill(m_memory.get());
    drill.sql() = kDrillScript;
    drill.open();
    for (int i = 0; i < 3; ++i) {
        drill.append();
        drill.setValue("DanCi", QString::number(i));
        drill.post();
    }
    drill.last();
    drill.remove(); // ID 3 is used up
    // connect() with the create flag makes seq.dat first, since copyToFile does not create a
    // missing file.
    auto file = fileDb("F", m_home->file("seq.dat"), "key");
    file->connect();
    Table(m_memory.get(), "WordTemp").copyToFile(m_home->file("seq.dat"), "Saved", "key");
    // Copying Saved back replaces WordTemp in memory.
    Table(file.get(), "Saved").copyTo(*m_memory, "WordTemp");

    drill.close();
    drill.clearSql();
    drill.addLine("select * from WordTemp");
    drill.open();
    drill.append();
    drill.setValue("DanCi", "new");
    drill.post();
    // After three inserts and removing ID 3, the highest ID left is 2, but the counter stood at 3.
    // Both copies kept that counter, so the next row gets 4, not 3.
    QCOMPARE(drill.integer("ID"), 4);
}

void TestDatabase::copyBetweenFilesWithDifferentKeys()
{
    auto source = fileDb("S", m_home->file("src.dat"), "source-key");
    source->execute("create table T(ID INTEGER PRIMARY KEY AUTOINCREMENT, A TEXT, S BLOB)");
    // The row holds non-ASCII text and a 3000-byte blob, so both must survive the copies
    // unchanged.
    source->execute("insert into T (A, S) values (:a, :s)", {{"a", "한국어"}, {"s", QByteArray(3000, '\x7f')}});
    // Paths go to the engine as bound values: quotes and semicolons are fine.
    const QString plainPath = m_home->file("数据 'x'/plain'; drop table T; --.dat");
    // Both target files are created here by connect, since copyToFile does not create missing
    // files.
    auto plain = fileDb("P", plainPath, {});
    plain->connect();
    auto keyed = fileDb("K", m_home->file("keyed.dat"), "target-key");
    keyed->connect();

    Table t(source.get(), "T");
    // Without a key the copy goes to the plain file.
    t.copyToFile(plainPath, "Copy");
    t.copyToFile(m_home->file("keyed.dat"), "Copy", "target-key");
    // Copy within one file.
    t.copyToFile(m_home->file("src.dat"), "Again", "source-key");

    // Each target must hold the same single row; the copy inside src.dat is named Again, the
    // others Copy.
    for (Database *db : {plain.get(), keyed.get(), source.get()}) {
        Query q(db);
        q.addLine(db == source.get() ? "select * from Again" : "select * from Copy");
        q.open();
        QCOMPARE(q.recordCount(), 1);
        QCOMPARE(q.text("A"), QString("한국어"));
        QCOMPARE(q.blob("S"), QByteArray(3000, '\x7f'));
    }
    // The plain copy really is plain, the keyed one needs its key.
    QVERIFY(fileDb("P2", plainPath, {}, false)->tableExists("Copy"));
    QVERIFY(source->tableExists("T"));
    // keyed.dat opens only with its own key, not with the source's.
    QVERIFY_THROWS_EXCEPTION(DbError, fileDb("K2", m_home->file("keyed.dat"), "source-key", false)->connect());
}

void TestDatabase::copyFailuresLeaveTargetAlone()
{
    // The target is keyed with "tk" and already holds a Saved table with one row, 'old'.
    auto target = fileDb("T", m_home->file("target.dat"), "tk");
    target->execute("create table Saved(A TEXT); insert into Saved values ('old')");
    m_memory.get()->execute("create table T(A TEXT); insert into T values ('new')");
    Table source(m_memory.get(), "T");

    // Wrong key for the target file.
    try {
        // The wrong key is refused with the engine's not-a-database message before Saved is
        // touched.
        source.copyToFile(m_home->file("target.dat"), "Saved", "wrong");
        QFAIL("a wrong key must be refused");
    } catch (const DbError &e) {
        QVERIFY2(e.message().contains("file is encrypted or is not a database"), qPrintable(e.message()));
    }
    // A missing file is not created.
    QVERIFY_THROWS_EXCEPTION(DbError, source.copyToFile(m_home->file("nowhere.dat"), "Saved"));
    // The failed copy did not create the file.
    QVERIFY(!QFile::exists(m_home->file("nowhere.dat")));
    // A missing source table.
    QVERIFY_THROWS_EXCEPTION(DbError, Table(m_memory.get(), "Nope").copyToFile(m_home->file("target.dat"), "Saved", "tk"));
    // A table onto itself.
    QVERIFY_THROWS_EXCEPTION(DbError, source.copyTo(*m_memory, "t"));

    // After all four failures, Saved still has only 'old'.
    Query q(target.get());
    q.addLine("select A from Saved");
    q.open();
    QCOMPARE(q.recordCount(), 1);
    QCOMPARE(q.text("A"), QString("old"));
    // Nothing stays attached or open after the failures: a good copy works.
    QCOMPARE(m_memory.get()->transactionDepth(), 0);
    // The same copy with the right key replaces Saved with the source's 'new' row.
    source.copyToFile(m_home->file("target.dat"), "Saved", "tk");
    // After disconnect, q.open reconnects and reads the replaced table.
    target->disconnect();
    q.open();
    QCOMPARE(q.text("A"), QString("new"));
}

// A worker thread reads through its own connection while the user-interface
// thread's database stays open on the same file.
void TestDatabase::workerThreadUsesItsOwnConnection()
{
    const QString path = m_home->file("menu.dat");
    // This is the user-interface thread's database; it stays connected while the worker reads.
    Database menu("Menu_Data");
    menu.setFileName(path);
    menu.setPassword("pw");
    menu.setCreateIfMissing(true);
    menu.execute("Create table TB_cUnit(ID INTEGER PRIMARY KEY AUTOINCREMENT, Book TEXT, Unit TEXT)");
    // The 50 inserts run in one transaction.
    Transaction tx(menu);
    for (int i = 0; i < 50; ++i)
        menu.execute("insert into TB_cUnit (Book, Unit) values ('B', :u)", {{"u", QString::number(i)}});
    tx.commit();
    // The Query stays open on the file while the worker runs.
    Query open(&menu);
    open.addLine("select * from TB_cUnit");
    open.open();

    QStringList units;
    QString failure;
    // The lambda captures units and failure by reference. Only the worker writes them, and the
    // test reads them after wait returns.
    std::unique_ptr<QThread> worker(QThread::create([&] {
        try {
            // The worker builds its own Database with the same name and file instead of using
            // menu, so it opens its own connection.
            Database own("Menu_Data");
            own.setFileName(path);
            own.setPassword("pw");
            Table t(&own, "TB_cUnit");
            // Every row has Book 'B', so the filter keeps all 50 rows in stored order.
            t.setFilterEquals("Book", "B");
            t.setFiltered(true);
            t.open();
            for (t.first(); !t.eof(); t.next())
                units << t.text("Unit");
        } catch (const DbError &e) {
            // Errors are passed back as text and checked on the test thread.
            failure = e.message();
        }
    }));
    worker->start();
    // wait gives up after 20 seconds and returns false, which fails the case.
    QVERIFY(worker->wait(20000));
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QCOMPARE(units.size(), 50);
    QCOMPARE(units.last(), QString("49"));
}

void TestDatabase::shellRefusesFileWithoutPassword()
{
    // The case is skipped when no sqlcipher shell is found on the PATH.
    const QString shell = QStandardPaths::findExecutable("sqlcipher");
    if (shell.isEmpty())
        QSKIP("the sqlcipher shell is not installed");
    const QString path = m_home->file("shell.dat");
    fileDb("S", path, "pw")->execute("create table T(A TEXT); insert into T values ('visible')");

    // Runs the shell on the file, feeds the commands on standard input, merges error output into
    // standard output and returns all of it.
    auto run = [&](const QByteArray &input) {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(shell, {path});
        p.write(input);
        p.closeWriteChannel();
        p.waitForFinished(20000);
        return QString::fromUtf8(p.readAll());
    };
    // Without a key, the shell cannot read the encrypted file.
    const QString refused = run("select count(*) from sqlite_master;\n");
    QVERIFY2(refused.contains("file is encrypted or is not a database"), qPrintable(refused));
    const QString opened = run("PRAGMA key='pw';\nselect A from T;\n");
    QVERIFY2(opened.contains("visible"), qPrintable(opened));
}

QTEST_GUILESS_MAIN(TestDatabase)
#include "tst_Database.moc"

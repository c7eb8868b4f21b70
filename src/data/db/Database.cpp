/*
 * Opens and manages one SQLite/SQLCipher connection per Database, runs parameterised SQL on it,
 * nests transactions as numbered savepoints and copies tables between databases. The connection
 * opens lazily: handle() calls connect(), so the other methods that need the engine can be called
 * before connecting. Table copies run on a single connection, with the other database ATTACHed
 * under one fixed schema name. The Attachment and Transaction guards are torn down in reverse
 * order, so the copy is finished or rolled back before the partner is detached. Dataset objects
 * register with their Database, which closes them on disconnect or destruction.
 */
#include "Database.h"

#include "Dataset.h"
#include "SqlText.h"
#include "Statement.h"
#include "core/Paths.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtDebug>

#include <memory>

namespace vezi {

namespace {

// Prepares, binds by name and runs one statement that returns no rows; the same params map is
// bound to every statement passed here.
void runOn(sqlite3 *connection, const QString &sql, const ParamMap &params = {})
{
    Statement statement(connection, sql);
    statement.bindNamed(params);
    statement.run();
}

// Looks the table up in the given schema's sqlite_master, case-insensitively like SQLite's own
// name matching; true when at least one row comes back.
bool hasTable(sqlite3 *connection, const QString &schema, const QString &table)
{
    Statement find(connection, QStringLiteral("SELECT 1 FROM %1.sqlite_master WHERE type='table' "
                                              "AND name=?1 COLLATE NOCASE")
                                   .arg(SqlText::quoteName(schema)));
    find.bind(1, table);
    return find.step();
}

// The stored "CREATE TABLE name(...)" with the name replaced by schema.newName.
QString renamedCreate(const QString &createSql, const QString &schema, const QString &newName)
{
    using namespace SqlText;
    // Walks the significant tokens: CREATE, an optional TEMP/TEMPORARY, TABLE, an optional IF NOT
    // EXISTS (three tokens, hence the skip of 3), then the name. A "schema.name" form is replaced
    // as a whole, so "CREATE TABLE main.t(...)" with schema vezi_copy and name u becomes "CREATE
    // TABLE "vezi_copy"."u"(...)".
    const QList<Token> sig = significant(createSql);
    qsizetype i = 0;
    auto word = [&](qsizetype k, QStringView w) { return k < sig.size() && isWord(createSql, sig[k], w); };
    if (!word(i++, u"create"))
        throw DbError(QStringLiteral("无法识别的表结构: ") + createSql);
    if (word(i, u"temp") || word(i, u"temporary"))
        ++i;
    if (!word(i++, u"table"))
        throw DbError(QStringLiteral("无法识别的表结构: ") + createSql);
    if (word(i, u"if"))
        i += 3;
    if (i >= sig.size())
        throw DbError(QStringLiteral("无法识别的表结构: ") + createSql);
    const qsizetype start = sig[i].start;
    qsizetype end = sig[i].end();
    if (i + 2 < sig.size() && sig[i + 1].kind == TokenKind::Punct && createSql[sig[i + 1].start] == u'.')
        end = sig[i + 2].end();
    QString out = createSql;
    out.replace(start, end - start, quoteName(schema) + u'.' + quoteName(newName));
    return out;
}

// False for empty paths and for any path that does not exist, since canonicalFilePath() is empty
// then; this keeps two not-yet-created files from counting as the same.
bool sameFile(const QString &a, const QString &b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

// Schema name the copy partner is attached under; at most one Attachment exists per copy.
const QString kAttached = QStringLiteral("vezi_copy");

// Detaches the copy partner when the copy is over, whatever happened.
class Attachment
{
public:
    Attachment(sqlite3 *connection, const QString &path, const QByteArray &key)
        : m_connection(connection)
    {
        Statement attach(connection, QStringLiteral("ATTACH DATABASE ?1 AS %1 KEY ?2").arg(kAttached));
        attach.bind(1, path);
        // An empty key attaches the file without encryption; no key at all
        // would make the engine use the main database's key.
        attach.bind(2, key.isEmpty() ? QVariant(QStringLiteral("")) : QVariant(key));
        attach.run();
    }
    // Uses sqlite3_exec and only logs on failure, so nothing is thrown from a destructor that may
    // run during unwinding.
    ~Attachment()
    {
        const QByteArray detach = QStringLiteral("DETACH DATABASE %1").arg(kAttached).toUtf8();
        if (sqlite3_exec(m_connection, detach.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            qWarning("database layer: %s", sqlite3_errmsg(m_connection));
    }
    Attachment(const Attachment &) = delete;
    Attachment &operator=(const Attachment &) = delete;

private:
    sqlite3 *m_connection;
};

} // namespace

// Describes a copy target; for a file given only by path, db stays null, which copyBetween treats
// as "must already exist".
struct Database::Endpoint
{
    Database *db = nullptr; // set when the target is a database object
    QString path;           // its file (empty for MEMORY)
    QByteArray key;
};

Database::Database(const QString &name, QObject *parent)
    : QObject(parent)
    , m_name(name)
{
}

Database::Database(InMemory, QObject *parent)
    : QObject(parent)
    , m_name(memoryName())
    , m_memory(true)
{
}

Database::~Database()
{
    closeDataSets();
    if (m_db)
        sqlite3_close_v2(m_db);
}

QString Database::resolvedPath(const QString &fileName, bool forWriting) const
{
    if (fileName.isEmpty())
        return {};
    if (QDir::isAbsolutePath(fileName))
        return QDir::cleanPath(fileName);
    QString path = Paths::resolve(fileName);
    if (forWriting && !QFileInfo::exists(path))
        path = Paths::writable(fileName);
    return path;
}

QString Database::filePath() const
{
    return m_memory ? QString() : resolvedPath(m_fileName, m_createIfMissing);
}

void Database::setFileName(const QString &path)
{
    if (m_memory)
        throw DbError(QStringLiteral("内存数据库没有文件"));
    if (path == m_fileName)
        return;
    disconnect();
    m_fileName = path;
}

void Database::setPassword(const QByteArray &password)
{
    if (m_memory)
        throw DbError(QStringLiteral("内存数据库没有密码"));
    if (password == m_password)
        return;
    disconnect();
    m_password = password;
}

void Database::connect()
{
    if (m_db)
        return;
    sqlite3 *db = nullptr;
    // Builds the error and also closes the half-open handle, because sqlite3_open_v2 can return a
    // handle even on failure. Without a handle the message comes from the result code. rc & 0xff
    // keeps the primary result code out of an extended one.
    auto fail = [&db](const QString &where, int rc) -> DbError {
        const QString msg = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        sqlite3_close_v2(db);
        db = nullptr;
        return DbError(where.isEmpty() ? msg : msg + QStringLiteral(" (") + where + u')', rc & 0xff);
    };
    if (m_memory) {
        const int rc = sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK)
            throw fail(QString(), rc);
    } else {
        if (m_fileName.isEmpty())
            throw DbError(QStringLiteral("数据库 %1 没有指定文件").arg(m_name));
        const QString path = filePath();
        const QFileInfo info(path);
        // Taken before opening, because opening with SQLITE_OPEN_CREATE creates the file; an
        // existing empty file also counts as new.
        const bool fresh = !info.exists() || info.size() == 0;
        if (!info.exists()) {
            if (!m_createIfMissing)
                throw DbError(QStringLiteral("数据库文件不存在: ") + path);
            QDir().mkpath(info.absolutePath());
        } else if (!info.isFile()) {
            throw DbError(QStringLiteral("不是数据库文件: ") + path);
        }
        const int flags = SQLITE_OPEN_READWRITE | (m_createIfMissing ? SQLITE_OPEN_CREATE : 0);
        int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr);
        if (rc != SQLITE_OK)
            throw fail(path, rc);
        if (!m_password.isEmpty()) {
            rc = sqlite3_key(db, m_password.constData(), int(m_password.size()));
            if (rc != SQLITE_OK)
                throw fail(path, rc);
        }
        // Reading the schema proves the password (and that this is a database).
        rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master;", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            throw fail(path, rc);
        // A new file gets its first page (with the key's salt) at once, so that
        // other connections to it, keyed the same way, can read what this
        // one writes and the other way round.
        if (fresh) {
            rc = sqlite3_exec(db, "PRAGMA user_version = 0;", nullptr, nullptr, nullptr);
            if (rc != SQLITE_OK)
                throw fail(path, rc);
        }
    }
    // Waits up to 5000 ms for locks held by other connections before a busy error is returned.
    sqlite3_busy_timeout(db, 5000);
    m_db = db;
}

void Database::disconnect()
{
    closeDataSets();
    // MEMORY keeps its connection, since closing it would drop all its tables.
    if (m_memory || !m_db)
        return;
    sqlite3_close_v2(m_db);
    m_db = nullptr;
    // Closing the connection discards any open savepoints, so the depth must start again at 0.
    m_depth = 0;
}

void Database::closeDataSets()
{
    // A handler of a closing data set may destroy another one: hold them weakly.
    QList<QPointer<Dataset>> open;
    // Copied first, because Dataset::close() unregisters itself and so changes m_datasets while it
    // is being walked.
    for (Dataset *dataset : std::as_const(m_datasets))
        open << dataset;
    for (const QPointer<Dataset> &dataset : std::as_const(open))
        if (dataset)
            dataset->close();
}

sqlite3 *Database::handle()
{
    connect();
    return m_db;
}

void Database::execute(const QString &sql, const QVariantMap &params)
{
    const ParamMap map = toParamMap(params);
    for (const QString &statement : SqlText::splitStatements(sql))
        runOn(handle(), statement, map);
}

bool Database::tableExists(const QString &table)
{
    return hasTable(handle(), QStringLiteral("main"), table);
}

qint64 Database::lastInsertRowId()
{
    return sqlite3_last_insert_rowid(handle());
}

void Database::begin()
{
    // Savepoint names follow the depth: the first begin() opens vezi_tx1, a nested one vezi_tx2,
    // and commit/rollback address the innermost by the same number.
    execute(QStringLiteral("SAVEPOINT vezi_tx%1").arg(m_depth + 1));
    ++m_depth;
}

void Database::commit()
{
    if (m_depth == 0)
        throw DbError(QStringLiteral("没有进行中的事务"));
    try {
        execute(QStringLiteral("RELEASE vezi_tx%1").arg(m_depth));
    } catch (const DbError &) {
        // If RELEASE failed but the connection is back in autocommit mode, no savepoint is left
        // open, so the depth is cleared before the error is passed on.
        if (m_db && sqlite3_get_autocommit(m_db))
            m_depth = 0; // the engine already ended the transaction
        throw;
    }
    --m_depth;
}

void Database::rollback()
{
    if (m_depth == 0)
        return;
    // Already in autocommit mode (or disconnected): nothing is left to roll back, so only the
    // bookkeeping is reset.
    if (!m_db || sqlite3_get_autocommit(m_db)) {
        m_depth = 0;
        return;
    }
    // ROLLBACK TO undoes the work but leaves the savepoint open; the RELEASE then removes it, so
    // the depth goes down by one.
    execute(QStringLiteral("ROLLBACK TO vezi_tx%1; RELEASE vezi_tx%1").arg(m_depth));
    --m_depth;
}

void Database::copyTable(const QString &table, Database &target, const QString &newName)
{
    Endpoint to;
    to.db = &target;
    // A MEMORY target keeps an empty path; copyBetween then reaches it through its own connection
    // instead of attaching it.
    if (!target.isMemory()) {
        if (target.fileName().isEmpty())
            throw DbError(QStringLiteral("数据库 %1 没有指定文件").arg(target.name()));
        to.path = target.filePath();
        to.key = target.password();
    }
    copyBetween(table, to, newName);
}

void Database::copyTableToFile(const QString &table, const QString &path, const QByteArray &password,
                               const QString &newName)
{
    Endpoint to;
    to.path = resolvedPath(path, false);
    to.key = password;
    copyBetween(table, to, newName);
}

void Database::copyBetween(const QString &table, const Endpoint &to, const QString &newName)
{
    if (newName.trimmed().isEmpty())
        throw DbError(QStringLiteral("复制表时没有指定新表名"));
    const bool toMemory = to.db && to.db->isMemory();
    if (!toMemory) {
        const QFileInfo info(to.path);
        if (!info.exists()) {
            if (!(to.db && to.db->createIfMissing()))
                throw DbError(QStringLiteral("数据库文件不存在: ") + to.path);
            QDir().mkpath(info.absolutePath());
        }
    }

    // Work on one connection: the copy partner that is not "main" there is
    // attached by file name and key (both bound, never spliced).
    sqlite3 *connection = handle(); // also proves the source opens
    // Routing by case: same file or same object, nothing attached and both sides are "main". A
    // file copied into MEMORY runs on the memory connection, with this file attached as source.
    // Anything else runs on this connection, with the target file attached. The transaction
    // belongs to whichever Database owns the connection used.
    Database *owner = this;
    QString source = QStringLiteral("main");
    QString target = QStringLiteral("main");
    QString attachPath;
    QByteArray attachKey;
    const bool sameDatabase = to.db == this || (!toMemory && !m_memory && sameFile(filePath(), to.path));
    // Two databases in memory share no file to attach.
    if (!sameDatabase && toMemory && m_memory)
        throw DbError(QStringLiteral("不能在两个内存数据库之间复制表"));
    if (!sameDatabase) {
        if (toMemory) {
            owner = to.db;
            connection = to.db->handle();
            attachPath = filePath();
            attachKey = m_password;
            source = kAttached;
        } else {
            attachPath = to.path;
            attachKey = to.key;
            target = kAttached;
        }
    }
    // Declared before the Transaction below, so the transaction is destroyed first and commits or
    // rolls back while the partner is still attached.
    std::unique_ptr<Attachment> attachment;
    if (!attachPath.isEmpty())
        attachment = std::make_unique<Attachment>(connection, attachPath, attachKey);

    QString realName;
    QString createSql;
    {
        Statement find(connection, QStringLiteral("SELECT name, sql FROM %1.sqlite_master "
                                                  "WHERE type='table' AND name=?1 COLLATE NOCASE")
                                       .arg(SqlText::quoteName(source)));
        find.bind(1, table);
        if (!find.step())
            throw DbError(QStringLiteral("表不存在: ") + table);
        realName = find.column(0).toString();
        createSql = find.column(1).toString();
    }
    // Compared without case, as SQLite table names are; otherwise the DROP below would delete the
    // source table itself.
    if (sameDatabase && realName.compare(newName.trimmed(), Qt::CaseInsensitive) == 0)
        throw DbError(QStringLiteral("不能把表复制到它自己: ") + table);

    const QString src = SqlText::quoteName(source) + u'.' + SqlText::quoteName(realName);
    const QString dst = SqlText::quoteName(target) + u'.' + SqlText::quoteName(newName.trimmed());
    Transaction tx(*owner);
    // Any table of the new name in the target is replaced; all three steps share one transaction,
    // so a failure leaves the target as it was.
    runOn(connection, QStringLiteral("DROP TABLE IF EXISTS ") + dst);
    runOn(connection, renamedCreate(createSql, target, newName.trimmed()));
    runOn(connection, QStringLiteral("INSERT INTO %1 SELECT * FROM %2").arg(dst, src));
    // Keep the auto-increment counter, so new rows never reuse an old ID.
    const QString sequence = QStringLiteral("sqlite_sequence");
    // sqlite_sequence only exists in a database that has an AUTOINCREMENT table, so the counter is
    // copied only when both sides have one. The old entry for the new name is deleted first,
    // because sqlite_sequence does not keep its names unique.
    if (hasTable(connection, source, sequence) && hasTable(connection, target, sequence)) {
        const ParamMap names{{QStringLiteral("newname"), newName.trimmed()},
                             {QStringLiteral("oldname"), realName}};
        runOn(connection,
              QStringLiteral("DELETE FROM %1.sqlite_sequence WHERE name=:newname").arg(SqlText::quoteName(target)),
              {{QStringLiteral("newname"), newName.trimmed()}});
        runOn(connection,
              QStringLiteral("INSERT INTO %1.sqlite_sequence(name, seq) SELECT :newname, seq "
                             "FROM %2.sqlite_sequence WHERE name=:oldname")
                  .arg(SqlText::quoteName(target), SqlText::quoteName(source)),
              names);
    }
    tx.commit();
}

Transaction::Transaction(Database &db)
    : m_db(&db)
{
    db.begin();
    // Records the depth this guard opened, e.g. 2 inside one outer transaction, so commit and
    // rollback can check they act on their own level.
    m_level = db.transactionDepth();
}

Transaction::~Transaction()
{
    if (m_done)
        return;
    try {
        rollback();
    } catch (const DbError &e) {
        qWarning("database layer: rollback failed: %s", qUtf8Printable(e.message()));
    }
}

void Transaction::commit()
{
    if (m_done)
        throw DbError(QStringLiteral("事务已经结束"));
    // Fails when an inner guard is still open (depth above the level) or the connection was closed
    // in between (depth reset below it).
    if (!m_db || m_db->transactionDepth() != m_level)
        throw DbError(QStringLiteral("事务已经不在进行中（连接已关闭或嵌套顺序错误）"));
    m_db->commit();
    m_done = true;
}

void Transaction::rollback()
{
    if (m_done)
        return;
    m_done = true;
    // Rolls back one savepoint at a time until the depth is below this guard's level, which also
    // undoes inner savepoints left open.
    while (m_db && m_db->isConnected() && m_db->transactionDepth() >= m_level && m_level > 0)
        m_db->rollback();
}

} // namespace vezi

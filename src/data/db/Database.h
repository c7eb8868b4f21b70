#pragma once

#include "DbError.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariantMap>

struct sqlite3;

namespace vezi {

class Dataset;

// One database file of the engine (SQLCipher), or an in-memory database.
// Its name labels it in messages; whoever needs a database is handed the
// object.
//
// The file name may be absolute, or relative to the program folder
// ("data\\m_Data.dat"), which resolves through Paths::resolve at connect time
// (the user folder first, then the shipped folder).  A database connects on
// first use; a file that does not exist fails on connect unless
// setCreateIfMissing(true).  A wrong password fails on connect with the
// engine's "file is encrypted or is not a database".
//
// A Database object and the data sets bound to it belong to one thread.
// Worker threads open their own (Private) databases.
class Database : public QObject
{
    Q_OBJECT
public:
    struct InMemory {};

    // A database file, pointed at its file with setFileName().
    explicit Database(const QString &name, QObject *parent = nullptr);
    // A database in memory, named "MEMORY": its tables live as long as the
    // object.  The drills keep their working tables in one.
    explicit Database(InMemory, QObject *parent = nullptr);
    ~Database() override;

    static QString memoryName() { return QStringLiteral("MEMORY"); }
    bool isMemory() const { return m_memory; }

    QString name() const { return m_name; }

    // Pointing a connected database at another file or password disconnects
    // it first (closing its data sets).  Not allowed for MEMORY.
    void setFileName(const QString &path);
    QString fileName() const { return m_fileName; }
    // The absolute path the file name stands for (empty for MEMORY).
    QString filePath() const;
    void setPassword(const QByteArray &password); // empty: no encryption
    QByteArray password() const { return m_password; }
    void setCreateIfMissing(bool on) { m_createIfMissing = on; }
    bool createIfMissing() const { return m_createIfMissing; }

    void connect();
    // Closes the data sets and the connection.  MEMORY keeps its connection
    // (and so its tables) for the whole run; only its data sets are closed.
    void disconnect();
    bool isConnected() const { return m_db != nullptr; }
    void closeDataSets();

    // The engine connection; connects on first use.
    sqlite3 *handle();

    // Runs one or more SQLite statements (";"-separated) without result.
    // Parameters (":name" in the text) are bound by name, never spliced.
    void execute(const QString &sql, const QVariantMap &params = {});
    bool tableExists(const QString &table);
    qint64 lastInsertRowId();

    // Transactions nest (save points); prefer the Transaction guard.
    void begin();
    void commit();
    void rollback();
    int transactionDepth() const { return m_depth; }

    // Copies a table with its rows (and its auto-increment counter) into
    // another database under a new name, replacing a table of that name there,
    // in one transaction.
    void copyTable(const QString &table, Database &target, const QString &newName);
    // The same into a database file given by path (relative paths resolve as
    // above); the file must exist.
    void copyTableToFile(const QString &table, const QString &path, const QByteArray &password,
                         const QString &newName);

private:
    friend class Dataset;
    void registerDataset(Dataset *dataset) { m_datasets.insert(dataset); }
    void unregisterDataset(Dataset *dataset) { m_datasets.remove(dataset); }
    QString resolvedPath(const QString &fileName, bool forWriting) const;
    struct Endpoint;
    void copyBetween(const QString &table, const Endpoint &target, const QString &newName);

    QString m_name;
    QString m_fileName;
    QByteArray m_password;
    bool m_createIfMissing = false;
    bool m_memory = false;
    sqlite3 *m_db = nullptr;
    int m_depth = 0;
    QSet<Dataset *> m_datasets;
};

// Opens a transaction on construction and rolls it back on destruction unless
// commit() was called, so an exception leaves the data as it was.
class Transaction
{
public:
    explicit Transaction(Database &db);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void commit();
    void rollback();

private:
    QPointer<Database> m_db;
    int m_level = 0;
    bool m_done = false;
};

} // namespace vezi

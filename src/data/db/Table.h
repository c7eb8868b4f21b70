#pragma once

#include "Dataset.h"

#include <QByteArray>
#include <QList>
#include <QVariant>

namespace vezi {

// One table of a database: create, drop, empty, copy into another database,
// and open it as a data set in stored (insertion) order, optionally filtered.
// A filter is a list of fields that must equal their values; the values are
// bound, never spliced, and a field the table lacks is a DbError on open.
class Table : public Dataset
{
    Q_OBJECT
public:
    struct FilterTerm
    {
        QString field;
        QVariant value;
    };

    explicit Table(QObject *parent = nullptr);
    Table(Database *db, const QString &tableName, QObject *parent = nullptr);

    void setTableName(const QString &name);
    QString tableName() const { return m_name; }

    bool exists();
    // SQLite column definitions, one per entry ("ID INTEGER PRIMARY KEY
    // AUTOINCREMENT", "DanCi TEXT"); a trailing comma is allowed.
    void create(const QStringList &columnDefinitions);
    void drop();  // a missing table is no error
    void empty(); // deletes every row
    // Copies the table with its rows into another database, or into a
    // database file given by path (with that file's password), under newName;
    // a table of that name there is replaced, all in one transaction.
    void copyTo(Database &target, const QString &newName);
    void copyToFile(const QString &path, const QString &newName, const QByteArray &targetPassword = {});

    void open() override;

    // Keeps the rows whose field equals value (every term must hold).
    void setFilterEquals(const QString &field, const QVariant &value);
    void setFilterEquals(const QList<FilterTerm> &terms);
    QList<FilterTerm> filter() const { return m_filter; }
    void setFiltered(bool on);
    bool isFiltered() const { return m_filtered; }

private:
    void reopenIfActive();

    QString m_name;
    QList<FilterTerm> m_filter;
    bool m_filtered = false;
};

} // namespace vezi

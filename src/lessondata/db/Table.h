#pragma once

#include "Dataset.h"
#include "SqlText.h"

#include <QByteArray>
#include <QList>

namespace vezi {

// One table of a database: create, drop, empty, copy into another database,
// and open it as a data set in stored (insertion) order, optionally filtered.
// The filter is "Field='value'" (terms may be joined with "and"); it is
// parsed and its values bound, never spliced; any other text is a DbError.
class Table : public Dataset
{
    Q_OBJECT
public:
    explicit Table(QObject *parent = nullptr);
    Table(Database *db, const QString &tableName, QObject *parent = nullptr);
    Table(const QString &databaseName, const QString &tableName, QObject *parent = nullptr);

    void setTableName(const QString &name);
    QString tableName() const { return m_name; }

    bool exists();
    // Column definitions in our dialect, one per entry ("ID AUTOINC",
    // "DanCi WideString(50)"); a trailing comma is allowed.
    void create(const QStringList &columnDefinitions);
    void drop();  // a missing table is no error
    void empty(); // deletes every row
    // Copies the table with its rows into another database, given by its
    // registered name or else as a file path (with that file's password),
    // under newName; a table of that name there is replaced, all in one
    // transaction.
    void copyTo(const QString &targetDatabaseNameOrFile, const QString &newName,
                const QByteArray &targetPassword = {});

    void open() override;

    void setFilter(const QString &expression);
    // The same as setFilter("Field='value'") without quoting worries.
    void setFilterEquals(const QString &field, const QVariant &value);
    QString filter() const { return m_filterText; }
    void setFiltered(bool on);
    bool isFiltered() const { return m_filtered; }

private:
    void reopenIfActive();

    QString m_name;
    QString m_filterText;
    QList<SqlText::FilterTerm> m_filter;
    bool m_filtered = false;
};

} // namespace vezi

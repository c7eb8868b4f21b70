/*
 * Wraps one named table of a Database as a Dataset. Create, drop, empty and copy go straight to
 * the Database, while open() builds a SELECT over the table and hands it to openStatements. The
 * filter terms and the filtered flag are stored separately, and changing either reopens the table
 * only when it is already open.
 */
#include "Table.h"

#include "Database.h"
#include "SqlText.h"

#include <sqlite3.h>

#include <algorithm>

namespace vezi {

namespace {

QStringList columnNames(sqlite3 *connection, const QString &table)
{
    Statement info(connection, QStringLiteral("PRAGMA table_info(%1)").arg(SqlText::quoteName(table)));
    QStringList names;
    while (info.step())
        names << info.column(1).toString();
    return names;
}

} // namespace

Table::Table(QObject *parent)
    : Dataset(parent)
{
}

Table::Table(Database *db, const QString &tableName, QObject *parent)
    : Dataset(parent)
    , m_name(tableName)
{
    setDatabase(db);
}

void Table::setTableName(const QString &name)
{
    // Any other name closes the data set, because its rows belong to the old table.
    if (name == m_name)
        return;
    close();
    m_name = name;
}

bool Table::exists()
{
    if (m_name.trimmed().isEmpty())
        return false;
    return requireDatabase().tableExists(m_name);
}

void Table::create(const QStringList &columnDefinitions)
{
    if (m_name.trimmed().isEmpty())
        throw DbError(QStringLiteral("没有指定表名"));
    QStringList columns;
    // Each entry is trimmed, trailing commas are stripped and blank entries are dropped: {"ID
    // INTEGER,", "", "DanCi TEXT,,"} gives "ID INTEGER" and "DanCi TEXT".
    for (QString line : columnDefinitions) {
        line = line.trimmed();
        while (line.endsWith(u','))
            line.chop(1);
        if (!line.trimmed().isEmpty())
            columns << line.trimmed();
    }
    if (columns.isEmpty())
        throw DbError(QStringLiteral("建表 %1 时没有列").arg(m_name));
    requireDatabase().execute(QStringLiteral("CREATE TABLE %1 (\n  %2\n)")
                                  .arg(SqlText::quoteName(m_name), columns.join(QStringLiteral(",\n  "))));
}

void Table::drop()
{
    // Closed first so that no open statement still reads the table being dropped.
    close();
    if (m_name.trimmed().isEmpty())
        throw DbError(QStringLiteral("没有指定表名"));
    requireDatabase().execute(QStringLiteral("DROP TABLE IF EXISTS ") + SqlText::quoteName(m_name));
}

void Table::empty()
{
    requireDatabase().execute(QStringLiteral("DELETE FROM ") + SqlText::quoteName(m_name));
    // Refreshed so that an open data set stops showing the deleted rows.
    if (isActive())
        refresh();
}

void Table::copyTo(Database &target, const QString &newName)
{
    requireDatabase().copyTable(m_name, target, newName);
}

void Table::copyToFile(const QString &path, const QString &newName, const QByteArray &targetPassword)
{
    requireDatabase().copyTableToFile(m_name, path, targetPassword, newName);
}

void Table::open()
{
    Database &db = requireDatabase();
    if (m_name.trimmed().isEmpty())
        throw DbError(QStringLiteral("没有指定表名"));
    // Closed before the existence check, so a failed open leaves the table closed.
    close();
    if (!db.tableExists(m_name))
        throw DbError(QStringLiteral("表不存在: ") + m_name);
    const QStringList columns = columnNames(db.handle(), m_name);
    auto hasColumn = [&columns](const QString &name) {
        return std::any_of(columns.begin(), columns.end(), [&name](const QString &c) {
            return c.compare(name, Qt::CaseInsensitive) == 0;
        });
    };
    QString sql = QStringLiteral("SELECT * FROM ") + SqlText::quoteName(m_name);
    ParamMap params;
    if (m_filtered && !m_filter.isEmpty()) {
        QStringList terms;
        for (const FilterTerm &term : std::as_const(m_filter)) {
            if (!hasColumn(term.field))
                throw DbError(QStringLiteral("过滤条件中的字段不存在: ") + term.field);
            // Values are bound under names made from the term's position: DanCi = 학교 and ID = 3
            // give WHERE DanCi = :vezi_f0 AND ID = :vezi_f1.
            const QString key = QStringLiteral("vezi_f%1").arg(terms.size());
            terms << SqlText::quoteName(term.field) + QStringLiteral(" = :") + key;
            params.insert(key, term.value);
        }
        sql += QStringLiteral(" WHERE ") + terms.join(QStringLiteral(" AND "));
    }
    // Stored order: the order the rows were added.
    for (const QString &rowid : {QStringLiteral("_rowid_"), QStringLiteral("rowid"), QStringLiteral("oid")}) {
        // A real column with an alias's name hides the rowid, so the first alias no column takes
        // is used; if all three names are columns, no ORDER BY is added.
        if (!hasColumn(rowid)) {
            sql += QStringLiteral(" ORDER BY ") + rowid;
            break;
        }
    }
    openStatements(db, {sql}, params);
}

void Table::setFilterEquals(const QString &field, const QVariant &value)
{
    setFilterEquals(QList<FilterTerm>{{field, value}});
}

void Table::setFilterEquals(const QList<FilterTerm> &terms)
{
    // The terms are stored even while filtering is off, and apply once it is switched on.
    m_filter = terms;
    if (m_filtered)
        reopenIfActive();
}

void Table::setFiltered(bool on)
{
    if (on == m_filtered)
        return;
    m_filtered = on;
    reopenIfActive();
}

void Table::reopenIfActive()
{
    if (isActive())
        open();
}

} // namespace vezi

/*
 * Runs a Query's SQL text against its database. The text is split into statements; open() hands
 * these to the data set as a script whose last statement is the select. exec() runs them one by
 * one with the named parameters bound.
 */
#include "Query.h"

#include "Database.h"
#include "SqlText.h"

#include <sqlite3.h>

namespace vezi {

Query::Query(Database *db, QObject *parent)
    : Dataset(parent)
{
    if (db)
        setDatabase(db);
}

void Query::setParam(const QString &name, const QVariant &value)
{
    // Keys are normalized by paramKey, so ":Id" and "id" set the same parameter.
    m_params.insert(paramKey(name), value);
}

QVariant Query::param(const QString &name) const
{
    return m_params.value(paramKey(name));
}

QStringList Query::statements() const
{
    const QStringList list = SqlText::splitStatements(sqlText());
    if (list.isEmpty())
        throw DbError(QStringLiteral("查询没有语句"));
    return list;
}

void Query::prepare()
{
    const QStringList list = statements();
    // Only a lone statement is compiled here; a script's later statements may depend on tables
    // made by earlier ones.
    if (list.size() == 1) {
        const Statement check(requireDatabase().handle(), list.first());
        Q_UNUSED(check)
    }
}

void Query::open()
{
    Database &db = requireDatabase();
    openStatements(db, statements(), m_params);
}

int Query::exec()
{
    Database &db = requireDatabase();
    sqlite3 *connection = db.handle();
    const QStringList list = statements();
    // The difference of the connection's running change counter gives the rows changed by these
    // statements only.
    const int before = sqlite3_total_changes(connection);
    for (const QString &text : list) {
        Statement statement(connection, text);
        statement.bindNamed(m_params);
        // Steps through every row; a select's results are discarded here.
        statement.run();
    }
    return sqlite3_total_changes(connection) - before;
}

} // namespace vezi

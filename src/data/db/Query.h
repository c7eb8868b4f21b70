#pragma once

#include "Dataset.h"

#include <QStringList>

namespace vezi {

// A statement held as lines, with ":name" parameters that are always bound,
// never spliced into the text (names compare without case).  A text may hold
// several statements separated by ";" (a script); open() then runs them in
// order and keeps the result of the last one, which must be a select.
// The text is SQLite's own, run as written.
class Query : public Dataset
{
    Q_OBJECT
public:
    explicit Query(Database *db = nullptr, QObject *parent = nullptr);

    QStringList &sql() { return m_sql; }
    const QStringList &sql() const { return m_sql; }
    QString sqlText() const { return m_sql.join(u'\n'); }
    void clearSql() { m_sql.clear(); }
    void addLine(const QString &line) { m_sql << line; }

    void setParam(const QString &name, const QVariant &value);
    QVariant param(const QString &name) const;
    void clearParams() { m_params.clear(); }

    // Checks a single statement now (syntax, tables, columns); a script's
    // statements are checked as they run.
    void prepare();
    void open() override;
    void openScript() { open(); }
    // Runs every statement; returns the number of rows inserted, changed or
    // deleted.
    int exec();

private:
    QStringList statements() const;

    QStringList m_sql;
    ParamMap m_params;
};

} // namespace vezi

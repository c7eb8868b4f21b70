#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVariant>
#include <QVariantMap>

struct sqlite3;
struct sqlite3_stmt;

namespace vezi {

// Parameter values by name: lower-case, without the ":" in front.
using ParamMap = QHash<QString, QVariant>;
ParamMap toParamMap(const QVariantMap &params);
QString paramKey(const QString &name);

// Throws the engine's current error of the connection.
[[noreturn]] void throwEngineError(sqlite3 *db, int rc);

// One prepared statement of the engine (exactly one: a second statement in the
// text is an error).  Values go in through bind, never into the text.
class Statement
{
public:
    Statement(sqlite3 *db, const QString &sql);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    // The text held only blanks or comments.
    bool isEmpty() const { return m_stmt == nullptr; }
    sqlite3_stmt *get() const { return m_stmt; }

    // Binds every parameter the statement names from params; a parameter
    // without a value is an error.
    void bindNamed(const ParamMap &params);
    void bind(int index, const QVariant &value); // 1-based
    // Moves to the next result row; false when the statement is done.
    bool step();
    // Runs the statement to its end.
    void run();

    int columnCount() const;
    QString columnName(int column) const;
    QVariant column(int column) const;

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_stmt = nullptr;
    QByteArray m_text;
};

} // namespace vezi

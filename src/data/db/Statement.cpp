/*
 * Wraps a single prepared SQLite statement. The constructor compiles the text and refuses anything
 * after the first statement; bindNamed fills each named placeholder from a ParamMap; step, run and
 * column read results with the engine's types mapped to QVariant. paramKey gives the lower-case
 * form under which parameters are both stored and looked up. throwEngineError turns engine result
 * codes into DbError, and the destructor finalizes the handle.
 */
#include "Statement.h"

#include "DbError.h"
#include "SqlText.h"

#include <sqlite3.h>

#include <QDate>
#include <QDateTime>

namespace vezi {

QString paramKey(const QString &name)
{
    // ":Name ", "@name" and "name" all give the key "name"; only one leading sign is removed.
    QString key = name.trimmed();
    if (!key.isEmpty() && (key[0] == u':' || key[0] == u'@' || key[0] == u'$'))
        key.remove(0, 1);
    return key.toLower();
}

ParamMap toParamMap(const QVariantMap &params)
{
    ParamMap out;
    for (auto it = params.begin(); it != params.end(); ++it)
        out.insert(paramKey(it.key()), it.value());
    return out;
}

void throwEngineError(sqlite3 *db, int rc)
{
    const char *msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    // Without a connection the message comes from the code alone. The mask keeps the primary
    // result code, so an extended code such as SQLITE_CONSTRAINT_UNIQUE reduces to
    // SQLITE_CONSTRAINT.
    throw DbError(QString::fromUtf8(msg ? msg : "database error"), rc & 0xff);
}

Statement::Statement(sqlite3 *db, const QString &sql)
    : m_db(db)
    , m_text(sql.toUtf8())
{
    const char *tail = nullptr;
    // The byte length is passed, so the text need not be zero-terminated. Only the first statement
    // is compiled, and tail points just past it, its ';' included.
    const int rc = sqlite3_prepare_v2(m_db, m_text.constData(), int(m_text.size()), &m_stmt, &tail);
    if (rc != SQLITE_OK) {
        // sqlite3_finalize accepts a null handle, so this is harmless when nothing was compiled.
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        throwEngineError(m_db, rc);
    }
    // Anything but blanks and comments after the first statement is refused, so "select 1;" passes
    // while "select 1; select 2" throws.
    if (tail && !SqlText::significant(QString::fromUtf8(tail)).isEmpty()) {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        throw DbError(QStringLiteral("一次只能执行一条语句: ") + sql);
    }
}

Statement::~Statement()
{
    sqlite3_finalize(m_stmt);
}

void Statement::bindNamed(const ParamMap &params)
{
    // Text of only blanks or comments compiles to no statement and leaves m_stmt null; binding
    // then does nothing.
    if (!m_stmt)
        return;
    // Parameters are indexed from 1, and a name used twice in the text is a single parameter.
    const int count = sqlite3_bind_parameter_count(m_stmt);
    for (int i = 1; i <= count; ++i) {
        const char *raw = sqlite3_bind_parameter_name(m_stmt, i);
        // Unnamed '?' placeholders have no name to look up in the map, so they are refused.
        if (!raw)
            throw DbError(QStringLiteral("不支持无名参数 \"?\"，请使用 :名称"));
        const QString name = QString::fromUtf8(raw);
        // The engine reports the name with its sign, e.g. ":Id", which paramKey reduces to "id".
        const auto it = params.constFind(paramKey(name));
        if (it == params.constEnd())
            throw DbError(QStringLiteral("参数未赋值: ") + name);
        bind(i, it.value());
    }
}

void Statement::bind(int index, const QVariant &value)
{
    int rc = SQLITE_OK;
    // Both an invalid QVariant and a typed null bind SQL NULL.
    if (!value.isValid() || value.isNull()) {
        rc = sqlite3_bind_null(m_stmt, index);
    } else {
        switch (value.typeId()) {
        case QMetaType::QByteArray: {
            const QByteArray data = value.toByteArray();
            // A null QByteArray binds NULL while an empty one binds a zero-length BLOB, so the two
            // stay distinct.
            if (data.isNull())
                rc = sqlite3_bind_null(m_stmt, index);
            else if (data.isEmpty())
                rc = sqlite3_bind_zeroblob(m_stmt, index, 0);
            else
                rc = sqlite3_bind_blob64(m_stmt, index, data.constData(), sqlite3_uint64(data.size()),
                                         SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
            rc = sqlite3_bind_int64(m_stmt, index, value.toLongLong());
            break;
        case QMetaType::ULong:
        case QMetaType::ULongLong:
            rc = sqlite3_bind_int64(m_stmt, index, sqlite3_int64(value.toULongLong()));
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(m_stmt, index, value.toDouble());
            break;
        case QMetaType::QDateTime:
            // Date-times are stored as ISO 8601 text.
            rc = sqlite3_bind_text(m_stmt, index,
                                   value.toDateTime().toString(Qt::ISODate).toUtf8().constData(), -1,
                                   SQLITE_TRANSIENT);
            break;
        default: {
            // Other types, QDate and QString among them, bind as their text form.
            const QByteArray text = value.toString().toUtf8();
            rc = sqlite3_bind_text64(m_stmt, index, text.constData(), sqlite3_uint64(text.size()),
                                     SQLITE_TRANSIENT, SQLITE_UTF8);
            break;
        }
        }
    }
    if (rc != SQLITE_OK)
        throwEngineError(m_db, rc);
}

bool Statement::step()
{
    if (!m_stmt)
        return false;
    // True while a row is available, false when done or when no statement was compiled; any other
    // result code throws.
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    throwEngineError(m_db, rc);
}

void Statement::run()
{
    // Steps to completion, dropping any rows.
    while (step()) {
    }
}

int Statement::columnCount() const
{
    return m_stmt ? sqlite3_column_count(m_stmt) : 0;
}

QString Statement::columnName(int column) const
{
    return QString::fromUtf8(sqlite3_column_name(m_stmt, column));
}

QVariant Statement::column(int column) const
{
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER:
        // Integers come back as qint64 and REAL as double, whatever the declared column type.
        return QVariant(qint64(sqlite3_column_int64(m_stmt, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, column));
    case SQLITE_TEXT: {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
        return QVariant(QString::fromUtf8(text, sqlite3_column_bytes(m_stmt, column)));
    }
    case SQLITE_BLOB: {
        const void *data = sqlite3_column_blob(m_stmt, column);
        const int size = sqlite3_column_bytes(m_stmt, column);
        // The engine returns a null pointer for a zero-length BLOB. QByteArray("") keeps it an
        // empty rather than null array, so it binds back as a zero-length BLOB instead of NULL.
        return QVariant(data ? QByteArray(static_cast<const char *>(data), size) : QByteArray(""));
    }
    default:
        // SQL NULL, and any other type code, gives an invalid QVariant.
        return QVariant();
    }
}

} // namespace vezi

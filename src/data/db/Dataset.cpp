/*
 * Holds the rows of a SELECT in memory and moves a cursor over them, in the Browse, Edit or Insert
 * state. When the rows can be traced to one table of the main database and a row id, changes are
 * written back with INSERT, UPDATE and DELETE keyed by that row id. select() runs the query and
 * decides whether it can be written back; activate() then sets up the cursor and registers with
 * the Database, which can later close the set from its side. Edits go to the in-memory row, and
 * their column numbers are kept in m_modified until post() writes them and reads the stored row
 * back. Signals are sent after changes unless disableControls() has held them, and
 * enableControls() sends them once at the end.
 */
#include "Dataset.h"

#include "Database.h"
#include "SqlText.h"

#include <sqlite3.h>

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <memory>

namespace vezi {

// Returned by reference by current() when there is no current row, so a read on an empty set gives
// a null value.
const QVariant Dataset::s_null;

namespace {

struct TableColumn
{
    QString name;
    QString type;
    int pk = 0;
};

QVector<TableColumn> tableColumns(sqlite3 *connection, const QString &table)
{
    Statement info(connection, QStringLiteral("PRAGMA table_info(%1)").arg(SqlText::quoteName(table)));
    QVector<TableColumn> out;
    while (info.step())
        out.append({info.column(1).toString(), info.column(2).toString(), int(info.column(5).toLongLong())});
    return out;
}

QString columnText(const char *text)
{
    return text ? QString::fromUtf8(text) : QString();
}

} // namespace

Dataset::Dataset(QObject *parent)
    : QObject(parent)
{
}

Dataset::~Dataset()
{
    closeSilently();
}

void Dataset::setDatabase(Database *db)
{
    close();
    m_db = db;
}

Database *Dataset::database() const
{
    return m_db.data();
}

Database &Dataset::requireDatabase() const
{
    Database *db = database();
    if (!db)
        throw DbError(QStringLiteral("数据集没有指定数据库"));
    return *db;
}

// ---------------------------------------------------------------- opening

void Dataset::openStatements(Database &db, const QStringList &statements, const ParamMap &params)
{
    // Every statement but the last runs only for its effects with the same parameters; the last
    // one must return rows and becomes the set's content.
    close();
    if (statements.isEmpty())
        throw DbError(QStringLiteral("没有要执行的语句"));
    for (qsizetype i = 0; i + 1 < statements.size(); ++i) {
        Statement statement(db.handle(), statements[i]);
        statement.bindNamed(params);
        statement.run();
    }
    select(db, statements.last(), params);
    activate(db);
}

// Runs a select into memory and works out whether its rows can be written
// back: every column that comes from a table must come from one table of the
// main database, the statement must not merge rows (DISTINCT, GROUP BY,
// UNION, ...), and each row needs its row id: either the table's INTEGER
// PRIMARY KEY column is among the result columns, or the row id is selected
// as an extra first column that the data set keeps to itself.
void Dataset::select(Database &db, const QString &sql, const ParamMap &params)
{
    sqlite3 *connection = db.handle();
    auto statement = std::make_unique<Statement>(connection, sql);
    const int count = statement->columnCount();
    if (statement->isEmpty() || count == 0)
        throw DbError(QStringLiteral("语句没有返回结果集: ") + sql.trimmed());

    QVector<Field> fields(count);
    QString table;
    QString reason;
    for (int i = 0; i < count; ++i) {
        // Reads the column metadata the engine gives for a prepared statement: the table and
        // column a result column comes from, and the schema it lives in.
        sqlite3_stmt *raw = statement->get();
        Field &f = fields[i];
        f.name = statement->columnName(i);
        f.declType = columnText(sqlite3_column_decltype(raw, i));
        const QString from = columnText(sqlite3_column_table_name(raw, i));
        if (from.isEmpty())
            continue; // computed column: read-only
        f.origin = columnText(sqlite3_column_origin_name(raw, i));
        if (columnText(sqlite3_column_database_name(raw, i)) != u"main")
            reason = QStringLiteral("结果来自附加的数据库");
        else if (table.isEmpty())
            table = from;
        else if (table.compare(from, Qt::CaseInsensitive) != 0)
            reason = QStringLiteral("结果来自多个表");
    }
    if (reason.isEmpty() && table.isEmpty())
        reason = QStringLiteral("结果不来自数据表");
    // Checked only once the columns already look writable; a CTE ("with") is treated as read-only,
    // like the operators that merge rows.
    if (reason.isEmpty()
        && SqlText::hasKeyword(sql, {QStringLiteral("distinct"), QStringLiteral("group"),
                                     QStringLiteral("union"), QStringLiteral("intersect"),
                                     QStringLiteral("except"), QStringLiteral("with")}))
        reason = QStringLiteral("结果经过合并或分组");

    QString rowidExpr;
    int rowidField = -1;
    bool hiddenRowid = false;
    if (reason.isEmpty()) {
        const QVector<TableColumn> columns = tableColumns(connection, table);
        QString alias;
        // An INTEGER PRIMARY KEY acts as the row id only when it is the only primary-key column.
        // For t(id INTEGER PRIMARY KEY, name TEXT), "SELECT name, id FROM t" finds id at field 1
        // and uses it as the row id.
        const auto pkCount = std::count_if(columns.begin(), columns.end(),
                                           [](const TableColumn &c) { return c.pk > 0; });
        for (const TableColumn &c : columns)
            if (pkCount == 1 && c.pk == 1 && c.type.compare(u"INTEGER", Qt::CaseInsensitive) == 0)
                alias = c.name;
        for (int i = 0; !alias.isEmpty() && i < count; ++i) {
            if (fields[i].origin.compare(alias, Qt::CaseInsensitive) == 0) {
                rowidField = i;
                rowidExpr = SqlText::quoteName(alias);
                break;
            }
        }
        if (rowidField < 0) {
            // Select the row id as well, under a name no table column has.
            QString name;
            // These three names all refer to the row id unless a real column has taken the name.
            // For a table with a column named rowid, _rowid_ is tried first and used.
            for (const QString &candidate : {QStringLiteral("_rowid_"), QStringLiteral("rowid"),
                                             QStringLiteral("oid")}) {
                const bool taken = std::any_of(columns.begin(), columns.end(), [&](const TableColumn &c) {
                    return c.name.compare(candidate, Qt::CaseInsensitive) == 0;
                });
                if (!taken) {
                    name = candidate;
                    break;
                }
            }
            const QString rewritten = name.isEmpty()
                ? QString()
                : SqlText::withLeadingColumn(sql, name, QStringLiteral("vezi_rowid"));
            std::unique_ptr<Statement> withRowid;
            if (!rewritten.isEmpty()) {
                try {
                    withRowid = std::make_unique<Statement>(connection, rewritten);
                } catch (const DbError &) {
                    withRowid.reset();
                }
            }
            // The rewrite is accepted only if it prepares, adds exactly one column and that column
            // comes from the same table; otherwise the set stays read-only and the original
            // statement is used.
            if (withRowid && withRowid->columnCount() == count + 1
                && columnText(sqlite3_column_table_name(withRowid->get(), 0)).compare(table, Qt::CaseInsensitive) == 0) {
                statement = std::move(withRowid);
                hiddenRowid = true;
                rowidExpr = name;
            } else {
                reason = QStringLiteral("无法确定结果行对应的记录");
            }
        }
    }

    // Bound only now, because the statement may have been replaced by the rewritten one above.
    statement->bindNamed(params);
    QVector<Row> rows;
    // With the hidden row id in column 0, result column i is read from engine column i + 1.
    const int offset = hiddenRowid ? 1 : 0;
    while (statement->step()) {
        Row row;
        row.values.resize(count);
        for (int i = 0; i < count; ++i)
            row.values[i] = statement->column(i + offset);
        if (hiddenRowid)
            row.rowid = statement->column(0).toLongLong();
        else if (rowidField >= 0)
            row.rowid = row.values[rowidField].toLongLong();
        rows.append(std::move(row));
    }

    // Clears the old contents only once the new query has succeeded, so a failing refresh leaves
    // the earlier state in place until then.
    closeSilently();
    m_fields = fields;
    m_index.clear();
    // Filled from last to first, so with two columns named "id" the name maps to the first of
    // them.
    for (int i = count - 1; i >= 0; --i)
        m_index.insert(fields[i].name.toLower(), i);
    m_rows = std::move(rows);
    m_selectSql = sql;
    m_selectParams = params;
    m_writable = reason.isEmpty();
    m_readOnlyReason = reason;
    m_table = m_writable ? table : QString();
    m_rowidExpr = m_writable ? rowidExpr : QString();
    m_rowidField = m_writable ? rowidField : -1;
}

// Counterpart of closeSilently(): puts the cursor on the first row (or -1 when empty) and
// registers with the Database so that it can close this set.
void Dataset::activate(Database &db)
{
    m_state = State::Browse;
    m_activeDb = &db;
    db.registerDataset(this);
    m_cursor = m_rows.isEmpty() ? -1 : 0;
    m_bof = true;
    m_eof = m_rows.isEmpty();
    changed();
    scrolled();
}

void Dataset::close()
{
    if (!isActive())
        return;
    closeSilently();
    changed();
}

// Resets everything without sending signals; used by the destructor and by select(), which sends
// its own once the new state is in place.
void Dataset::closeSilently()
{
    if (m_activeDb)
        m_activeDb->unregisterDataset(this);
    m_activeDb = nullptr;
    m_state = State::Inactive;
    m_fields.clear();
    m_index.clear();
    m_rows.clear();
    m_cursor = -1;
    m_bof = m_eof = true;
    m_modified.clear();
    m_backup = Row();
    m_writable = false;
    m_readOnlyReason.clear();
    m_table.clear();
    m_rowidExpr.clear();
    m_rowidField = -1;
}

void Dataset::refresh()
{
    requireActive();
    // Posts or drops a pending edit before re-running the query, so the reload shows what was
    // saved.
    browseMode();
    Database &db = *m_activeDb;
    const QString sql = m_selectSql;
    const ParamMap params = m_selectParams;
    const int keep = recNo();
    disableControls();
    try {
        select(db, sql, params);
        activate(db);
        if (keep > 0 && !m_rows.isEmpty()) {
            // Goes back to the same record number, clamped to the new size: record 7 of a set that
            // now has 5 rows lands on record 5.
            m_cursor = std::min(keep, int(m_rows.size())) - 1;
            m_bof = m_eof = false;
        }
    } catch (...) {
        enableControls();
        throw;
    }
    enableControls();
}

// ---------------------------------------------------------------- cursor

void Dataset::requireActive() const
{
    if (!isActive())
        throw DbError(QStringLiteral("数据集没有打开"));
}

void Dataset::first()
{
    requireActive();
    browseMode();
    m_cursor = m_rows.isEmpty() ? -1 : 0;
    m_bof = true;
    m_eof = m_rows.isEmpty();
    scrolled();
}

void Dataset::last()
{
    requireActive();
    browseMode();
    // On an empty set this gives cursor -1 with both bof and eof set.
    m_cursor = int(m_rows.size()) - 1;
    m_eof = true;
    m_bof = m_rows.isEmpty();
    scrolled();
}

void Dataset::next()
{
    moveBy(1);
}

void Dataset::prior()
{
    moveBy(-1);
}

int Dataset::moveBy(int n)
{
    requireActive();
    browseMode();
    // Moving forward at eof or back at bof does nothing and returns 0, which lets callers loop
    // with next() until eof().
    if (n == 0 || (n > 0 && m_eof) || (n < 0 && m_bof) || m_rows.isEmpty())
        return 0;
    m_bof = m_eof = false;
    const qint64 count = m_rows.size();
    qint64 target = qint64(m_cursor) + n;
    // Clamped at both ends, e.g. 10 rows, cursor 8, n = 5: target 13 becomes 9, eof is set and 1
    // is returned as the distance moved.
    if (target >= count) {
        target = count - 1;
        m_eof = true;
    }
    if (target < 0) {
        target = 0;
        m_bof = true;
    }
    const int moved = int(target - m_cursor);
    m_cursor = int(target);
    scrolled();
    return moved;
}

void Dataset::setRecNo(int recNo)
{
    requireActive();
    browseMode();
    // Record numbers run from 1 to recordCount(); an out-of-range number throws and leaves the
    // cursor where it was.
    if (recNo < 1 || recNo > m_rows.size())
        throw DbError(QStringLiteral("记录号 %1 超出范围（共 %2 条）").arg(recNo).arg(m_rows.size()));
    if (recNo - 1 == m_cursor)
        return;
    m_cursor = recNo - 1;
    m_bof = m_eof = false;
    scrolled();
}

bool Dataset::eof() const
{
    // An inactive set reports both bof and eof, so a read loop over it ends at once.
    return !isActive() || m_eof;
}

bool Dataset::bof() const
{
    return !isActive() || m_bof;
}

int Dataset::recNo() const
{
    return isActive() && m_cursor >= 0 ? m_cursor + 1 : 0;
}

int Dataset::recordCount() const
{
    return int(m_rows.size());
}

bool Dataset::isEmpty() const
{
    return m_rows.isEmpty();
}

// ---------------------------------------------------------------- writing

void Dataset::requireWritable() const
{
    if (!m_writable)
        throw DbError(QStringLiteral("此结果不能修改（") + m_readOnlyReason + QStringLiteral("）: ")
                      + m_selectSql.trimmed());
}

// Leaves Edit or Insert implicitly: a changed row is posted (and may throw), an untouched new row
// is dropped, and an unchanged edit just ends.
void Dataset::browseMode()
{
    if (m_state == State::Edit || m_state == State::Insert) {
        if (!m_modified.isEmpty()) {
            post();
        } else if (m_state == State::Insert) {
            dropPending();
            changed();
        } else {
            m_state = State::Browse;
        }
    }
}

void Dataset::append()
{
    requireActive();
    requireWritable();
    browseMode();
    Row row;
    // Marked as not yet stored; it exists only in memory until post() inserts it.
    row.stored = false;
    row.values.resize(m_fields.size());
    m_rows.append(row);
    m_cursor = int(m_rows.size()) - 1;
    m_bof = m_eof = false;
    m_state = State::Insert;
    m_modified.clear();
    changed();
    scrolled();
}

void Dataset::edit()
{
    requireActive();
    if (m_state == State::Edit || m_state == State::Insert)
        return;
    // Editing an empty set starts a new row instead, because there is no current row to change.
    if (m_rows.isEmpty()) {
        append();
        return;
    }
    requireWritable();
    // Copy of the row before the edit, restored by cancel() or remove().
    m_backup = m_rows[m_cursor];
    m_modified.clear();
    m_state = State::Edit;
}

void Dataset::post()
{
    requireActive();
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    sqlite3 *connection = m_activeDb->handle();
    Row &row = m_rows[m_cursor];
    QList<int> columns = m_modified.values();
    // Sorted so the columns and the ?N parameter numbers come out in field order.
    std::sort(columns.begin(), columns.end());
    const QString table = SqlText::quoteName(m_table);
    if (m_state == State::Insert) {
        QString sql;
        // A new row with no field set still gets stored, with every column taking its default.
        if (columns.isEmpty()) {
            sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table);
        } else {
            QStringList names;
            QStringList marks;
            for (int c : columns) {
                names << SqlText::quoteName(m_fields[c].origin);
                marks << QStringLiteral("?%1").arg(marks.size() + 1);
            }
            sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(table, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        }
        Statement insert(connection, sql);
        for (int i = 0; i < columns.size(); ++i)
            insert.bind(i + 1, row.values[columns[i]]);
        insert.run();
        row.rowid = sqlite3_last_insert_rowid(connection);
        row.stored = true;
    } else if (!columns.isEmpty()) {
        QStringList sets;
        for (int c : columns)
            sets << QStringLiteral("%1 = ?%2").arg(SqlText::quoteName(m_fields[c].origin)).arg(sets.size() + 1);
        // Two changed columns a and b against row id column id give "UPDATE t SET a = ?1, b = ?2
        // WHERE id = ?3".
        Statement update(connection, QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?%4")
                                         .arg(table, sets.join(QStringLiteral(", ")), m_rowidExpr)
                                         .arg(columns.size() + 1));
        for (int i = 0; i < columns.size(); ++i)
            update.bind(i + 1, row.values[columns[i]]);
        update.bind(int(columns.size()) + 1, row.rowid);
        update.run();
        // No row matched the row id, so the edit stays pending and the error goes to the caller.
        if (sqlite3_changes(connection) == 0)
            throw DbError(QStringLiteral("要保存的记录已经不存在"));
        // If the INTEGER PRIMARY KEY column itself was changed, the row's id follows it so that
        // later updates find the row.
        if (m_rowidField >= 0 && m_modified.contains(m_rowidField))
            row.rowid = row.values[m_rowidField].toLongLong();
    }
    // Also runs after an Edit with no changed columns, which then just re-reads the stored values.
    reloadRow(row);
    m_state = State::Browse;
    m_modified.clear();
    m_backup = Row();
    changed();
    emit afterPost();
}

// Reads the stored row back, so defaults, the new ID and the engine's own
// conversions show.
void Dataset::reloadRow(Row &row)
{
    // Only columns traced to a table column are re-read; computed columns keep their values.
    QStringList names;
    QVector<int> columns;
    for (int i = 0; i < m_fields.size(); ++i) {
        if (!m_fields[i].origin.isEmpty()) {
            names << SqlText::quoteName(m_fields[i].origin);
            columns << i;
        }
    }
    if (names.isEmpty())
        return;
    Statement read(m_activeDb->handle(), QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?1")
                                             .arg(names.join(QStringLiteral(", ")),
                                                  SqlText::quoteName(m_table), m_rowidExpr));
    read.bind(1, row.rowid);
    // If the row can no longer be found, the values stay as they were in memory.
    if (read.step())
        for (int i = 0; i < columns.size(); ++i)
            row.values[columns[i]] = read.column(i);
}

void Dataset::dropPending()
{
    m_rows.removeAt(m_cursor);
    // The cursor moves to the row before when the last one is dropped, e.g. from index 5 of 6 rows
    // to 4, and to -1 when none are left.
    m_cursor = std::min(m_cursor, int(m_rows.size()) - 1);
    m_bof = m_eof = m_rows.isEmpty();
    m_state = State::Browse;
    m_modified.clear();
}

void Dataset::cancel()
{
    requireActive();
    if (m_state == State::Insert) {
        dropPending();
        changed();
        scrolled();
    } else if (m_state == State::Edit) {
        m_rows[m_cursor] = m_backup;
        m_backup = Row();
        m_modified.clear();
        m_state = State::Browse;
        changed();
    }
}

void Dataset::remove()
{
    requireActive();
    // A row not yet stored is only discarded; nothing is deleted in the database.
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    if (m_rows.isEmpty())
        throw DbError(QStringLiteral("数据集为空，没有可删除的记录"));
    requireWritable();
    // Pending changes are undone first, so the in-memory rows match the database once the row is
    // gone.
    if (m_state == State::Edit) {
        m_rows[m_cursor] = m_backup;
        m_modified.clear();
        m_state = State::Browse;
    }
    Statement del(m_activeDb->handle(), QStringLiteral("DELETE FROM %1 WHERE %2 = ?1")
                                            .arg(SqlText::quoteName(m_table), m_rowidExpr));
    del.bind(1, m_rows[m_cursor].rowid);
    del.run();
    m_rows.removeAt(m_cursor);
    m_cursor = std::min(m_cursor, int(m_rows.size()) - 1);
    m_bof = m_eof = m_rows.isEmpty();
    changed();
    scrolled();
}

// ---------------------------------------------------------------- fields

QStringList Dataset::fieldNames() const
{
    QStringList names;
    for (const Field &f : m_fields)
        names << f.name;
    return names;
}

int Dataset::fieldIndex(const QString &field) const
{
    // Field names are matched without case through the lower-cased index built by select().
    return m_index.value(field.toLower(), -1);
}

// Requires an open set; a known field on an empty set is still accepted and reads as null through
// current().
int Dataset::requireField(const QString &field) const
{
    requireActive();
    const int c = fieldIndex(field);
    if (c < 0)
        throw DbError(QStringLiteral("字段不存在: ") + field);
    return c;
}

const QVariant &Dataset::current(int column) const
{
    if (m_cursor < 0 || m_cursor >= m_rows.size())
        return s_null;
    return m_rows[m_cursor].values[column];
}

QVariant Dataset::value(const QString &field) const
{
    return current(requireField(field));
}

QString Dataset::text(const QString &field) const
{
    const QVariant &v = current(requireField(field));
    if (!v.isValid())
        return {};
    // Blobs are decoded as UTF-8 text; doubles use the shortest form that reads back the same, so
    // 0.1 gives "0.1".
    if (v.typeId() == QMetaType::QByteArray)
        return QString::fromUtf8(v.toByteArray());
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    return v.toString();
}

qint64 Dataset::integer(const QString &field) const
{
    const QVariant &v = current(requireField(field));
    switch (v.typeId()) {
    case QMetaType::UnknownType:
        return 0;
    case QMetaType::LongLong:
        return v.toLongLong();
    case QMetaType::Double:
        // Rounds half away from zero, so 2.5 gives 3 and -2.5 gives -3.
        return std::llround(v.toDouble());
    default: {
        // Text is tried as an integer first, then as a real: " 12 " gives 12, "3.6" gives 4, and
        // text that is neither throws.
        const QString s = v.toString().trimmed();
        if (s.isEmpty())
            return 0;
        bool ok = false;
        const qint64 whole = s.toLongLong(&ok);
        if (ok)
            return whole;
        const double real = s.toDouble(&ok);
        if (ok)
            return std::llround(real);
        throw DbError(QStringLiteral("字段 %1 的值 \"%2\" 不是整数").arg(field, s));
    }
    }
}

double Dataset::number(const QString &field) const
{
    const QVariant &v = current(requireField(field));
    switch (v.typeId()) {
    case QMetaType::UnknownType:
        return 0.0;
    case QMetaType::LongLong:
    case QMetaType::Double:
        return v.toDouble();
    default: {
        const QString s = v.toString().trimmed();
        if (s.isEmpty())
            return 0.0;
        bool ok = false;
        const double real = s.toDouble(&ok);
        if (!ok)
            throw DbError(QStringLiteral("字段 %1 的值 \"%2\" 不是数字").arg(field, s));
        return real;
    }
    }
}

bool Dataset::isNull(const QString &field) const
{
    return !current(requireField(field)).isValid();
}

QByteArray Dataset::blob(const QString &field) const
{
    const QVariant &v = current(requireField(field));
    if (!v.isValid())
        return {};
    if (v.typeId() == QMetaType::QByteArray)
        return v.toByteArray();
    return text(field).toUtf8();
}

void Dataset::setValue(const QString &field, const QVariant &v)
{
    const int c = requireField(field);
    if (m_state != State::Edit && m_state != State::Insert)
        throw DbError(QStringLiteral("数据集不在编辑状态（先调用 edit 或 append）"));
    if (m_fields[c].origin.isEmpty())
        throw DbError(QStringLiteral("字段 %1 是计算结果，不能修改").arg(field));
    // A typed but null QVariant is stored as an invalid one, the form isNull() checks for. The
    // field is recorded as changed even when the value is the same as before.
    m_rows[m_cursor].values[c] = (v.isValid() && v.isNull()) ? QVariant() : v;
    m_modified.insert(c);
}

void Dataset::setBlob(const QString &field, const QByteArray &data)
{
    // A null byte array becomes NULL, while an empty but non-null one stays an empty value.
    setValue(field, data.isNull() ? QVariant() : QVariant(data));
}

// Reads any row without moving the cursor; anything out of range gives an invalid QVariant instead
// of throwing.
QVariant Dataset::valueAt(int row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_fields.size())
        return {};
    return m_rows[row].values[column];
}

QString Dataset::declaredType(int column) const
{
    return column >= 0 && column < m_fields.size() ? m_fields[column].declType : QString();
}

// ---------------------------------------------------------------- signals

void Dataset::disableControls()
{
    // Nests: each call needs its own enableControls() before signals flow again.
    ++m_disabled;
}

void Dataset::enableControls()
{
    // An extra call without a matching disableControls() does nothing, so the counter never goes
    // below zero.
    if (m_disabled == 0)
        return;
    if (--m_disabled == 0) {
        // Sends one dataChanged, plus afterScroll while the set is open, for everything held back
        // since signals were disabled.
        emit dataChanged();
        if (isActive())
            emit afterScroll();
    }
}

void Dataset::scrolled()
{
    if (m_disabled == 0 && isActive())
        emit afterScroll();
}

void Dataset::changed()
{
    if (m_disabled == 0)
        emit dataChanged();
}

} // namespace vezi

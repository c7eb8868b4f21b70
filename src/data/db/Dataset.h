#pragma once

#include "DbError.h"
#include "Statement.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace vezi {

class Database;

// A cursor over a result held in memory.  Rows of a single table can be
// edited: append/edit/post/remove write back by the row id, one statement
// each.
//
// Cursor rules (as the program's loops expect them):
//  - open() and first() put the cursor on the first row with bof() true;
//    last() on the last row with eof() true;
//  - next() on the last row sets eof() and stays there, prior() on the first
//    row sets bof(); moveBy(n) stops at either end and sets the flag;
//  - an empty result has eof() and bof() true and recNo() 0; its fields read
//    as null (empty text, 0).
// Moving the cursor while editing posts the changes first (or drops an
// untouched new row).  afterScroll follows every move, open(), append(),
// remove() and cancel(); dataChanged follows every change of the rows.  While
// controls are disabled (nestable) neither is emitted; the last
// enableControls() emits dataChanged and afterScroll once.
class Dataset : public QObject
{
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };

    explicit Dataset(QObject *parent = nullptr);
    ~Dataset() override;

    // The database the data set reads; it is not owned.
    void setDatabase(Database *db);
    Database *database() const;
    // The database, or a DbError when none is set.
    Database &requireDatabase() const;

    virtual void open() = 0;
    bool isActive() const { return m_state != State::Inactive; }
    State state() const { return m_state; }
    void close();
    // Runs the last select again and keeps the row number where it can.
    void refresh();

    void first();
    void next();
    void prior();
    void last();
    int moveBy(int n); // returns the rows actually moved
    void setRecNo(int recNo);
    bool eof() const;
    bool bof() const;
    int recNo() const;
    int recordCount() const;
    bool isEmpty() const;

    // Whether the rows can be written back, and if not, why.
    bool isWritable() const { return m_writable; }
    QString readOnlyReason() const { return m_readOnlyReason; }
    QString writeTable() const { return m_table; }

    void append();
    void edit();   // on an empty result this appends, as data-aware code expects
    void post();
    void cancel();
    void remove(); // "delete"

    int fieldCount() const { return int(m_fields.size()); }
    QStringList fieldNames() const;
    int fieldIndex(const QString &field) const; // without case; -1 if absent
    QVariant value(const QString &field) const;
    QString text(const QString &field) const;
    qint64 integer(const QString &field) const;
    double number(const QString &field) const;
    bool isNull(const QString &field) const;
    QByteArray blob(const QString &field) const;
    void setValue(const QString &field, const QVariant &v);
    void setBlob(const QString &field, const QByteArray &data);
    QVariant valueAt(int row, int column) const; // for models; null outside the result
    QString declaredType(int column) const;

    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_disabled > 0; }

signals:
    void afterScroll();
    void dataChanged();
    void afterPost();

protected:
    // Runs the statements of a script but the last one, then opens the last
    // one as the result.  Parameters apply to every statement that names them.
    void openStatements(Database &db, const QStringList &statements, const ParamMap &params);

private:
    friend class Database;
    struct Field
    {
        QString name;
        QString origin;   // column of the write-back table; empty when computed
        QString declType;
    };
    struct Row
    {
        qint64 rowid = 0;
        bool stored = true; // false for a new row not yet posted
        QVector<QVariant> values;
    };

    void select(Database &db, const QString &sql, const ParamMap &params);
    void activate(Database &db);
    void closeSilently();
    void requireActive() const;
    void requireWritable() const;
    int requireField(const QString &field) const;
    const QVariant &current(int column) const;
    void browseMode();
    void dropPending();
    void reloadRow(Row &row);
    void scrolled();
    void changed();

    QPointer<Database> m_db;
    Database *m_activeDb = nullptr; // the database this set is open on

    State m_state = State::Inactive;
    QVector<Field> m_fields;
    QHash<QString, int> m_index; // lower-case name -> first column
    QVector<Row> m_rows;
    int m_cursor = -1;
    bool m_bof = true;
    bool m_eof = true;

    QString m_selectSql;
    ParamMap m_selectParams;

    bool m_writable = false;
    QString m_readOnlyReason;
    QString m_table;     // write-back table
    QString m_rowidExpr; // how the row id is named in statements on it
    int m_rowidField = -1; // visible column that holds the row id, or -1

    QSet<int> m_modified;
    Row m_backup;

    int m_disabled = 0;
    static const QVariant s_null;
};

} // namespace vezi

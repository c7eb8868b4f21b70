/*
 * Keeps one best clear time per game, book and lesson in table GameBestTime of the given database.
 * The table and its unique index are created lazily by ensureTable, which runs before each read or
 * write. recordClear reads the current best through best() inside its own transaction, then
 * updates the row or inserts a new one only when the new time is strictly faster.
 */
#include "GameBestTimes.h"

#include "data/db/Database.h"
#include "data/db/Query.h"

#include <QDateTime>

namespace vezi {

GameBestTimes::GameBestTimes(Database &db)
    : m_db(db)
{
}

void GameBestTimes::ensureTable()
{
    // m_ready caches the check, so the table lookup runs once per object.
    if (m_ready)
        return;
    // The table and its unique (Game, Book, Lesson) index are created together in one transaction.
    // That index is what limits the table to one row per lesson.
    if (!m_db.tableExists(QString::fromLatin1(TableName))) {
        Transaction t(m_db);
        m_db.execute(QStringLiteral("Create table GameBestTime(\n"
                                    "  ID INTEGER PRIMARY KEY AUTOINCREMENT,\n"
                                    "  Game TEXT,\n"
                                    "  Book TEXT,\n"
                                    "  Lesson TEXT,\n"
                                    "  BestMs INTEGER,\n"
                                    "  WrongPicks INTEGER,\n"
                                    "  ClearedAt TEXT\n"
                                    "  );\n"
                                    "Create unique index GameBestTime_Lesson on GameBestTime(Game, Book, Lesson);"));
        t.commit();
    }
    m_ready = true;
}

std::optional<qint64> GameBestTimes::best(const QString &game, const QString &book, const QString &lesson)
{
    ensureTable();
    Query q(&m_db);
    q.addLine(QStringLiteral("select BestMs from GameBestTime"));
    q.addLine(QStringLiteral("where Game=:game and Book=:book and Lesson=:lesson"));
    q.setParam(QStringLiteral("game"), game);
    q.setParam(QStringLiteral("book"), book);
    q.setParam(QStringLiteral("lesson"), lesson);
    q.open();
    // Gives no value both when no row exists and when the row's BestMs is NULL.
    if (q.isEmpty() || q.isNull(QStringLiteral("BestMs")))
        return std::nullopt;
    return q.integer(QStringLiteral("BestMs"));
}

bool GameBestTimes::recordClear(const QString &game, const QString &book, const QString &lesson, qint64 ms,
                                int wrongPicks)
{
    ensureTable();
    Transaction t(m_db);
    // Reads the old best inside the same transaction as the write, so the comparison and the
    // update act on the same row state.
    const auto previous = best(game, book, lesson);
    // A tie is not a new best: with an old best of 19000 ms, a clear in 19000 ms returns false and
    // writes nothing.
    if (previous && *previous <= ms)
        return false;
    QVariantMap params{{QStringLiteral("game"), game},
                       {QStringLiteral("book"), book},
                       {QStringLiteral("lesson"), lesson},
                       {QStringLiteral("ms"), ms},
                       {QStringLiteral("wrong"), wrongPicks},
                       {QStringLiteral("at"), QDateTime::currentDateTimeUtc().toString(Qt::ISODate)}};
    // An existing best means the row exists, so it is updated in place. Otherwise a row is
    // inserted.
    if (previous)
        m_db.execute(QStringLiteral("update GameBestTime set BestMs=:ms, WrongPicks=:wrong, ClearedAt=:at "
                                    "where Game=:game and Book=:book and Lesson=:lesson"),
                     params);
    else
        m_db.execute(QStringLiteral("insert into GameBestTime(Game, Book, Lesson, BestMs, WrongPicks, ClearedAt) "
                                    "values(:game, :book, :lesson, :ms, :wrong, :at)"),
                     params);
    t.commit();
    return true;
}

} // namespace vezi

#pragma once

#include <QString>

#include <optional>

namespace vezi {

class Database;

// The best time of each word game per lesson, kept in the learner's data
// (u_Data.dat) in table GameBestTime, which is made on first use.  One row
// per game, book and lesson; a new best replaces the row in one transaction.
//
// Throws DbError on engine errors.
class GameBestTimes
{
public:
    static constexpr const char *TableName = "GameBestTime";

    explicit GameBestTimes(Database &db);

    // Best time in milliseconds of `game` ("Game01", "Game02") on a lesson;
    // none when it has never been cleared.
    std::optional<qint64> best(const QString &game, const QString &book, const QString &lesson);

    // A cleared game: keeps `ms` (with its wrong picks) when it beats the
    // best so far or there is none.  True when it is a new best.
    bool recordClear(const QString &game, const QString &book, const QString &lesson, qint64 ms, int wrongPicks);

private:
    void ensureTable();

    Database &m_db;
    bool m_ready = false;
};

} // namespace vezi

#pragma once

#include <QString>

#include <stdexcept>

namespace vezi {

// Every failure of the database layer: engine errors carry the engine's own
// message (and its result code), our own checks a clear text.
class DbError : public std::runtime_error
{
public:
    explicit DbError(const QString &msg, int engineCode = 0);

    QString message() const { return m_message; }
    // The engine's primary result code (SQLITE_NOTADB, SQLITE_CONSTRAINT, ...);
    // 0 for errors found by this layer itself.
    int engineCode() const { return m_code; }

private:
    QString m_message;
    int m_code = 0;
};

} // namespace vezi

/*
 * Keeps the message both as a QString and as UTF-8 exception text.
 */
#include "DbError.h"

namespace vezi {

DbError::DbError(const QString &msg, int engineCode)
    : std::runtime_error(msg.toStdString())
    , m_message(msg)
    , m_code(engineCode)
{
}

} // namespace vezi

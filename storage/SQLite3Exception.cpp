/*
 * Turns a connection's last error into an exception that owns its text and code, so both outlive
 * the connection; the message constructor lets callers reword a failure and keep its code.
 */
#include "storage/SQLite3Exception.h"

#include "storage/Db.h"

#include <sqlite3.h>

namespace SQLite3 {

std::string GetErrorMessage(sqlite3* handle)
{
    return sqlite3_errmsg(handle);
}

std::string GetErrorMessage(const std::shared_ptr<Db>& db)
{
    return GetErrorMessage(db->GetHandle());
}

// A null handle, which a failed open can leave, gives SQLite's out-of-memory text and code.
SQLite3Exception::SQLite3Exception(sqlite3* handle)
    : std::runtime_error(GetErrorMessage(handle))
    , m_errorCode(sqlite3_errcode(handle))
{
}

SQLite3Exception::SQLite3Exception(const std::shared_ptr<Db>& db)
    : SQLite3Exception(db->GetHandle())
{
}

SQLite3Exception::SQLite3Exception(const std::string& message, int32_t errorCode)
    : std::runtime_error(message)
    , m_errorCode(errorCode)
{
}

std::string DescribeOpenFailure(const SQLite3Exception& error)
{
    std::string text = error.what();
    if (error.GetErrorCode() == SQLITE_BUSY)
        text += " (another copy of the game is most likely running)";
    return text;
}

} // namespace SQLite3

#include "storage/Db.h"

#include "storage/SQLite3Exception.h"
#include "storage/Statement.h"

#include <sqlite3.h>

namespace SQLite3 {

Db::Db(const std::string& path, int flags)
{
    sqlite3* handle = nullptr;
    const int result = sqlite3_open_v2(path.c_str(), &handle, flags, nullptr);
    if (result != SQLITE_OK || handle == nullptr) {
        // A failed open still hands back a connection that holds the error
        // text; it must be closed once the message has been taken.
        SQLite3Exception error(handle);
        sqlite3_close(handle);
        throw error;
    }
    m_handle = handle;
}

Db::~Db()
{
    sqlite3_close(m_handle);
}

void Db::Exec(const std::string& sql)
{
    if (sqlite3_exec(m_handle, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
        throw SQLite3Exception(m_handle);
}

std::shared_ptr<Statement> Db::Prepare(const std::string& sql)
{
    return std::make_shared<Statement>(shared_from_this(), sql);
}

void Db::Execute(const std::string& sql, const RowCallback& callback)
{
    Prepare(sql)->Execute(callback);
}

} // namespace SQLite3

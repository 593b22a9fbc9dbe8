#include "storage/Statement.h"

#include "storage/SQLite3Exception.h"

#include <sqlite3.h>

namespace SQLite3 {

Statement::Statement(const std::shared_ptr<Db>& db, const std::string& sql)
    : m_db(db)
{
    const int result
        = sqlite3_prepare_v2(m_db->GetHandle(), sql.c_str(), static_cast<int>(sql.size() + 1), &m_handle, nullptr);
    // An empty or comment-only text succeeds without producing a statement.
    if (result != SQLITE_OK || m_handle == nullptr)
        throw SQLite3Exception(m_db);
}

Statement::~Statement()
{
    sqlite3_finalize(m_handle);
}

void Statement::Check(int result) const
{
    if (result != SQLITE_OK)
        throw SQLite3Exception(m_db);
}

void Statement::Bind(int index, int value)
{
    Check(sqlite3_bind_int(m_handle, index, value));
}

void Statement::Bind(int index, unsigned value)
{
    // An unsigned such as 4294967295 does not fit an int and would turn into -1 there; 64 bits
    // hold it unchanged.
    Check(sqlite3_bind_int64(m_handle, index, static_cast<sqlite3_int64>(value)));
}

void Statement::Bind(int index, const std::string& value)
{
    Check(sqlite3_bind_text(m_handle, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT));
}

void Statement::ClearBindings()
{
    Check(sqlite3_clear_bindings(m_handle));
}

int Statement::Step()
{
    const int result = sqlite3_step(m_handle);
    if (result != SQLITE_ROW && result != SQLITE_DONE) {
        const SQLite3Exception error(m_db);
        // A statement left halted by a failure refuses every later bind as
        // misuse, so a store whose write failed once could never write again.
        // The reset repeats the failure's code, which is already taken.
        sqlite3_reset(m_handle);
        throw error;
    }
    return result;
}

void Statement::Reset()
{
    Check(sqlite3_reset(m_handle));
}

void Statement::Execute()
{
    while (Step() != SQLITE_DONE) {
    }
    // Parameters cannot be bound again until a statement that has been stepped is reset.
    Reset();
}

void Statement::Execute(const RowCallback& callback)
{
    if (Step() == SQLITE_DONE) {
        Reset();
        return;
    }
    // Keeps the statement alive through the loop even if the callback drops the last outside
    // reference to it.
    const std::shared_ptr<Statement> self = shared_from_this();
    do {
        if (callback)
            callback(self);
    } while (Step() == SQLITE_ROW);
    Reset();
}

std::string Statement::GetString(int column) const
{
    const unsigned char* text = sqlite3_column_text(m_handle, column);
    if (text == nullptr)
        return std::string();
    // The byte count is asked for after the text, as fetching the text may convert the value; a
    // zero byte inside is kept.
    return std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_column_bytes(m_handle, column)));
}

} // namespace SQLite3

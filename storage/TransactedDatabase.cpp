#include "storage/TransactedDatabase.h"

#include "storage/Db.h"
#include "storage/Statement.h"

#include <sqlite3.h>

namespace SQLite3 {

namespace {

std::shared_ptr<Db> OpenWithBusyTimeout(const std::string& path)
{
    auto db = std::make_shared<Db>(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    sqlite3_busy_timeout(db->GetHandle(), TransactedDatabase::BusyTimeoutMilliseconds);
    return db;
}

} // namespace

TransactedDatabase::TransactedDatabase(const std::string& path)
    : m_db(OpenWithBusyTimeout(path))
    , m_begin(m_db->Prepare("BEGIN IMMEDIATE TRANSACTION;"))
    , m_commit(m_db->Prepare("COMMIT TRANSACTION;"))
    , m_rollback(m_db->Prepare("ROLLBACK TRANSACTION;"))
{
    m_begin->Execute();
}

TransactedDatabase::~TransactedDatabase()
{
    // No transaction is open only after a commit failed part-way; a failing
    // rollback must not escape a destructor, and SQLite discards the open
    // transaction when the connection closes anyway.
    if (sqlite3_get_autocommit(m_db->GetHandle()) != 0)
        return;
    try {
        m_rollback->Execute();
    } catch (...) {
    }
}

void TransactedDatabase::Commit()
{
    m_commit->Execute();
    m_begin->Execute();
}

void TransactedDatabase::Restart() noexcept
{
    try {
        if (sqlite3_get_autocommit(m_db->GetHandle()) == 0)
            m_rollback->Execute();
    } catch (...) {
    }
    try {
        m_begin->Execute();
    } catch (...) {
    }
}

void TransactedDatabase::EnsureTransaction()
{
    if (sqlite3_get_autocommit(m_db->GetHandle()) != 0)
        m_begin->Execute();
}

} // namespace SQLite3

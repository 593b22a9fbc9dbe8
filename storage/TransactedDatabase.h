#pragma once

#include <memory>
#include <string>

namespace SQLite3 {

class Db;
class Statement;

// A connection that is always inside a write transaction of its own: changes
// reach the file only through Commit, and whatever is left uncommitted is
// rolled back when the object is destroyed. The transaction takes the file's
// write reservation at once, so while this object lives no other connection
// can write the file; a second one fails straight away with SQLITE_BUSY.
class TransactedDatabase {
public:
    // Opens (creating when missing) the file and begins a transaction; throws SQLite3Exception.
    explicit TransactedDatabase(const std::string& path);
    // Rolls back what was not committed; never throws.
    ~TransactedDatabase();

    TransactedDatabase(const TransactedDatabase&) = delete;
    TransactedDatabase& operator=(const TransactedDatabase&) = delete;

    // Commits the open transaction and begins the next one.
    void Commit();

    std::shared_ptr<Db> GetDb() const { return m_db; }

private:
    std::shared_ptr<Db> m_db;
    std::shared_ptr<Statement> m_begin;
    std::shared_ptr<Statement> m_commit;
    std::shared_ptr<Statement> m_rollback;
};

} // namespace SQLite3

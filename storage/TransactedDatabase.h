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
// can write the file; a second one fails with SQLITE_BUSY once the busy
// timeout has passed.
class TransactedDatabase {
public:
    // How long a statement waits for a lock that another connection holds
    // before it fails with SQLITE_BUSY: long enough for a short read by
    // another program (a backup, the sqlite3 shell) to finish.
    static constexpr int BusyTimeoutMilliseconds = 2000;

    // Opens (creating when missing) the file and begins a transaction; throws SQLite3Exception.
    explicit TransactedDatabase(const std::string& path);
    // Rolls back what was not committed; never throws.
    ~TransactedDatabase();

    TransactedDatabase(const TransactedDatabase&) = delete;
    TransactedDatabase& operator=(const TransactedDatabase&) = delete;

    // Commits the open transaction and begins the next one.
    void Commit();

    // Begins a transaction unless one is open: a failed write or commit can
    // leave the connection without one (SQLite rolls back on a full disk or
    // an I/O error), and a write made then would reach the file at once.
    void EnsureTransaction();

    // Rolls back the open transaction and begins a new one; never throws (a
    // begin that fails is made up by EnsureTransaction). A commit that failed
    // for a lock keeps the file's pending lock, which shuts every other
    // connection out, readers included, until this transaction ends.
    void Restart() noexcept;

    std::shared_ptr<Db> GetDb() const { return m_db; }

private:
    std::shared_ptr<Db> m_db;
    std::shared_ptr<Statement> m_begin;
    std::shared_ptr<Statement> m_commit;
    std::shared_ptr<Statement> m_rollback;
};

} // namespace SQLite3

#pragma once

#include <functional>
#include <memory>
#include <string>

struct sqlite3;

namespace SQLite3 {

class Statement;

// Called once for every row a statement yields, with the statement positioned on it.
using RowCallback = std::function<void(const std::shared_ptr<Statement>&)>;

// One SQLite connection. Always owned by a shared pointer: every statement
// keeps its connection alive, so it closes after the last statement is gone.
class Db : public std::enable_shared_from_this<Db> {
public:
    // Opens the file with sqlite3_open_v2 flags; throws SQLite3Exception when it cannot.
    Db(const std::string& path, int flags);
    ~Db();

    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;

    sqlite3* GetHandle() const { return m_handle; }

    // Runs every statement of the text, ignoring rows. For schema changes.
    void Exec(const std::string& sql);

    // A new prepared statement on this connection.
    std::shared_ptr<Statement> Prepare(const std::string& sql);

    // Prepares, runs with the callback over every row, and finalises a one-off query.
    void Execute(const std::string& sql, const RowCallback& callback);

private:
    sqlite3* m_handle = nullptr;
};

} // namespace SQLite3

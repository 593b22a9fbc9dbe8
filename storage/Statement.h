#pragma once

#include "storage/Db.h"

#include <concepts>
#include <memory>
#include <string>
#include <type_traits>

struct sqlite3_stmt;

namespace SQLite3 {

// A value type that one of the Statement::Bind overloads takes.
template <typename T>
concept BindableValue = std::same_as<T, int> || std::same_as<T, unsigned> || std::same_as<T, bool>
    || std::convertible_to<T, std::string>;

// One prepared statement. Always owned by a shared pointer; holds its
// connection open. A statement is reused: bind, execute to the end (which
// resets it), clear the bindings.
class Statement : public std::enable_shared_from_this<Statement> {
public:
    // Prepares the text; throws SQLite3Exception when SQLite rejects it or it holds no statement.
    Statement(const std::shared_ptr<Db>& db, const std::string& sql);
    ~Statement();

    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Parameter indexes count from 1. Booleans bind as 0 or 1 through the int overload.
    void Bind(int index, int value);
    // Widened without sign, so the stored integer is never negative.
    void Bind(int index, unsigned value);
    // SQLite keeps its own copy of the text.
    void Bind(int index, const std::string& value);

    void ClearBindings();

    // Returns SQLITE_ROW or SQLITE_DONE; any other result resets the
    // statement, so that it can be used again, and throws.
    int Step();
    void Reset();

    // Steps to the end, skipping rows, then resets.
    void Execute();
    // Steps to the end, calling the callback (when set) on every row, then resets.
    void Execute(const RowCallback& callback);

    // Binds the values to parameters 1..n, executes to the end, clears the bindings.
    template <typename... Values>
        requires(sizeof...(Values) > 0 && (BindableValue<Values> && ...))
    void Execute(Values... values)
    {
        int index = 1;
        (Bind(index++, values), ...);
        Execute();
        ClearBindings();
    }

    // The text of a column of the current row (columns count from 0); NULL reads as empty.
    std::string GetString(int column) const;

    // For the library's column functions.
    sqlite3_stmt* GetHandle() const { return m_handle; }

private:
    void Check(int result) const;

    std::shared_ptr<Db> m_db;
    sqlite3_stmt* m_handle = nullptr;
};

} // namespace SQLite3

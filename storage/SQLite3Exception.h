#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

struct sqlite3;

namespace SQLite3 {

class Db;

// The connection's current error text (sqlite3_errmsg).
std::string GetErrorMessage(sqlite3* handle);
std::string GetErrorMessage(const std::shared_ptr<Db>& db);

// SQLite's error text and code, taken from a connection when the exception is built.
class SQLite3Exception : public std::runtime_error {
public:
    explicit SQLite3Exception(sqlite3* handle);
    explicit SQLite3Exception(const std::shared_ptr<Db>& db);
    // The same failure told with more context, e.g. the file it happened on.
    SQLite3Exception(const std::string& message, int32_t errorCode);

    // The connection's result code (sqlite3_errcode) at the time of the failure.
    int32_t GetErrorCode() const { return m_errorCode; }

private:
    int32_t m_errorCode;
};

// SQLite's text of a failure to open one of the program's own files. A lock
// held that long at start-up is most likely another copy of the game, which
// keeps both files reserved while it runs, so the text says so.
std::string DescribeOpenFailure(const SQLite3Exception& error);

} // namespace SQLite3

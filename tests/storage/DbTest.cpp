/*
 * Checks the SQLite connection wrapper against real files: what opening, Exec, Prepare and Execute
 * report when they fail, that text with several statements runs to its end, and how long a
 * connection lives. Each test opens its own connections on the fixture's path. Calls that should
 * fail go through Failure, which turns the throw into a value whose code and message can be
 * compared.
 */
#include "StorageTestSupport.h"

#include "storage/Db.h"
#include "storage/SQLite3Exception.h"
#include "storage/Statement.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using SQLite3::Db;
using SQLite3::SQLite3Exception;

namespace {

class DbTest : public DatabaseFileTest {
protected:
    std::shared_ptr<Db> Open() { return std::make_shared<Db>(Path(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE); }
};

// Runs the call and returns the exception it must throw.
template <typename Call>
SQLite3Exception Failure(Call call)
{
    try {
        call();
    } catch (const SQLite3Exception& error) {
        return error;
    }
    ADD_FAILURE() << "no SQLite3Exception was thrown";
    // ADD_FAILURE records the failure without leaving the function, so a value still has to be
    // returned.
    return SQLite3Exception(static_cast<sqlite3*>(nullptr));
}

} // namespace

// The failed open's own connection must be closed too; the sanitizer build
// reports it as a leak otherwise.
TEST_F(DbTest, OpenFailureCarriesTheConnectionsErrorAndCode)
{
    // SQLite creates a missing file but not a missing folder, so the create flag does not help
    // here.
    const std::string missingFolder = Path() + ".missing/file.db";
    const SQLite3Exception error = Failure([&] { Db db(missingFolder, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE); });
    EXPECT_EQ(error.GetErrorCode(), SQLITE_CANTOPEN);
    EXPECT_STREQ(error.what(), "unable to open database file");

    // The fixture removed the file beforehand, and a read-only open never creates one.
    const SQLite3Exception readOnly = Failure([&] { Db db(Path(), SQLITE_OPEN_READONLY); });
    EXPECT_EQ(readOnly.GetErrorCode(), SQLITE_CANTOPEN);
}

TEST_F(DbTest, RejectedTextThrowsWithSQLitesMessage)
{
    const auto db = Open();
    struct Case {
        const char* name;
        std::function<void()> call;
        int code;
        std::string message;
    };
    // The empty and comment-only texts compile to no statement. SQLite counts that as success, so
    // the wrapper throws with SQLITE_OK and "not an error".
    const std::vector<Case> cases = {
        { "exec syntax", [&] { db->Exec("CREATE TABEL x(a);"); }, SQLITE_ERROR, "near \"TABEL\": syntax error" },
        { "prepare missing table", [&] { db->Prepare("SELECT a FROM nowhere;"); }, SQLITE_ERROR, "no such table: nowhere" },
        { "prepare empty", [&] { db->Prepare(""); }, SQLITE_OK, "not an error" },
        { "prepare comment only", [&] { db->Prepare("-- nothing here"); }, SQLITE_OK, "not an error" },
        { "execute missing table", [&] { db->Execute("SELECT a FROM nowhere;", nullptr); }, SQLITE_ERROR, "no such table: nowhere" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SQLite3Exception error = Failure(c.call);
        EXPECT_EQ(error.GetErrorCode(), c.code);
        EXPECT_EQ(error.what(), c.message);
        // The connection still holds its last error after the throw, so both sources must agree.
        EXPECT_EQ(SQLite3::GetErrorMessage(db), c.message);
    }
}

TEST_F(DbTest, ExecRunsEveryStatementOfTheText)
{
    const auto db = Open();
    db->Exec("CREATE TABLE t(a INTEGER); INSERT INTO t VALUES (1); INSERT INTO t VALUES (2);");
    std::vector<int> values;
    db->Execute("SELECT a FROM t ORDER BY a;", [&](const std::shared_ptr<SQLite3::Statement>& row) {
        values.push_back(sqlite3_column_int(row->GetHandle(), 0));
    });
    EXPECT_EQ(values, (std::vector<int> { 1, 2 }));
}

// A connection stays open while a statement made from it lives.
TEST_F(DbTest, StatementKeepsItsConnectionOpen)
{
    auto db = Open();
    db->Exec("CREATE TABLE t(a TEXT); INSERT INTO t VALUES ('kept');");
    const auto statement = db->Prepare("SELECT a FROM t;");
    const std::weak_ptr<Db> weak = db;
    // This drops the test's only strong reference, so the weak pointer stays valid only through
    // the statement.
    db.reset();
    ASSERT_FALSE(weak.expired());
    ASSERT_EQ(statement->Step(), SQLITE_ROW);
    EXPECT_EQ(statement->GetString(0), "kept");
}

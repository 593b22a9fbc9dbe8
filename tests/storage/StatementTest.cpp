/*
 * Checks prepared statements on a real database file: walking rows, binding values, reusing a
 * statement and reporting errors. Each test gets a fresh table through the fixture and writes to
 * it with one insert statement run several times. Results are read back through a second
 * statement, and where the wrapper could hide a detail, through the raw SQLite handle.
 */
#include "StorageTestSupport.h"

#include "storage/Db.h"
#include "storage/SQLite3Exception.h"
#include "storage/Statement.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using SQLite3::Db;
using SQLite3::SQLite3Exception;
using SQLite3::Statement;

namespace {

class StatementTest : public DatabaseFileTest {
protected:
    void SetUp() override
    {
        DatabaseFileTest::SetUp();
        m_db = std::make_shared<Db>(Path(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        // The value column has no declared type, so SQLite keeps what was bound as it is. A TEXT
        // column would turn the integers into text and hide how they were bound.
        m_db->Exec("CREATE TABLE t(id INTEGER PRIMARY KEY, value);");
    }

    void TearDown() override
    {
        // Closes the connection before the base class ends its part, the reverse of SetUp.
        m_db.reset();
        DatabaseFileTest::TearDown();
    }

    // Ids run from 1 to count with the texts "row 1", "row 2" and so on; a count of 0 inserts
    // nothing.
    void InsertRows(int count)
    {
        const auto insert = m_db->Prepare("INSERT INTO t (id, value) VALUES (?, ?);");
        for (int i = 1; i <= count; ++i)
            insert->Execute(i, "row " + std::to_string(i));
    }

    // The stored value of row id as SQLite holds it: its type and its integer.
    std::pair<int, int64_t> Stored(int id)
    {
        const auto select = m_db->Prepare("SELECT typeof(value), value FROM t WHERE id = ?;");
        select->Bind(1, id);
        EXPECT_EQ(select->Step(), SQLITE_ROW);
        // Braces evaluate from left to right, so the type is read before the integer; asking for
        // the integer first could convert the value. Both calls need the statement to be standing
        // on the row.
        return { sqlite3_column_type(select->GetHandle(), 1), sqlite3_column_int64(select->GetHandle(), 1) };
    }

    std::shared_ptr<Db> m_db;
};

} // namespace

TEST_F(StatementTest, ExecuteWithCallbackVisitsEveryRowThenResets)
{
    for (const int rows : { 0, 1, 3 }) {
        SCOPED_TRACE(rows);
        m_db->Exec("DELETE FROM t;");
        InsertRows(rows);
        const auto select = m_db->Prepare("SELECT value FROM t ORDER BY id;");
        std::vector<std::string> seen;
        select->Execute([&](const std::shared_ptr<Statement>& row) {
            // The row is the statement itself, so its columns change with the next step; the text
            // is copied out during the call.
            EXPECT_EQ(row, select);
            seen.push_back(row->GetString(0));
        });
        std::vector<std::string> expected;
        for (int i = 1; i <= rows; ++i)
            expected.push_back("row " + std::to_string(i));
        EXPECT_EQ(seen, expected);
        // Zero means that the statement is not left in the middle of its rows, where it would go
        // on holding a read lock.
        EXPECT_EQ(sqlite3_stmt_busy(select->GetHandle()), 0);

        // An empty callback walks the rows without calling anything.
        select->Execute(SQLite3::RowCallback());
        EXPECT_EQ(sqlite3_stmt_busy(select->GetHandle()), 0);
    }
}

TEST_F(StatementTest, BoundValuesReadBackUnchanged)
{
    const auto insert = m_db->Prepare("INSERT INTO t (id, value) VALUES (?, ?);");
    // The largest 32-bit unsigned value. Bound as a signed 32-bit integer it would be stored as
    // -1, the value row 3 holds.
    insert->Execute(1, 4294967295u);
    insert->Execute(2, 0u);
    insert->Execute(3, -1);
    insert->Execute(4, true);
    insert->Execute(5, false);
    EXPECT_EQ(Stored(1), std::make_pair(SQLITE_INTEGER, int64_t { 4294967295 }));
    EXPECT_EQ(Stored(2), std::make_pair(SQLITE_INTEGER, int64_t { 0 }));
    EXPECT_EQ(Stored(3), std::make_pair(SQLITE_INTEGER, int64_t { -1 }));
    EXPECT_EQ(Stored(4), std::make_pair(SQLITE_INTEGER, int64_t { 1 }));
    EXPECT_EQ(Stored(5), std::make_pair(SQLITE_INTEGER, int64_t { 0 }));
}

TEST_F(StatementTest, TextKeepsItsBytesAndSurvivesTheCallersString)
{
    const auto insert = m_db->Prepare("INSERT INTO t (id, value) VALUES (?, ?);");
    {
        // The length is given because the text has a zero byte after "a"; without it the string
        // would end there, one byte long instead of seven.
        std::string text("a\0b = c", 7);
        insert->Bind(1, 1);
        insert->Bind(2, text);
        // The caller's string changes between the bind and the run, so the statement must have its
        // own copy of the bytes.
        text.assign("overwritten");
    }
    // Run without values, the statement uses what Bind set before.
    insert->Execute();
    const auto select = m_db->Prepare("SELECT value FROM t WHERE id = 1;");
    ASSERT_EQ(select->Step(), SQLITE_ROW);
    EXPECT_EQ(select->GetString(0), std::string("a\0b = c", 7));
}

// A reused statement starts clean: the values of the last use are gone.
TEST_F(StatementTest, ExecuteWithValuesClearsItsBindings)
{
    const auto insert = m_db->Prepare("INSERT INTO t (id, value) VALUES (?, ?);");
    insert->Execute(std::string("1"), std::string("first"));
    // With nothing bound both parameters are NULL: SQLite picks the next id, 2, and the value
    // stays null. Had the earlier values remained, id 1 would be inserted again and refused.
    insert->Execute();
    const auto select = m_db->Prepare("SELECT id, typeof(value), value FROM t ORDER BY id;");
    std::vector<std::string> rows;
    select->Execute([&](const std::shared_ptr<Statement>& row) {
        rows.push_back(row->GetString(0) + " " + row->GetString(1) + " " + row->GetString(2));
    });
    // A null reads back as an empty string, hence the space at the end of the second row.
    EXPECT_EQ(rows, (std::vector<std::string> { "1 text first", "2 null " }));
}

TEST_F(StatementTest, FailuresThrowWithTheConnectionsCode)
{
    InsertRows(1);
    const auto insert = m_db->Prepare("INSERT INTO t (id, value) VALUES (?, ?);");
    try {
        // The statement has two parameters, counted from 1, so 3 is the first index out of range.
        insert->Bind(3, 1);
        FAIL() << "an index past the last parameter was bound";
    } catch (const SQLite3Exception& error) {
        EXPECT_EQ(error.GetErrorCode(), SQLITE_RANGE);
        EXPECT_STREQ(error.what(), "column index out of range");
    }
    try {
        insert->Execute(1, std::string("again"));
        FAIL() << "a duplicate key was stored";
    } catch (const SQLite3Exception& error) {
        EXPECT_EQ(error.GetErrorCode(), SQLITE_CONSTRAINT);
        EXPECT_STREQ(error.what(), "UNIQUE constraint failed: t.id");
    }
    // The failed statement can be bound and run again.
    EXPECT_NO_THROW(insert->Execute(2, std::string("next")));
}

/*
 * Tests a database wrapper that has a transaction open from construction on: Commit writes the
 * changes out and begins the next transaction, and destruction rolls back the rest. SetUp creates
 * the table through a first instance that is gone before the test body runs, since the file
 * accepts one instance at a time. Results are read with StoredValues, whose separate connection
 * sees committed rows only.
 */
#include "StorageTestSupport.h"

#include "storage/Db.h"
#include "storage/SQLite3Exception.h"
#include "storage/Statement.h"
#include "storage/TransactedDatabase.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using SQLite3::Db;
using SQLite3::SQLite3Exception;
using SQLite3::Statement;
using SQLite3::TransactedDatabase;

namespace {

class TransactedDatabaseTest : public DatabaseFileTest {
protected:
    void SetUp() override
    {
        DatabaseFileTest::SetUp();
        TransactedDatabase database(Path());
        database.GetDb()->Exec("CREATE TABLE t(value TEXT);");
        // Creating the table is part of the transaction too, and would be undone without this.
        database.Commit();
    }

    static void Insert(TransactedDatabase& database, const std::string& value)
    {
        // The statement is a temporary that ends with this line, so it cannot stay active into a
        // later Commit.
        database.GetDb()->Prepare("INSERT INTO t (value) VALUES (?);")->Execute(value);
    }

    // What the file holds, read through a connection of its own.
    std::vector<std::string> StoredValues()
    {
        const auto db = std::make_shared<Db>(Path(), SQLITE_OPEN_READONLY);
        std::vector<std::string> values;
        db->Execute("SELECT value FROM t ORDER BY rowid;",
            [&](const std::shared_ptr<Statement>& row) { values.push_back(row->GetString(0)); });
        return values;
    }
};

} // namespace

TEST_F(TransactedDatabaseTest, OnlyCommittedWritesReachTheFile)
{
    {
        TransactedDatabase database(Path());
        Insert(database, "committed");
        database.Commit();
        Insert(database, "rolled back");
        // Zero means a transaction is open, so Commit has already begun the next one.
        EXPECT_EQ(sqlite3_get_autocommit(database.GetDb()->GetHandle()), 0);
    }
    EXPECT_EQ(StoredValues(), (std::vector<std::string> { "committed" }));
}

TEST_F(TransactedDatabaseTest, CommitTwiceInARowKeepsATransactionOpen)
{
    TransactedDatabase database(Path());
    database.Commit();
    database.Commit();
    EXPECT_EQ(sqlite3_get_autocommit(database.GetDb()->GetHandle()), 0);
}

// A second copy of the program must fail at start-up, not wait or share the file.
TEST_F(TransactedDatabaseTest, SecondDatabaseOnTheSameFileFailsAtOnceWithBusy)
{
    auto first = std::make_unique<TransactedDatabase>(Path());
    try {
        TransactedDatabase second(Path());
        FAIL() << "two transacted databases share one file";
    } catch (const SQLite3Exception& error) {
        EXPECT_EQ(error.GetErrorCode(), SQLITE_BUSY);
        EXPECT_STREQ(error.what(), "database is locked");
    }
    first.reset();
    // Destroying the first instance released its lock, so the same path opens again.
    EXPECT_NO_THROW(TransactedDatabase again(Path()));
}

// A reader in the middle of a query blocks the commit; the changes stay in
// the open transaction and go out with the next commit.
TEST_F(TransactedDatabaseTest, CommitBlockedByAReaderCanBeRetried)
{
    TransactedDatabase database(Path());
    Insert(database, "first");
    database.Commit();
    Insert(database, "late");
    {
        const auto reader = std::make_shared<Db>(Path(), SQLITE_OPEN_READONLY);
        const auto select = reader->Prepare("SELECT value FROM t;");
        // Stopping on a row leaves the query unfinished, which keeps the reader's shared lock on
        // the file.
        ASSERT_EQ(select->Step(), SQLITE_ROW);
        try {
            database.Commit();
            FAIL() << "committed under an active reader";
        } catch (const SQLite3Exception& error) {
            EXPECT_EQ(error.GetErrorCode(), SQLITE_BUSY);
        }
    }
    // The reader's lock ended with the block. "late" is not inserted again, so it can only come
    // from the transaction that the failed commit left open.
    database.Commit();
    EXPECT_EQ(StoredValues(), (std::vector<std::string> { "first", "late" }));
}

TEST_F(TransactedDatabaseTest, DestructionWithoutAnOpenTransactionDoesNotThrow)
{
    // The plain COMMIT ends the transaction without the wrapper knowing. SQLite reports an error
    // for a rollback with no transaction open, and that must not come out of the destructor.
    EXPECT_NO_THROW({
        TransactedDatabase database(Path());
        Insert(database, "ended elsewhere");
        database.GetDb()->Exec("COMMIT;");
    });
    EXPECT_EQ(StoredValues(), (std::vector<std::string> { "ended elsewhere" }));
}

#include "StorageTestSupport.h"

#include "storage/Db.h"
#include "storage/SQLite3Exception.h"
#include "storage/Statement.h"
#include "storage/TransactedDatabase.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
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

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A second copy of the program must fail at start-up once the busy timeout
// has passed, not wait for ever or share the file.
TEST_F(TransactedDatabaseTest, SecondDatabaseOnTheSameFileFailsWithBusyAfterTheTimeout)
{
    auto first = std::make_unique<TransactedDatabase>(Path());
    const auto start = std::chrono::steady_clock::now();
    try {
        TransactedDatabase second(Path());
        FAIL() << "two transacted databases share one file";
    } catch (const SQLite3Exception& error) {
        EXPECT_EQ(error.GetErrorCode(), SQLITE_BUSY);
        EXPECT_STREQ(error.what(), "database is locked");
    }
    const double waited = SecondsSince(start);
    // About two seconds: long enough for another program's short read, short
    // enough that a second copy soon says why it ends.
    EXPECT_GE(waited, 1.8);
    EXPECT_LT(waited, 5.0);
    first.reset();
    EXPECT_NO_THROW(TransactedDatabase again(Path()));
}

// Another program that reads the file or opens it for writing for a moment
// (a backup, the sqlite3 shell) makes the program wait, not fail.
TEST_F(TransactedDatabaseTest, ALockLetGoWithinTheBusyTimeoutOnlyDelays)
{
    struct Case {
        const char* name;
        // Takes a lock on the file and holds it while alive.
        std::function<std::shared_ptr<void>(const std::string& path)> lock;
    };
    const std::vector<Case> cases = {
        // Blocks the commit, which needs the file to itself.
        {"a reader",
         [](const std::string& path) -> std::shared_ptr<void> {
             const auto db = std::make_shared<Db>(path, SQLITE_OPEN_READONLY);
             auto select = db->Prepare("SELECT value FROM t;");
             EXPECT_EQ(select->Step(), SQLITE_ROW);
             return select;
         }},
        // Blocks the transaction's begin.
        {"a writer",
         [](const std::string& path) -> std::shared_ptr<void> { return std::make_shared<TransactedDatabase>(path); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            TransactedDatabase setUp(Path());
            setUp.GetDb()->Exec("DELETE FROM t; INSERT INTO t VALUES ('first');");
            setUp.Commit();
        }
        std::promise<void> locked;
        std::thread other([&] {
            const auto lock = c.lock(Path());
            locked.set_value();
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        });
        locked.get_future().wait();
        const auto start = std::chrono::steady_clock::now();
        EXPECT_NO_THROW({
            TransactedDatabase database(Path());
            Insert(database, "late");
            database.Commit();
        });
        EXPECT_GE(SecondsSince(start), 0.2) << "the lock was not held";
        other.join();
        EXPECT_EQ(StoredValues(), (std::vector<std::string> {"first", "late"}));
    }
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

// A failed commit or write can leave the connection in autocommit mode; a
// write made then would reach the file at once, without a commit.
TEST_F(TransactedDatabaseTest, EnsureTransactionBeginsOneOnlyWhenNoneIsOpen)
{
    {
        TransactedDatabase database(Path());
        EXPECT_NO_THROW(database.EnsureTransaction());
        database.GetDb()->Exec("ROLLBACK;");
        database.EnsureTransaction();
        EXPECT_EQ(sqlite3_get_autocommit(database.GetDb()->GetHandle()), 0);
        Insert(database, "not committed");
    }
    EXPECT_EQ(StoredValues(), (std::vector<std::string> {}));
}

// The failed commit keeps the pending lock it took: nobody else can read
// the file until the transaction ends.
TEST_F(TransactedDatabaseTest, RestartAfterABlockedCommitLetsReadersInAgain)
{
    TransactedDatabase database(Path());
    Insert(database, "first");
    database.Commit();
    Insert(database, "dropped");
    {
        const auto reader = std::make_shared<Db>(Path(), SQLITE_OPEN_READONLY);
        const auto select = reader->Prepare("SELECT value FROM t;");
        select->Step();
        EXPECT_THROW(database.Commit(), SQLite3Exception);
    }
    EXPECT_THROW(StoredValues(), SQLite3Exception);
    database.Restart();
    EXPECT_EQ(StoredValues(), (std::vector<std::string> {"first"}));
    EXPECT_EQ(sqlite3_get_autocommit(database.GetDb()->GetHandle()), 0);
    Insert(database, "kept");
    database.Commit();
    EXPECT_EQ(StoredValues(), (std::vector<std::string> {"first", "kept"}));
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

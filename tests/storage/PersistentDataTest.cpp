/*
 * Runs the saved-value store against real database files and compares three views of it: the cache
 * in memory, the open transaction seen through the store's own connection, and the committed rows
 * a separate connection finds on disk. The fixture's helpers prepare a file, open the store while
 * capturing the dump it prints, and read rows back. What a store writes after start-up stays in
 * its transaction and is rolled back when it ends, so a test that needs rows on disk commits them
 * beforehand through a database of its own. That database must be gone before the store opens,
 * because the two cannot share the file.
 */
#include "StorageTestSupport.h"

#include "engine/core/Application.h"
#include "engine/core/Exceptions.h"
#include "engine/core/ServiceFactory.h"
#include "game/runtime/Runtime.h"
#include "storage/Db.h"
#include "storage/PersistentData.h"
#include "storage/SQLite3Exception.h"
#include "storage/Statement.h"
#include "storage/TransactedDatabase.h"
#include "support/GlTestContext.h"
#include "support/NoGameHooks.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

using App::PersistentData;
using SQLite3::Db;
using SQLite3::SQLite3Exception;
using SQLite3::Statement;
using SQLite3::TransactedDatabase;
using Dictionary = std::map<std::string, std::string>;

namespace {

// The first-run test compares this with the statement text SQLite keeps in sqlite_master, so even
// the tabs count. Files prepared by WriteCommitted get the same table.
const char* const StoredSchema = "CREATE TABLE persistent_dictionary(key\t\tTEXT\t\tPRIMARY KEY,value\t\tTEXT\t\tNOT NULL)";

class PersistentDataTest : public DatabaseFileTest {
protected:
    // Sets the file up as an earlier run would have left it, with rows that
    // were committed (which the program itself never does after start-up).
    void WriteCommitted(const Dictionary& rows)
    {
        // Asked before the database is opened, since opening creates the file and the answer would
        // then be false even on a first call.
        const bool fresh = !std::filesystem::exists(Path());
        TransactedDatabase database(Path());
        const auto db = database.GetDb();
        if (fresh)
            db->Exec(std::string(StoredSchema) + ";PRAGMA user_version = 1;");
        // A plain insert, so a key that is already in the table breaks the primary key and throws.
        // A second call on one file therefore needs keys that the first did not commit.
        const auto insert = db->Prepare("INSERT INTO persistent_dictionary (key, value) VALUES (?, ?);");
        for (const auto& [key, value] : rows)
            insert->Execute(key, value);
        // Without this the rows would be rolled back when the database object goes.
        database.Commit();
    }

    // What the file holds on disk, through a connection of its own.
    Dictionary StoredRows() { return Rows(std::make_shared<Db>(Path(), SQLITE_OPEN_READONLY)); }

    // The connection passed in decides what is seen: the store's own shows its uncommitted writes,
    // a new one just what was committed.
    static Dictionary Rows(const std::shared_ptr<Db>& db)
    {
        Dictionary rows;
        db->Execute("SELECT key, value FROM persistent_dictionary;",
            [&](const std::shared_ptr<Statement>& row) { rows[row->GetString(0)] = row->GetString(1); });
        return rows;
    }

    // Gives the first column of the last row as text, or an empty string when the query finds no
    // row.
    std::string Query(const std::string& sql)
    {
        const auto db = std::make_shared<Db>(Path(), SQLITE_OPEN_READONLY);
        std::string result;
        db->Execute(sql, [&](const std::shared_ptr<Statement>& row) { result = row->GetString(0); });
        return result;
    }

    // Opens the store and returns what it printed while doing so.
    std::string OpenCapturingDump(std::unique_ptr<PersistentData>& store)
    {
        testing::internal::CaptureStdout();
        try {
            store = std::make_unique<PersistentData>(Path());
        } catch (...) {
            // The capture has to be ended on failure too: GoogleTest allows one capture of stdout
            // at a time, and a test that opens stores in a loop would abort at its next one.
            testing::internal::GetCapturedStdout();
            throw;
        }
        return testing::internal::GetCapturedStdout();
    }
};

TEST_F(PersistentDataTest, FirstRunCreatesTheTableCommitsItAndStartsEmpty)
{
    std::unique_ptr<PersistentData> store;
    EXPECT_EQ(OpenCapturingDump(store), "PersistentData::ReloadCache -\n");
    EXPECT_TRUE(store->GetCache().empty());
    EXPECT_EQ(store->GetUserVersion(), 1);

    // Committed: another connection sees the schema while the store is open.
    store.reset();
    // The end of the store has rolled back whatever it left uncommitted, so a table and a version
    // found now were committed during start-up.
    EXPECT_EQ(Query("SELECT sql FROM sqlite_master WHERE name = 'persistent_dictionary';"), StoredSchema);
    EXPECT_EQ(Query("PRAGMA user_version;"), "1");
}

TEST_F(PersistentDataTest, ReloadReadsCommittedRowsAndDumpsThemInKeyOrder)
{
    WriteCommitted({{"b", "2"}, {"a", "one"}, {"B", "upper"}});
    std::unique_ptr<PersistentData> store;
    // The order is by byte value, not alphabetical: "B" (66) comes before "a" (97) and "b" (98).
    EXPECT_EQ(OpenCapturingDump(store), "PersistentData::ReloadCache -\n\tB = upper\n\ta = one\n\tb = 2\n");
    EXPECT_EQ(store->GetCache(), (Dictionary{{"B", "upper"}, {"a", "one"}, {"b", "2"}}));

    // A reload reads the table again, open transaction included, and
    // forgets what the table no longer holds.
    store->SetString("c", "3");
    // Deleting through the connection goes past the cache, which still holds "a" until the reload.
    // The uncommitted "c" is found by that reload because it reads through the same connection.
    store->GetDb()->Exec("DELETE FROM persistent_dictionary WHERE key = 'a';");
    testing::internal::CaptureStdout();
    store->ReloadCache();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "PersistentData::ReloadCache -\n\tB = upper\n\tb = 2\n\tc = 3\n");
}

TEST_F(PersistentDataTest, ValuesSetDuringARunAreReadBackThenRolledBackAtExit)
{
    WriteCommitted({{"scroll", "4"}});
    {
        std::unique_ptr<PersistentData> store;
        OpenCapturingDump(store);
        store->SetFloat("scroll", 12.5f);
        store->SetString("level", "two");
        EXPECT_EQ(store->GetFloat("scroll", 0.0f), 12.5f);
        EXPECT_EQ(store->GetCache(), (Dictionary{{"level", "two"}, {"scroll", "12.5"}}));
        // The write went to the open transaction, not only the cache.
        EXPECT_EQ(Rows(store->GetDb()), store->GetCache());
    }
    // With the store gone its transaction is rolled back: "scroll" returns from 12.5 to the
    // committed 4, and "level" was never on disk.
    EXPECT_EQ(StoredRows(), (Dictionary{{"scroll", "4"}}));

    std::unique_ptr<PersistentData> next;
    EXPECT_EQ(OpenCapturingDump(next), "PersistentData::ReloadCache -\n\tscroll = 4\n");
    EXPECT_EQ(next->GetFloat("scroll", 0.0f), 4.0f);
}

TEST_F(PersistentDataTest, SettingAKeyAgainKeepsOneRowWithTheLastValue)
{
    std::unique_ptr<PersistentData> store;
    OpenCapturingDump(store);
    store->SetString("phase", "1");
    store->SetString("phase", "2");
    // The key is the table's primary key, so the second write has to replace the row; a plain
    // insert would be refused.
    EXPECT_EQ(store->GetCache(), (Dictionary{{"phase", "2"}}));
    EXPECT_EQ(Rows(store->GetDb()), (Dictionary{{"phase", "2"}}));
}

// Keys and values are bound as parameters, never pasted into the SQL.
TEST_F(PersistentDataTest, QuotesAndSqlInKeysAndValuesAreStoredAsTheyAre)
{
    const Dictionary awkward = {
        {"it's", "the bird's \"egg\""},
        {"'); DROP TABLE persistent_dictionary; --", "x"},
        {"semi;colon", "a'b'c"},
        {"", ""},
        {"tab\tand\nnewline", "%s %d ?"},
    };
    // Creates the table and commits it with no rows, so the store starts empty on an existing
    // file.
    WriteCommitted({});
    {
        std::unique_ptr<PersistentData> store;
        OpenCapturingDump(store);
        for (const auto& [key, value] : awkward)
            store->SetString(key, value);
        EXPECT_EQ(store->GetCache(), awkward);
        EXPECT_EQ(Rows(store->GetDb()), awkward);
        // The same rows come back through the store's own select.
        testing::internal::CaptureStdout();
        // Setting a value also fills the cache, so the check above could pass without a read. This
        // one rebuilds the cache from the table.
        store->ReloadCache();
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(store->GetCache(), awkward);
    }
    // Committed by an earlier run, they read back unchanged too.
    WriteCommitted(awkward);
    std::unique_ptr<PersistentData> store;
    OpenCapturingDump(store);
    EXPECT_EQ(store->GetCache(), awkward);
}

TEST_F(PersistentDataTest, FloatsAreStoredWithNineSignificantDigits)
{
    struct Case {
        float value;
        const char* text;
    };
    // Nine digits are enough to bring any float back exactly. 123456789 has no float of its own
    // and becomes 123456792; with six digits it would be stored as 1.23457e+08 and read back as
    // 123457000, another float.
    const std::vector<Case> cases = {
        {12.5f, "12.5"},
        {0.1f, "0.100000001"},
        {-3.0f, "-3"},
        {1.0f / 3.0f, "0.333333343"},
        {123456789.0f, "123456792"},
        {1.0e-8f, "9.99999994e-09"},
        {0.0f, "0"},
    };
    std::unique_ptr<PersistentData> store;
    OpenCapturingDump(store);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        store->SetFloat("value", c.value);
        EXPECT_EQ(store->GetCache().at("value"), c.text);
        // The default, 99, is none of the values in the list, so a text that failed to parse would
        // show up here. The comparison is exact on purpose: the round trip may lose nothing.
        EXPECT_EQ(store->GetFloat("value", 99.0f), c.value);
    }
}

TEST_F(PersistentDataTest, GetFloatGivesTheDefaultUnlessTheWholeValueIsANumber)
{
    struct Case {
        const char* text;
        float expected;
    };
    // No valid text here means -1, so that result can come from the default alone. A space on
    // either side, a trailing letter or a decimal comma rejects the whole value instead of giving
    // the part that parses. "1e39" is well formed but beyond the largest float, about 3.4e38, and
    // gives the default rather than infinity.
    const std::vector<Case> cases = {
        {"12.5", 12.5f},
        {"-0.25", -0.25f},
        {"1e2", 100.0f},
        {"abc", -1.0f},
        {"", -1.0f},
        {"12.5 ", -1.0f},
        {" 12.5", -1.0f},
        {"12.5x", -1.0f},
        {"1,5", -1.0f},
        {"1e39", -1.0f},
    };
    std::unique_ptr<PersistentData> store;
    OpenCapturingDump(store);
    EXPECT_EQ(store->GetFloat("never set", -1.0f), -1.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("'") + c.text + "'");
        store->SetString("value", c.text);
        EXPECT_EQ(store->GetFloat("value", -1.0f), c.expected);
    }
}

// A write the database refuses must not leave a value in the cache that the
// file never got.
TEST_F(PersistentDataTest, AFailedWriteLeavesTheCacheUnchanged)
{
    WriteCommitted({{"kept", "1"}});
    {
        TransactedDatabase database(Path());
        // The trigger refuses inserts for this one key. It is added after the row with "1" is in
        // place, so that row stays and just the store's later write fails.
        database.GetDb()->Exec("CREATE TRIGGER refuse BEFORE INSERT ON persistent_dictionary "
                               "WHEN NEW.key = 'kept' BEGIN SELECT RAISE(ABORT, 'refused'); END;");
        database.Commit();
    }
    std::unique_ptr<PersistentData> store;
    OpenCapturingDump(store);
    // The database has to be written before the cache: the other way round, the cache would hold
    // "2" here while the table still held "1".
    EXPECT_THROW(store->SetString("kept", "2"), SQLite3Exception);
    EXPECT_EQ(store->GetCache(), (Dictionary{{"kept", "1"}}));
}

// A second copy of the program, or a file that is not what it should be,
// ends the start with a message that says which file it was.
TEST_F(PersistentDataTest, ALockedOrDamagedFileThrowsNamingTheFile)
{
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> prepare;
        int code;
        const char* reason;
    };
    // Each case fails at a different point. The first file has no SQLite header. The next two
    // claim version 1, so the store takes the table as present and fails on reading it. A folder
    // cannot be opened as a file at all.
    const std::vector<Case> cases = {
        {"not a database",
         [](const std::string& path) { std::ofstream(path) << std::string(4096, 'x'); },
         SQLITE_NOTADB, "file is not a database"},
        {"version 1 without the table",
         [](const std::string& path) {
             TransactedDatabase database(path);
             database.GetDb()->Exec("PRAGMA user_version = 1;");
             database.Commit();
         },
         SQLITE_ERROR, "no such table: persistent_dictionary"},
        {"a table without the value column",
         [](const std::string& path) {
             TransactedDatabase database(path);
             database.GetDb()->Exec("CREATE TABLE persistent_dictionary(key TEXT);PRAGMA user_version = 1;");
             database.Commit();
         },
         SQLITE_ERROR, "no such column: value"},
        {"a folder in the file's place",
         [](const std::string& path) { std::filesystem::create_directory(path); },
         SQLITE_CANTOPEN, "unable to open database file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what stands at the path, be it a file or a folder, since the cases build their
        // own from nothing.
        std::filesystem::remove_all(Path());
        c.prepare(Path());
        std::unique_ptr<PersistentData> store;
        try {
            OpenCapturingDump(store);
            // Records the failure without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << "opened";
        } catch (const SQLite3Exception& error) {
            EXPECT_EQ(error.GetErrorCode(), c.code);
            EXPECT_EQ(std::string(error.what()),
                      "Cannot open the saved game values '" + Path() + "': " + c.reason);
        }
        std::filesystem::remove_all(Path());
    }
}

TEST_F(PersistentDataTest, ASecondStoreOnTheSameFileFailsAsLockedByAnotherCopy)
{
    std::unique_ptr<PersistentData> first;
    OpenCapturingDump(first);
    first->SetString("mine", "1");
    std::unique_ptr<PersistentData> second;
    try {
        OpenCapturingDump(second);
        FAIL() << "two stores share one file";
    } catch (const SQLite3Exception& error) {
        // A busy file gets the extra hint in brackets; the failures in the test above end with
        // SQLite's own message.
        EXPECT_EQ(error.GetErrorCode(), SQLITE_BUSY);
        EXPECT_EQ(std::string(error.what()), "Cannot open the saved game values '" + Path()
                      + "': database is locked (another copy of the game is most likely running)");
    }
    // The first store is untouched by the failed one.
    first->SetString("mine", "2");
    EXPECT_EQ(first->GetCache(), (Dictionary{{"mine", "2"}}));
}

TEST(PersistentDataRuntime, TheStoreLivesInTheUserFolderOfItsRuntime)
{
    // The application's start needs a current GL context, so this comes before Initialise.
    TestSupport::ActivateGlTestContext();
    const std::filesystem::path folder = std::filesystem::path(std::getenv("HOME")) / "user folder";
    std::filesystem::create_directories(folder);
    TorvEngine::Application application(std::make_unique<TorvEngine::ServiceFactory>(),
                                        std::make_unique<TestSupport::NoGameHooks>());
    // The last argument is the user folder, where the store's file is expected below.
    application.Initialise(640.0f, 480.0f, "", folder.string());
    {
        // The runtime works on a pointer to the application, so the block ends it before Shutdown.
        App::Runtime runtime(&application, nullptr);
        testing::internal::CaptureStdout();
        runtime.Add(new PersistentData(&runtime));
        testing::internal::GetCapturedStdout();
        EXPECT_TRUE(std::filesystem::exists(folder / "persistent-data.db"));
    }
    application.Shutdown();
    // The cast selects the constructor that takes a runtime, not the one that takes a path.
    EXPECT_THROW(PersistentData(static_cast<App::Runtime*>(nullptr)), TorvUtil::ArgumentNullException);
}

} // namespace

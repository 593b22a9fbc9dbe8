#include "engine/core/PlatformSaveData.h"

#include "storage/Db.h"
#include "storage/SQLite3Exception.h"
#include "storage/Statement.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using TorvUtil::PlatformSaveData;

namespace {

// SQLite keeps the text of a CREATE TABLE statement as it was written, so the tabs count in the
// comparison.
const char* const ExpectedTableSql
    = "CREATE TABLE gfx(id\t\t\tINTEGER PRIMARY KEY,width\t\tINTEGER,height\t\tINTEGER,fullscreen\tINTEGER,border\t\tINTEGER)";

// The defaults are what a start-up passes to Load. They remain where the store has no usable
// value.
struct Settings {
    unsigned width = 1024;
    unsigned height = 768;
    bool fullscreen = true;
    bool border = true;

    bool operator==(const Settings&) const = default;
};

// Lets the test library print readable settings when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Settings& s)
{
    return out << s.width << " x " << s.height << (s.fullscreen ? " fullscreen" : " windowed")
               << (s.border ? " bordered" : " borderless");
}

class PlatformSaveDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_folder = std::filesystem::path(std::getenv("HOME")) / (std::string("settings-") + info->name());
        // Clears what an interrupted run may have left, since a database from then would defeat
        // the first-run checks.
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
    }

    void TearDown() override { std::filesystem::remove_all(m_folder); }

    std::string Folder() const { return m_folder.string(); }
    // Repeats the name the store uses inside its folder; the two must agree or the tests would
    // look at another file.
    std::string File() const { return (m_folder / "platform-data.db").string(); }

    // A connection of its own, as another program would open the file.
    std::shared_ptr<SQLite3::Db> OpenFile() const
    {
        // The create flag lets a test prepare a file before a store has ever been opened there.
        return std::make_shared<SQLite3::Db>(File(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    }

    // The settings a start-up with the defaults ends with.
    Settings LoadFromNewStore() const
    {
        // Load writes through its arguments, so the defaults go in and the stored values, where
        // usable, come out. The store is closed again on return.
        Settings settings;
        PlatformSaveData store(Folder());
        store.Load(settings.width, settings.height, settings.fullscreen, settings.border);
        return settings;
    }

    static std::vector<std::string> Column(const std::shared_ptr<SQLite3::Db>& db, const std::string& sql)
    {
        std::vector<std::string> values;
        // Reads the first column of each row as text, so numbers are compared as strings such as
        // "1".
        db->Execute(sql, [&](const std::shared_ptr<SQLite3::Statement>& row) { values.push_back(row->GetString(0)); });
        return values;
    }

private:
    std::filesystem::path m_folder;
};

} // namespace

// The schema is committed before anything else happens: another connection
// sees it while the store still holds its transaction open.
TEST_F(PlatformSaveDataTest, FirstRunCreatesTheCommittedSchemaAndKeepsTheDefaults)
{
    ASSERT_FALSE(std::filesystem::exists(File()));
    PlatformSaveData store(Folder());
    Settings settings;
    store.Load(settings.width, settings.height, settings.fullscreen, settings.border);
    // With no row in the table, Load must leave its arguments as they were.
    EXPECT_EQ(settings, Settings());
    EXPECT_EQ(store.GetUserVersion(), 1);

    // Read-only, so this connection cannot create or repair anything: what it finds was committed
    // by the store.
    const auto reader = std::make_shared<SQLite3::Db>(File(), SQLITE_OPEN_READONLY);
    EXPECT_EQ(Column(reader, "PRAGMA user_version;"), (std::vector<std::string> { "1" }));
    EXPECT_EQ(Column(reader, "SELECT sql FROM sqlite_master WHERE name = 'gfx';"),
        (std::vector<std::string> { ExpectedTableSql }));
    // Creating the table does not write the defaults as a row; that is left to Save.
    EXPECT_EQ(Column(reader, "SELECT count(*) FROM gfx;"), (std::vector<std::string> { "0" }));
}

TEST_F(PlatformSaveDataTest, SavedSettingsAreCommittedAsOneRowAndLoadNextRun)
{
    {
        // The block closes the store before the file is opened again below.
        PlatformSaveData store(Folder());
        store.Save(1024, 768, true, true);
        store.Save(800, 600, false, false);
    }
    // Joins the columns into one string per row, so a second row would show as a second entry. Row
    // id 1 holds the later save, with the flags stored as 0.
    EXPECT_EQ(Column(OpenFile(), "SELECT id || ' ' || width || ' ' || height || ' ' || fullscreen || ' ' || border FROM gfx;"),
        (std::vector<std::string> { "1 800 600 0 0" }));
    EXPECT_EQ(LoadFromNewStore(), (Settings { 800, 600, false, false }));
}

// Either size outside its range discards both, while the two flags are still taken from the row. A
// stored 800 x 239 therefore loads as 1024 x 768, windowed and with a border.
TEST_F(PlatformSaveDataTest, StoredRowsLoadWithinTheUsableSizes)
{
    struct Case {
        int64_t width, height, fullscreen, border;
        Settings expected;
    };
    // The limits are included: 320 to 16384 for the width and 240 to 16384 for the height, with
    // 319, 239 and 16385 just outside. A flag is true when it is not zero, so 5 and -1 count. The
    // last row has 4294967296, or 2 to the power 32, as its flag: cut to 32 bits it would be zero
    // and read as false.
    const std::vector<Case> cases = {
        { 800, 600, 5, 0, { 800, 600, true, false } },
        { 1280, 720, 0, -1, { 1280, 720, false, true } },
        { 320, 240, 0, 0, { 320, 240, false, false } },
        { 16384, 16384, 1, 1, { 16384, 16384, true, true } },
        { 0, 600, 0, 1, { 1024, 768, false, true } },
        { 800, 0, 0, 1, { 1024, 768, false, true } },
        { -800, 600, 0, 1, { 1024, 768, false, true } },
        { 319, 600, 0, 1, { 1024, 768, false, true } },
        { 800, 239, 0, 1, { 1024, 768, false, true } },
        { 16385, 600, 0, 1, { 1024, 768, false, true } },
        { 800, 16385, 0, 1, { 1024, 768, false, true } },
        { 4294967295, 600, 0, 1, { 1024, 768, false, true } },
        // Would pass as 1024 if only the low 32 bits were looked at.
        { 4294968320, 768, 0, 1, { 1024, 768, false, true } },
        { 800, 600, 4294967296, 0, { 800, 600, true, false } },
    };
    { PlatformSaveData create(Folder()); }
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " " << c.fullscreen << " " << c.border);
        const auto db = OpenFile();
        // Replacing the row with id 1 keeps the table at a single row through all the cases.
        const auto insert = db->Prepare("INSERT OR REPLACE INTO gfx VALUES (1, ?, ?, ?, ?);");
        for (int i = 0; i < 4; ++i) {
            const int64_t value[] = { c.width, c.height, c.fullscreen, c.border };
            // SQLite numbers parameters from 1, hence the i + 1. Binding 64-bit values puts the
            // oversized numbers into the file unchanged.
            ASSERT_EQ(sqlite3_bind_int64(insert->GetHandle(), i + 1, value[i]), SQLITE_OK);
        }
        insert->Execute();
        EXPECT_EQ(LoadFromNewStore(), c.expected);
    }
}

// Only a new file is set up; a version the program never wrote is taken as
// already set up, whatever table it holds.
TEST_F(PlatformSaveDataTest, OtherUserVersionsAreNotTouched)
{
    // The extra column and the different spacing make this text differ from the store's own
    // schema, so a table that had been created anew would be noticed.
    const char* const otherTable = "CREATE TABLE gfx(id INTEGER PRIMARY KEY, width INTEGER, height INTEGER, "
                                   "fullscreen INTEGER, border INTEGER, extra TEXT)";
    {
        const auto db = OpenFile();
        db->Exec(std::string(otherTable) + ";");
        db->Exec("INSERT INTO gfx VALUES (1, 640, 480, 0, 1, 'kept');");
        db->Exec("PRAGMA user_version = 2;");
    }
    {
        PlatformSaveData store(Folder());
        EXPECT_EQ(store.GetUserVersion(), 2);
        Settings settings;
        store.Load(settings.width, settings.height, settings.fullscreen, settings.border);
        // Load works on the foreign table because it has the expected columns.
        EXPECT_EQ(settings, (Settings { 640, 480, false, true }));
    }
    // Opened after the store has closed, to show that a whole open and close left both the table
    // and the version alone.
    const auto db = OpenFile();
    EXPECT_EQ(Column(db, "SELECT sql FROM sqlite_master WHERE name = 'gfx';"), (std::vector<std::string> { otherTable }));
    EXPECT_EQ(Column(db, "PRAGMA user_version;"), (std::vector<std::string> { "2" }));
}

// A version other than 0 means set up, so the store does not create the missing table and has to
// fail while opening, not at the first Load.
TEST_F(PlatformSaveDataTest, SetUpVersionWithoutTheTableFailsToOpen)
{
    for (const char* version : { "1", "2" }) {
        SCOPED_TRACE(version);
        // The temporary connection ends with this statement and leaves no lock behind. The second
        // round overwrites version 1 with 2 in the same file.
        OpenFile()->Exec(std::string("PRAGMA user_version = ") + version + ";");
        try {
            PlatformSaveData store(Folder());
            FAIL() << "opened without a gfx table";
        } catch (const SQLite3::SQLite3Exception& error) {
            // The whole message is compared: it has to name the file as well as SQLite's own
            // reason.
            EXPECT_EQ(std::string(error.what()),
                "Cannot use the window settings '" + File() + "': no such table: gfx");
        }
    }
}

// The lock of a running copy is held for the whole run, so the message
// says what it most likely is.
TEST_F(PlatformSaveDataTest, SecondStoreOnTheSameFolderFailsWhileTheFirstIsOpen)
{
    PlatformSaveData first(Folder());
    try {
        PlatformSaveData second(Folder());
        FAIL() << "two stores share one settings file";
    } catch (const SQLite3::SQLite3Exception& error) {
        EXPECT_EQ(error.GetErrorCode(), SQLITE_BUSY);
        EXPECT_EQ(std::string(error.what()), "Cannot use the window settings '" + File()
            + "': database is locked (another copy of the game is most likely running)");
    }
}

// A save during play can fail for reasons outside the game. The failure
// names the file and the reason, leaves the stored row as it was, and the
// next save works once the cause has gone.
TEST_F(PlatformSaveDataTest, AFailedSaveNamesTheFileKeepsTheRowAndTheNextSaveWorks)
{
    struct Case {
        const char* name;
        // Brings the cause about and keeps it while alive.
        std::function<std::shared_ptr<void>(const std::string& file)> cause;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"a reader holding the file past the busy timeout",
         [](const std::string& file) -> std::shared_ptr<void> {
             const auto db = std::make_shared<SQLite3::Db>(file, SQLITE_OPEN_READONLY);
             auto select = db->Prepare("SELECT * FROM gfx;");
             EXPECT_EQ(select->Step(), SQLITE_ROW);
             return select;
         },
         "database is locked"},
        {"the file moved away",
         [](const std::string& file) -> std::shared_ptr<void> {
             std::filesystem::rename(file, file + ".away");
             return std::shared_ptr<void>(nullptr, [file](void*) { std::filesystem::rename(file + ".away", file); });
         },
         "the file was removed or moved while the game ran"},
    };
    const std::string storedRow = "SELECT width || ' ' || height || ' ' || fullscreen || ' ' || border FROM gfx;";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(File());
        PlatformSaveData store(Folder());
        store.Save(800, 600, false, true);
        {
            const auto cause = c.cause(File());
            try {
                store.Save(640, 480, false, false);
                ADD_FAILURE() << "saved";
            } catch (const SQLite3::SQLite3Exception& error) {
                EXPECT_EQ(std::string(error.what()), "Cannot save the window settings '" + File() + "': " + c.reason);
            }
        }
        EXPECT_EQ(Column(OpenFile(), storedRow), (std::vector<std::string> { "800 600 0 1" }));
        store.Save(1024, 768, true, false);
        EXPECT_EQ(Column(OpenFile(), storedRow), (std::vector<std::string> { "1024 768 1 0" }));
    }
}

// A full disk or an I/O error makes SQLite roll the open transaction back.
// A save must then not write past it (and then fail its commit): it begins
// a new one, commits, and leaves one open for the next.
TEST_F(PlatformSaveDataTest, ASaveAfterSQLiteEndedTheTransactionStillCommits)
{
    PlatformSaveData store(Folder());
    store.GetDb()->Exec("ROLLBACK;");
    EXPECT_NO_THROW(store.Save(640, 480, false, true));
    EXPECT_EQ(sqlite3_get_autocommit(store.GetDb()->GetHandle()), 0);
    EXPECT_EQ(Column(OpenFile(), "SELECT width FROM gfx;"), (std::vector<std::string> { "640" }));
}

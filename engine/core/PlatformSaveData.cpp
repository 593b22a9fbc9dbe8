#include "engine/core/PlatformSaveData.h"

#include "storage/Db.h"
#include "storage/SQLite3Exception.h"
#include "storage/Statement.h"

#include <sqlite3.h>

#include <cstdint>

namespace TorvUtil {

namespace {

const char* const CreateTableSql = "CREATE TABLE IF NOT EXISTS gfx(id\t\t\t"
                                   "INTEGER PRIMARY KEY,width\t\t"
                                   "INTEGER,height\t\t"
                                   "INTEGER,fullscreen\t"
                                   "INTEGER,border\t\t"
                                   "INTEGER);";

const char* const SelectSql = "SELECT width, height, fullscreen, border FROM gfx WHERE id = 1;";
// The fixed id and OR REPLACE keep the table at one row however often the settings are saved.
const char* const InsertSql
    = "INSERT OR REPLACE INTO gfx (id, width, height, fullscreen, border) VALUES (1, ?, ?, ?, ?);";

// A damaged size would otherwise open an unusable window and be saved again
// at every start, so the program could never recover from it.
constexpr int64_t MinWidth = 320;
constexpr int64_t MinHeight = 240;
constexpr int64_t MaxSize = 16384;

// Both sides must pass: 1920 x 1080 is usable, 1920 x 0 is not.
bool IsUsableSize(int64_t width, int64_t height)
{
    return width >= MinWidth && width <= MaxSize && height >= MinHeight && height <= MaxSize;
}

void OnUserVersionRow(int& version, const std::shared_ptr<SQLite3::Statement>& row)
{
    version = sqlite3_column_int(row->GetHandle(), 0);
}

void OnSettingsRow(unsigned& width, unsigned& height, bool& fullscreen, bool& border,
    const std::shared_ptr<SQLite3::Statement>& row)
{
    sqlite3_stmt* handle = row->GetHandle();
    // Read as 64 bits so that the range check sees the whole number: 4294967616 cut to 32 bits
    // would become 320 and pass. A NULL column reads as 0 and fails the check.
    const int64_t storedWidth = sqlite3_column_int64(handle, 0);
    const int64_t storedHeight = sqlite3_column_int64(handle, 1);
    if (IsUsableSize(storedWidth, storedHeight)) {
        width = static_cast<unsigned>(storedWidth);
        height = static_cast<unsigned>(storedHeight);
    }
    // The flags are taken even when the size was rejected.
    fullscreen = sqlite3_column_int64(handle, 2) != 0;
    border = sqlite3_column_int64(handle, 3) != 0;
}

// SQLite's own texts ("attempt to write a readonly database") do not say
// which of the program's two databases failed.
SQLite3::SQLite3Exception NamingFile(const std::string& action, const std::string& path,
    const std::string& reason, const SQLite3::SQLite3Exception& error)
{
    return SQLite3::SQLite3Exception("Cannot " + action + " '" + path + "': " + reason, error.GetErrorCode());
}

} // namespace

PlatformSaveData::PlatformSaveData(const std::string& userFolder)
try : m_database(userFolder + "/platform-data.db") {
    InitialiseSchema();
    m_database.Commit();
} catch (const SQLite3::SQLite3Exception& error) {
    throw NamingFile("use the window settings", userFolder + "/platform-data.db",
        SQLite3::DescribeOpenFailure(error), error);
}

int PlatformSaveData::GetUserVersion()
{
    int version = 0;
    GetDb()->Execute("PRAGMA user_version;",
        [&version](const std::shared_ptr<SQLite3::Statement>& row) { OnUserVersionRow(version, row); });
    return version;
}

// Only a new file is set up; any other version is taken as already set up.
void PlatformSaveData::CreateSchema(int version)
{
    // SQLite gives a new database the user version 0; the 1 written below keeps later runs from
    // coming past this point.
    if (version != 0)
        return;
    const auto db = GetDb();
    db->Exec(CreateTableSql);
    db->Exec("PRAGMA user_version = 1;");
}

void PlatformSaveData::PrepareStatements()
{
    const auto db = GetDb();
    m_select = db->Prepare(SelectSql);
    m_insert = db->Prepare(InsertSql);
}

void PlatformSaveData::InitialiseSchema()
{
    // The table has to exist before the statements are prepared, because SQLite checks them
    // against the schema.
    CreateSchema(GetUserVersion());
    PrepareStatements();
}

void PlatformSaveData::Load(unsigned& width, unsigned& height, bool& fullscreen, bool& border)
{
    // Without a stored row the callback does not run, and the caller's values stay as its
    // defaults.
    m_select->Execute([&](const std::shared_ptr<SQLite3::Statement>& row) {
        OnSettingsRow(width, height, fullscreen, border, row);
    });
}

void PlatformSaveData::Save(unsigned width, unsigned height, bool fullscreen, bool border)
{
    try {
        m_database.EnsureTransaction();
        m_insert->Execute(width, height, fullscreen, border);
        m_database.Commit();
    } catch (const SQLite3::SQLite3Exception& error) {
        sqlite3* handle = GetDb()->GetHandle();
        // SQLite calls a removed file "a readonly database".
        const std::string reason = sqlite3_extended_errcode(handle) == SQLITE_READONLY_DBMOVED
            ? "the file was removed or moved while the game ran"
            : error.what();
        // The row is written whole by every save, so nothing is lost by
        // dropping this one; and a commit that failed for a lock would keep
        // every other program from reading the file for the rest of the run.
        m_database.Restart();
        throw NamingFile("save the window settings", sqlite3_db_filename(handle, "main"), reason, error);
    }
}

} // namespace TorvUtil

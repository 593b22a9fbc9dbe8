/*
 * Keeps a string dictionary in an SQLite table with an in-memory map in front of it. Construction
 * opens the database, sets up the table, commits and fills the map. After that, lookups touch only
 * the map, while writes go to the table and then to the map, inside the transaction that
 * m_database holds open.
 */
#include "storage/PersistentData.h"

#include "engine/core/Exceptions.h"
#include "game/runtime/Runtime.h"
#include "storage/Db.h"
#include "storage/SQLite3Exception.h"
#include "storage/Statement.h"

#include <boost/lexical_cast.hpp>
#include <sqlite3.h>

#include <iostream>
#include <locale>
#include <sstream>

namespace App {

namespace {

const char* const FileName = "persistent-data.db";

const char* const CreateTableSql = "CREATE TABLE IF NOT EXISTS persistent_dictionary(key\t\t"
                                   "TEXT\t\t"
                                   "PRIMARY KEY,value\t\t"
                                   "TEXT\t\t"
                                   "NOT NULL);";

const char* const SelectSql = "SELECT key, value FROM persistent_dictionary;";
const char* const InsertSql = "INSERT OR REPLACE INTO persistent_dictionary (key, value) VALUES (?, ?);";

// Nine significant digits give every float back exactly.
constexpr int FloatDigits = 9;

// Runs before the delegated constructor, so a null runtime throws before a file is opened and
// outside that constructor's catch.
std::string StoragePathOf(Runtime* runtime)
{
    if (runtime == nullptr)
        throw TorvUtil::ArgumentNullException();
    return runtime->GetStoragePath(FileName).string();
}

void OnUserVersionRow(int& version, const std::shared_ptr<SQLite3::Statement>& row)
{
    version = sqlite3_column_int(row->GetHandle(), 0);
}

} // namespace

PersistentData::PersistentData(Runtime* runtime)
    : PersistentData(StoragePathOf(runtime))
{
}

// SQLite's own texts ("database is locked", "file is not a database") do not
// say which of the program's two databases failed.
PersistentData::PersistentData(const std::string& path)
try : m_database(path) {
    InitialiseSchema();
    // Makes a new table and its version permanent; left uncommitted, they would be rolled back on
    // destruction.
    Commit();
    ReloadCache();
} catch (const SQLite3::SQLite3Exception& error) {
    // The members are already destroyed here, so the text uses only the parameter and the caught
    // error. The code is passed on so that callers can still recognise SQLITE_BUSY.
    throw SQLite3::SQLite3Exception(
        "Cannot open the saved game values '" + path + "': " + SQLite3::DescribeOpenFailure(error),
        error.GetErrorCode());
}

PersistentData::~PersistentData() = default;

int PersistentData::GetUserVersion()
{
    int version = 0;
    GetDb()->Execute("PRAGMA user_version;",
        [&version](const std::shared_ptr<SQLite3::Statement>& row) { OnUserVersionRow(version, row); });
    return version;
}

// Only a new file is set up; any other version is taken as already set up.
void PersistentData::CreateSchema(int version)
{
    if (version != 0)
        return;
    const auto db = GetDb();
    db->Exec(CreateTableSql);
    // Belongs to the same transaction as the table, so a failure before the commit leaves version
    // 0 and the next start tries both again.
    db->Exec("PRAGMA user_version = 1;");
}

void PersistentData::PrepareStatements()
{
    const auto db = GetDb();
    m_select = db->Prepare(SelectSql);
    m_insert = db->Prepare(InsertSql);
}

void PersistentData::InitialiseSchema()
{
    CreateSchema(GetUserVersion());
    // Must follow CreateSchema: SQLite looks up table names while preparing, so a new file would
    // reject both statements.
    PrepareStatements();
}

void PersistentData::Commit()
{
    m_database.Commit();
}

void PersistentData::OnCacheRow(const std::shared_ptr<SQLite3::Statement>& row)
{
    m_cache[row->GetString(0)] = row->GetString(1);
}

void PersistentData::ReloadCache()
{
    // Rows only add or overwrite keys, so a key gone from the table would otherwise survive.
    m_cache.clear();
    m_select->Execute([this](const std::shared_ptr<SQLite3::Statement>& row) { OnCacheRow(row); });
    std::cout << "PersistentData::ReloadCache -" << std::endl;
    for (const auto& [key, value] : m_cache)
        std::cout << '\t' << key << " = " << value << std::endl;
}

float PersistentData::GetFloat(const std::string& key, float defaultValue) const
{
    const auto found = m_cache.find(key);
    if (found == m_cache.end())
        return defaultValue;
    float value = 0.0f;
    if (!boost::conversion::try_lexical_convert(found->second, value))
        return defaultValue;
    return value;
}

void PersistentData::SetFloat(const std::string& key, float value)
{
    std::ostringstream text;
    // A global locale with a decimal comma could otherwise store 0.5 as "0,5".
    text.imbue(std::locale::classic());
    // With the default six digits, 1234567 would be stored as 1.23457e+06 and read back as
    // 1234570.
    text.precision(FloatDigits);
    text << value;
    SetString(key, text.str());
}

void PersistentData::SetString(const std::string& key, const std::string& value)
{
    m_insert->Execute(key, value);
    m_cache[key] = value;
}

} // namespace App

#pragma once

#include "game/model/MemObject.h"
#include "storage/TransactedDatabase.h"

#include <map>
#include <memory>
#include <string>

namespace SQLite3 {
class Db;
class Statement;
}

namespace App {

class Runtime;

// The game's key/value store: text keys and text values, read from a cache
// and written through to the table persistent_dictionary of
// "persistent-data.db" in the user folder. The file is committed only when
// the store is created: whatever is set during a run lives in the open
// transaction and the cache for the rest of the run, and is rolled back when
// the store is destroyed.
class PersistentData : public MemObject {
public:
    // Opens (creating when missing) "persistent-data.db" in the runtime's user
    // folder. Throws SQLite3::SQLite3Exception naming the file when it cannot
    // be opened, is locked by another copy of the program or is damaged.
    explicit PersistentData(Runtime* runtime);
    // As above, on the file at `path`.
    explicit PersistentData(const std::string& path);
    // Rolls back everything set since construction.
    ~PersistentData() override;

    std::shared_ptr<SQLite3::Db> GetDb() const { return m_database.GetDb(); }

    int GetUserVersion();

    // Commits the open transaction and begins the next one.
    void Commit();

    // Refills the cache from the table and prints it, keys in byte order,
    // under the line "PersistentData::ReloadCache -".
    void ReloadCache();

    // The cached value as a float; the default when the key is absent or its
    // value is not entirely one number (surrounding white space included).
    float GetFloat(const std::string& key, float defaultValue) const;
    // Stores the value as text with 9 significant digits (0.1 as 0.100000001).
    void SetFloat(const std::string& key, float value);
    // Writes the table first, so a failing write leaves the cache unchanged.
    void SetString(const std::string& key, const std::string& value);

    // Every cached key and value, in key order.
    const std::map<std::string, std::string>& GetCache() const { return m_cache; }

private:
    void InitialiseSchema();
    void CreateSchema(int version);
    void PrepareStatements();
    void OnCacheRow(const std::shared_ptr<SQLite3::Statement>& row);

    std::map<std::string, std::string> m_cache;
    SQLite3::TransactedDatabase m_database;
    std::shared_ptr<SQLite3::Statement> m_select;
    std::shared_ptr<SQLite3::Statement> m_insert;
};

} // namespace App

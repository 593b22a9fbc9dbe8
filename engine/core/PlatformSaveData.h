#pragma once

#include "storage/TransactedDatabase.h"

#include <memory>
#include <string>

namespace SQLite3 {
class Db;
class Statement;
}

namespace TorvUtil {

// The window settings kept between runs (size, full screen, border): one row
// of the table gfx in "platform-data.db" in the user folder.
class PlatformSaveData {
public:
    // Opens or creates the file in the folder (no trailing separator) and commits its schema.
    explicit PlatformSaveData(const std::string& userFolder);

    std::shared_ptr<SQLite3::Db> GetDb() const { return m_database.GetDb(); }

    int GetUserVersion();

    // Overwrites the values with the stored row, if there is one. A stored
    // size outside 320 x 240 .. 16384 x 16384 is ignored: width and height
    // keep what the caller put in them.
    void Load(unsigned& width, unsigned& height, bool& fullscreen, bool& border);

    // Stores the settings as the one row and commits at once. A failure
    // (throws SQLite3Exception naming the file) leaves the stored row as it
    // was and the store usable: the next save tries again.
    void Save(unsigned width, unsigned height, bool fullscreen, bool border);

private:
    void InitialiseSchema();
    void CreateSchema(int version);
    void PrepareStatements();

    SQLite3::TransactedDatabase m_database;
    std::shared_ptr<SQLite3::Statement> m_select;
    std::shared_ptr<SQLite3::Statement> m_insert;
};

} // namespace TorvUtil

/*
 * Checks the path of the running program and the lookup of the user's data folder. The folder
 * rules are rows of a table: for each row two scoped objects put XDG_DATA_HOME and HOME into the
 * wanted state, the query runs, and the destructors put the old values back. The environment
 * belongs to the whole process, so a value left behind would reach the next row and later tests.
 */
#include "engine/core/Platform.h"

#include <gtest/gtest.h>

#include <boost/filesystem/operations.hpp>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

// Sets or unsets an environment variable for one scope.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const std::optional<std::string>& value) : m_name(name)
    {
        // The old value is copied into a string before Set runs, because setenv and unsetenv may
        // invalidate the pointer that getenv returned. If the variable was not set, m_old stays
        // empty and the destructor unsets it again.
        if (const char* old = std::getenv(name))
            m_old = old;
        Set(value);
    }
    ~ScopedEnvironment() { Set(m_old); }

private:
    void Set(const std::optional<std::string>& value)
    {
        if (value)
            ::setenv(m_name, value->c_str(), 1);
        else
            ::unsetenv(m_name);
    }

    // Only the pointer is kept, so the name must outlive the object, as a string literal does.
    const char* m_name;
    std::optional<std::string> m_old;
};

TEST(Platform, ExecutablePathIsTheRunningTestProgram)
{
    const boost::filesystem::path path = TorvUtil::GetExecutablePath();
    EXPECT_TRUE(path.is_absolute());
    EXPECT_TRUE(boost::filesystem::is_regular_file(path));
    EXPECT_EQ(path.filename(), "test_engine_core");
}

struct DataFolderCase {
    const char* name;
    std::optional<std::string> xdgDataHome;
    std::optional<std::string> home;
    std::string expected; // empty: the query fails
};

TEST(Platform, UserDataFolderFollowsTheBaseDirectoryRules)
{
    const std::vector<DataFolderCase> cases = {
        {"data home set", "/tmp/data", "/home/player", "/tmp/data"},
        {"data home unset", std::nullopt, "/home/player", "/home/player/.local/share"},
        {"data home empty", "", "/home/player", "/home/player/.local/share"},
        {"data home relative", "data", "/home/player", "/home/player/.local/share"},
        {"data home without home", "/tmp/data", std::nullopt, "/tmp/data"},
        {"neither", std::nullopt, std::nullopt, ""},
        {"home empty", std::nullopt, "", ""},
        {"home relative", "", "player", ""},
    };
    for (const DataFolderCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedEnvironment data("XDG_DATA_HOME", c.xdgDataHome);
        ScopedEnvironment home("HOME", c.home);
        if (c.expected.empty()) {
            EXPECT_THROW(TorvUtil::GetAppDataPath(), std::runtime_error);
        } else {
            EXPECT_EQ(TorvUtil::GetAppDataPath().string(), c.expected);
        }
    }
}

} // namespace

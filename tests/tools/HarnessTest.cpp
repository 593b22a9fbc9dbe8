#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// The harness must never let a test touch the real user folder.
TEST(Harness, EachProcessHasItsOwnUserFolder)
{
    const char* home = std::getenv("HOME");
    const char* data = std::getenv("XDG_DATA_HOME");
    ASSERT_NE(home, nullptr);
    ASSERT_NE(data, nullptr);
    EXPECT_NE(std::string(home).find("nestwarden-test-"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_directory(data));
}

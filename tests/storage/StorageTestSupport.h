/*
 * Names the file after the suite and the test and puts it under HOME, so tests do not share one.
 * Fixtures that override SetUp or TearDown must call the base versions.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// A database file of its own for every test, removed afterwards.
class DatabaseFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_path = std::filesystem::path(std::getenv("HOME")) / (std::string(info->test_suite_name()) + "." + info->name() + ".db");
        std::filesystem::remove(m_path);
    }

    void TearDown() override
    {
        std::filesystem::remove(m_path);
        // SQLite's rollback journal can outlive an interrupted transaction.
        std::filesystem::remove(m_path.string() + "-journal");
    }

    std::string Path() const { return m_path.string(); }

private:
    std::filesystem::path m_path;
};

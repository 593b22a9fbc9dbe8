#pragma once

#include "tools/content/SourceFile.h"

#include <box2d/b2_math.h>
#include <toml++/toml.h>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Content {

// A table of a source file read field by field: every getter checks the
// value's type and refuses a wrong one at the value's line, and AllowOnly
// refuses keys the reader does not know, so that a misspelt key is never
// silently ignored. Numbers must be finite.
class SourceTable {
public:
    SourceTable(const SourceFile& file, const toml::table& table);

    const SourceFile& GetFile() const { return *m_file; }
    const toml::table& GetTable() const { return *m_table; }

    // Refuses the first key that is not one of `allowed`.
    void AllowOnly(const std::vector<std::string_view>& allowed) const;

    bool Has(std::string_view key) const { return m_table->contains(key); }
    const toml::node* Find(std::string_view key) const { return m_table->get(key); }

    // The line of the table itself, and of a key's value (the table's own
    // line when the key is absent).
    SourcePlace Place() const;
    SourcePlace PlaceOf(std::string_view key) const;
    [[noreturn]] void Fail(std::string_view key, const std::string& message) const;

    // Required values throw when absent.
    std::string String(std::string_view key) const;
    std::string String(std::string_view key, const std::string& fallback) const;
    // An integer or a float.
    double Number(std::string_view key) const;
    double Number(std::string_view key, double fallback) const;
    std::int64_t Integer(std::string_view key) const;
    std::int64_t Integer(std::string_view key, std::int64_t fallback) const;
    bool Bool(std::string_view key, bool fallback) const;
    // A pair of numbers [x, y].
    b2Vec2 Vec2(std::string_view key) const;
    b2Vec2 Vec2(std::string_view key, const b2Vec2& fallback) const;
    // An array of strings.
    std::vector<std::string> Strings(std::string_view key) const;
    // An array of [x, y] pairs.
    std::vector<b2Vec2> Points(std::string_view key) const;

    std::optional<SourceTable> Table(std::string_view key) const;
    // An array of tables; an absent key gives none.
    std::vector<SourceTable> Tables(std::string_view key) const;

private:
    const toml::node& Require(std::string_view key) const;

    const SourceFile* m_file;
    const toml::table* m_table;
};

// What a node holds, for messages: "the string \"260\"", "an array", ...
std::string WhatNodeIs(const toml::node& node);
// The number a node holds (integer or float), refused unless finite.
double NumberOf(const SourceFile& file, const toml::node& node, const std::string& what);
// [x, y] from a two-number array node; a wrong element is named.
b2Vec2 Vec2Of(const SourceFile& file, const toml::node& node, const std::string& what);

} // namespace Content

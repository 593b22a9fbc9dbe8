/*
 * Gives typed, checked access to the tables of a parsed TOML file. The getters find a node by key,
 * test its type and either return a plain value or throw a ContentError that carries the place of
 * the fault. Required getters go through Require, while those with a fallback use it only when the
 * key is absent, so a present value of the wrong type is still refused. Table and Tables hand out
 * further SourceTable views of the same file, which lets nested data be read in the same way.
 */
#include "tools/content/SourceTable.h"

#include <algorithm>
#include <cmath>

namespace Content {

namespace {

std::string Quoted(std::string_view key)
{
    return "\"" + std::string(key) + "\"";
}

} // namespace

std::string WhatNodeIs(const toml::node& node)
{
    switch (node.type()) {
    case toml::node_type::string:
        return "the string \"" + node.as_string()->get() + "\"";
    case toml::node_type::boolean:
        return node.as_boolean()->get() ? "true" : "false";
    case toml::node_type::array:
        return "an array";
    case toml::node_type::table:
        return "a table";
    case toml::node_type::integer:
    case toml::node_type::floating_point:
        return "a number";
    // The node types left for a parsed value are TOML's date, time and date-time.
    default:
        return "a date or time";
    }
}

// Shared by the table getters and by readers that hold a bare node; `what` opens each message, so
// it should name the value as the source's writer knows it.
double NumberOf(const SourceFile& file, const toml::node& node, const std::string& what)
{
    double value = 0.0;
    if (const auto* integer = node.as_integer()) {
        value = static_cast<double>(integer->get());
    } else if (const auto* floating = node.as_floating_point()) {
        value = floating->get();
    } else {
        file.Fail(node, what + " must be a number, not " + WhatNodeIs(node));
    }
    // TOML allows inf and nan as floats, so the type test alone does not keep them out.
    if (!std::isfinite(value)) {
        file.Fail(node, what + " must be a finite number");
    }
    return value;
}

b2Vec2 Vec2Of(const SourceFile& file, const toml::node& node, const std::string& what)
{
    const toml::array* array = node.as_array();
    // The size is checked before either element is fetched, so get(0) and get(1) below cannot be
    // null.
    if (array == nullptr || array->size() != 2) {
        file.Fail(node, what + " must be a pair of numbers [x, y]");
    }
    return b2Vec2(static_cast<float>(NumberOf(file, *array->get(0), "the x (first element) of " + what)),
                  static_cast<float>(NumberOf(file, *array->get(1), "the y (second element) of " + what)));
}

// Only the addresses are kept. The file and the table must outlive this object and its copies, so
// neither may be a temporary.
SourceTable::SourceTable(const SourceFile& file, const toml::table& table) : m_file(&file), m_table(&table)
{
}

void SourceTable::AllowOnly(const std::vector<std::string_view>& allowed) const
{
    for (const auto& [key, value] : *m_table) {
        if (std::find(allowed.begin(), allowed.end(), key.str()) == allowed.end()) {
            // Uses the line of the key, since it is the key that is wrong. The first unknown key
            // ends the check; later ones are not reported with it.
            throw ContentError({m_file->GetName(), static_cast<int>(key.source().begin.line)},
                               "unknown key " + Quoted(key.str()));
        }
    }
}

SourcePlace SourceTable::Place() const
{
    return m_file->PlaceOf(*m_table);
}

SourcePlace SourceTable::PlaceOf(std::string_view key) const
{
    const toml::node* node = Find(key);
    return node != nullptr ? m_file->PlaceOf(*node) : Place();
}

// May be called for an absent key as well: PlaceOf then falls back to the table's own place.
void SourceTable::Fail(std::string_view key, const std::string& message) const
{
    throw ContentError(PlaceOf(key), message);
}

const toml::node& SourceTable::Require(std::string_view key) const
{
    const toml::node* node = Find(key);
    if (node == nullptr) {
        // There is no value to point at, so the error is placed at the table that lacks the key.
        throw ContentError(Place(), "missing key " + Quoted(key));
    }
    return *node;
}

std::string SourceTable::String(std::string_view key) const
{
    const toml::node& node = Require(key);
    const auto* text = node.as_string();
    if (text == nullptr) {
        m_file->Fail(node, Quoted(key) + " must be a string");
    }
    return text->get();
}

std::string SourceTable::String(std::string_view key, const std::string& fallback) const
{
    // The test is for presence, not type: a number under this key still reaches the required
    // getter and is refused there. The other fallback overloads work the same way.
    return Has(key) ? String(key) : fallback;
}

double SourceTable::Number(std::string_view key) const
{
    return NumberOf(*m_file, Require(key), Quoted(key));
}

double SourceTable::Number(std::string_view key, double fallback) const
{
    return Has(key) ? Number(key) : fallback;
}

std::int64_t SourceTable::Integer(std::string_view key) const
{
    const toml::node& node = Require(key);
    // A float node is not converted, so 2.0 is refused where 2 is accepted.
    const auto* integer = node.as_integer();
    if (integer == nullptr) {
        m_file->Fail(node, Quoted(key) + " must be a whole number");
    }
    return integer->get();
}

std::int64_t SourceTable::Integer(std::string_view key, std::int64_t fallback) const
{
    return Has(key) ? Integer(key) : fallback;
}

bool SourceTable::Bool(std::string_view key, bool fallback) const
{
    const toml::node* node = Find(key);
    if (node == nullptr) {
        return fallback;
    }
    const auto* flag = node->as_boolean();
    if (flag == nullptr) {
        m_file->Fail(*node, Quoted(key) + " must be true or false");
    }
    return flag->get();
}

b2Vec2 SourceTable::Vec2(std::string_view key) const
{
    return Vec2Of(*m_file, Require(key), Quoted(key));
}

b2Vec2 SourceTable::Vec2(std::string_view key, const b2Vec2& fallback) const
{
    return Has(key) ? Vec2(key) : fallback;
}

// An absent key and an empty array both give an empty list, so a caller that must tell them apart
// has to ask Has first. Points, in contrast, requires its key.
std::vector<std::string> SourceTable::Strings(std::string_view key) const
{
    std::vector<std::string> strings;
    const toml::node* node = Find(key);
    if (node == nullptr) {
        return strings;
    }
    const toml::array* array = node->as_array();
    if (array == nullptr) {
        m_file->Fail(*node, Quoted(key) + " must be an array of strings");
    }
    for (const toml::node& element : *array) {
        const auto* text = element.as_string();
        if (text == nullptr) {
            // Placed at the element, which in an array over several lines can be far from the key.
            m_file->Fail(element, Quoted(key) + " must be an array of strings");
        }
        strings.push_back(text->get());
    }
    return strings;
}

std::vector<b2Vec2> SourceTable::Points(std::string_view key) const
{
    const toml::node& node = Require(key);
    const toml::array* array = node.as_array();
    if (array == nullptr) {
        m_file->Fail(node, Quoted(key) + " must be an array of [x, y] pairs");
    }
    std::vector<b2Vec2> points;
    for (const toml::node& element : *array) {
        // The label is built before the push, so size() + 1 counts from one: a bad x in the second
        // pair is reported as the x of point 2.
        points.push_back(Vec2Of(*m_file, element, "point " + std::to_string(points.size() + 1) + " of " + Quoted(key)));
    }
    return points;
}

// Absent gives nullopt and leaves the caller to decide whether that is an error; a key holding
// something else is refused here.
std::optional<SourceTable> SourceTable::Table(std::string_view key) const
{
    const toml::node* node = Find(key);
    if (node == nullptr) {
        return std::nullopt;
    }
    const toml::table* table = node->as_table();
    if (table == nullptr) {
        m_file->Fail(*node, Quoted(key) + " must be a table");
    }
    return SourceTable(*m_file, *table);
}

std::vector<SourceTable> SourceTable::Tables(std::string_view key) const
{
    std::vector<SourceTable> tables;
    const toml::node* node = Find(key);
    if (node == nullptr) {
        return tables;
    }
    const toml::array* array = node->as_array();
    if (array == nullptr) {
        m_file->Fail(*node, Quoted(key) + " must be an array of tables ([[" + std::string(key) + "]])");
    }
    // Tables keep their order in the source. An inline array such as [{...}, {...}] is read just
    // like repeated [[key]] headers, since both parse to an array of tables.
    for (const toml::node& element : *array) {
        const toml::table* table = element.as_table();
        if (table == nullptr) {
            m_file->Fail(element, Quoted(key) + " must be an array of tables ([[" + std::string(key) + "]])");
        }
        tables.emplace_back(*m_file, *table);
    }
    return tables;
}

} // namespace Content

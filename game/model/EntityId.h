#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>

namespace TorvUtil {
class BinaryReader;
}

namespace App {

// The 64-bit identifier of an entity. The value 0 is the null id, which names
// nothing: it never compares equal to any id, itself included.
class EntityId {
public:
    // The null id.
    EntityId();
    explicit EntityId(std::uint64_t value);
    // Reads the id as one 64-bit integer.
    explicit EntityId(TorvUtil::BinaryReader& reader);

    // Replaces the value with a 64-bit integer read from the reader.
    void Read(TorvUtil::BinaryReader& reader);

    bool IsNull() const;
    std::uint64_t GetValue() const;

    // Unsigned order; the null id sorts before every other id.
    bool operator<(const EntityId& other) const;
    // False whenever either side is null.
    bool operator==(const EntityId& other) const;

    // The same value on every platform: the 32-bit hash of the 64-bit value.
    std::uint32_t GetHash() const;

    // Writes the decimal value between single quotes.
    void Print(std::ostream& out) const;
    // The decimal value alone.
    std::string ToString() const;

private:
    std::uint32_t m_low;
    std::uint32_t m_high;
};

}  // namespace App

template <>
struct std::hash<App::EntityId> {
    std::size_t operator()(const App::EntityId& id) const { return id.GetHash(); }
};

/*
 * Stores a 64-bit id as two 32-bit halves and joins them again when the value is asked for or
 * printed. Ordering treats null as the plain number 0 while equality refuses it, so an ordered map
 * can find a null key that == would not match.
 */
#include "game/model/EntityId.h"

#include "engine/core/BinaryReader.h"

#include <ostream>

namespace App {

EntityId::EntityId() : m_low(0), m_high(0)
{
}

// The cast keeps the low 32 bits: 0x100000002 gives m_low 2 and m_high 1.
EntityId::EntityId(std::uint64_t value)
    : m_low(static_cast<std::uint32_t>(value)), m_high(static_cast<std::uint32_t>(value >> 32))
{
}

EntityId::EntityId(TorvUtil::BinaryReader& reader) : EntityId()
{
    Read(reader);
}

void EntityId::Read(TorvUtil::BinaryReader& reader)
{
    *this = EntityId(static_cast<std::uint64_t>(reader.ReadInt64()));
}

bool EntityId::IsNull() const
{
    return m_low == 0 && m_high == 0;
}

std::uint64_t EntityId::GetValue() const
{
    return (static_cast<std::uint64_t>(m_high) << 32) | m_low;
}

bool EntityId::operator<(const EntityId& other) const
{
    // The low halves count only when the high halves are equal.
    if (m_high != other.m_high)
        return m_high < other.m_high;
    return m_low < other.m_low;
}

bool EntityId::operator==(const EntityId& other) const
{
    if (IsNull() || other.IsNull())
        return false;
    return m_low == other.m_low && m_high == other.m_high;
}

std::uint32_t EntityId::GetHash() const
{
    // Boost's hash of a 64-bit value folded into a 32-bit size_t.
    return m_high ^ (m_low + (m_high << 6) + (m_high >> 2));
}

void EntityId::Print(std::ostream& out) const
{
    out << '\'' << ToString() << '\'';
}

std::string EntityId::ToString() const
{
    return std::to_string(GetValue());
}

}  // namespace App

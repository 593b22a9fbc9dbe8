/*
 * Stores entity parameters as text and converts them only when a getter asks. Read fills the map
 * from a record, and the numeric and colour getters share GetConverted, which turns a failed
 * conversion into the caller's default. GetEntityId builds on GetUInt64 in the same way.
 */
#include "game/model/ParameterSet.h"

#include "engine/core/BinaryReader.h"

#include <boost/lexical_cast.hpp>

namespace App {

void ParameterSet::Read(TorvUtil::BinaryReader& reader)
{
    const std::int32_t count = reader.ReadInt32();
    // A count of zero or less reads no entries.
    for (std::int32_t i = 0; i < count; ++i) {
        std::string name;
        Parameter parameter;
        reader.ReadString(name);
        parameter.type = reader.ReadInt32();
        reader.ReadString(parameter.value);
        m_parameters.insert_or_assign(std::move(name), std::move(parameter));
    }
}

std::string ParameterSet::GetString(const std::string& name, const std::string& defaultValue) const
{
    const auto found = m_parameters.find(name);
    return found == m_parameters.end() ? defaultValue : found->second.value;
}

// With a default of 5 and T as int, "12" gives 12, while "12px", "1.5" and an empty text give 5.
template <typename T>
T ParameterSet::GetConverted(const std::string& name, const T& defaultValue) const
{
    const auto found = m_parameters.find(name);
    if (found == m_parameters.end() || found->second.value.empty())
        return defaultValue;
    try {
        return boost::lexical_cast<T>(found->second.value);
    } catch (const boost::bad_lexical_cast&) {
        return defaultValue;
    }
}

float ParameterSet::GetFloat(const std::string& name, float defaultValue) const
{
    return GetConverted(name, defaultValue);
}

ParameterSet::Colour ParameterSet::GetColour(const std::string& name, const Colour& defaultValue) const
{
    return GetConverted(name, defaultValue);
}

int ParameterSet::GetInt(const std::string& name, int defaultValue) const
{
    return GetConverted(name, defaultValue);
}

std::uint64_t ParameterSet::GetUInt64(const std::string& name, std::uint64_t defaultValue) const
{
    return GetConverted(name, defaultValue);
}

// Falls back to 0, the value of the null id.
EntityId ParameterSet::GetEntityId(const std::string& name) const
{
    return EntityId(GetUInt64(name, 0));
}

const ParameterSet& ParameterSet::GetEmpty()
{
    // Built on the first call, so it can be used even during the start-up of other statics.
    static const ParameterSet empty;
    return empty;
}

}  // namespace App

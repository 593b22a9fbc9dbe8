#pragma once

#include "engine/core/Colour.h"
#include "game/model/EntityId.h"

#include <boost/functional/hash.hpp>

#include <cstdint>
#include <string>
#include <unordered_map>

namespace TorvUtil {
class BinaryReader;
}

namespace App {

// One named value of a parameter set. The type tag is kept as stored; the
// getter that reads the value decides what the text means.
struct Parameter {
    std::int32_t type = 0;
    std::string value;
};

// Named values of an entity, read by typed getters with a default. A typed
// getter gives its default for an absent, empty or unconvertible value; the
// text must convert as a whole, with nothing before or after it.
class ParameterSet {
public:
    using Colour = TorvUtil::Colour<unsigned char>;

    ParameterSet() = default;

    // Merges a parameter-set record into the set; a name already present has
    // its entry replaced. Entries read before a failure stay in the set.
    void Read(TorvUtil::BinaryReader& reader);

    // The stored text when the name is present, even when it is empty.
    std::string GetString(const std::string& name, const std::string& defaultValue) const;
    float GetFloat(const std::string& name, float defaultValue) const;
    Colour GetColour(const std::string& name, const Colour& defaultValue) const;
    // Also read for flags: a value other than 0 is true.
    int GetInt(const std::string& name, int defaultValue) const;
    std::uint64_t GetUInt64(const std::string& name, std::uint64_t defaultValue) const;
    // The null id when the value is absent, empty or not a number.
    EntityId GetEntityId(const std::string& name) const;

    // The one empty set of the process, reported by objects without data.
    static const ParameterSet& GetEmpty();

private:
    template <typename T>
    T GetConverted(const std::string& name, const T& defaultValue) const;

    std::unordered_map<std::string, Parameter, boost::hash<std::string>> m_parameters;
};

}  // namespace App

#pragma once

#include "tools/content/ContentError.h"

#include <cstdint>
#include <map>
#include <string>

namespace Content {

// Hands out the stable ids of qualified names (StableId) and refuses two
// names whose ids clash, which the game could not tell apart.
class IdRegistry {
public:
    // The id of the name; the same name may be asked for again.
    std::uint64_t Add(const std::string& qualifiedName, const SourcePlace& place);

private:
    std::map<std::uint64_t, std::string> m_names;
};

} // namespace Content

/*
 * Keeps the first name that took each id, so that a different name with the same id is refused at
 * its place.
 */
#include "tools/content/IdRegistry.h"

#include "tools/content/StableId.h"

namespace Content {

std::uint64_t IdRegistry::Add(const std::string& qualifiedName, const SourcePlace& place)
{
    const std::uint64_t id = StableId(qualifiedName);
    // emplace leaves an existing entry as it is, so entry->second is the earlier name.
    const auto [entry, added] = m_names.emplace(id, qualifiedName);
    if (!added && entry->second != qualifiedName) {
        throw ContentError(place, "the id of \"" + qualifiedName + "\" is the id of \"" + entry->second +
                                      "\"; rename one of them");
    }
    return id;
}

} // namespace Content

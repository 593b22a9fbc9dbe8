/*
 * Finds fonts by key without owning them; Font::Get asks Find first and calls Store only after a
 * miss.
 */
#include "engine/renderer/FontCache.h"

#include "engine/renderer/Font.h"

#include <tuple>

namespace TorvEngine {

bool FontKey::operator<(const FontKey& other) const
{
    const int byPath = path.compare(other.path);
    if (byPath != 0)
        return byPath < 0;
    return std::tie(pixelSize, characters) < std::tie(other.pixelSize, other.characters);
}

FontCache& FontCache::Instance()
{
    static FontCache cache;
    return cache;
}

std::shared_ptr<Font> FontCache::Find(const FontKey& key) const
{
    const auto found = m_entries.find(key);
    // An expired entry locks to null, so callers see it as a plain miss.
    return found == m_entries.end() ? nullptr : found->second.lock();
}

void FontCache::Store(const FontKey& key, const std::shared_ptr<Font>& font)
{
    m_entries[key] = font;
}

} // namespace TorvEngine

#pragma once

#include <boost/filesystem/path.hpp>

#include <cstddef>
#include <map>
#include <memory>
#include <string>

namespace TorvEngine {

class Font;

// What tells two fonts apart: the face's file, the pixel size and the
// characters asked for. Ordered by path (element by element), then size, then
// characters.
struct FontKey {
    boost::filesystem::path path;
    int pixelSize;
    std::string characters;

    bool operator<(const FontKey& other) const;
};

// The process's fonts by key, held by weak reference only: a font lives as
// long as some text holds it. Entries stay behind when their fonts go and are
// reused when the key is asked for again.
class FontCache {
public:
    // The one cache of the process.
    static FontCache& Instance();

    // The font stored under the key while some holder keeps it alive, else null.
    std::shared_ptr<Font> Find(const FontKey& key) const;
    // Stores (or replaces) the weak reference under the key.
    void Store(const FontKey& key, const std::shared_ptr<Font>& font);
    // Entries, live or expired.
    std::size_t GetEntryCount() const { return m_entries.size(); }

private:
    std::map<FontKey, std::weak_ptr<Font>> m_entries;
};

} // namespace TorvEngine

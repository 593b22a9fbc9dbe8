/*
 * Checks key colours in two passes and throws ContentError at the first thing wrong. The first
 * pass takes each given key colour through CheckOne, which looks at its own texture and then
 * searches the rest of the content for the same colour. The second starts from the animation sets
 * instead, and so finds textures that were given no key colour.
 */
#include "tools/content/KeyColours.h"

#include <cstdio>

namespace Content {

namespace {

std::string Hex(const Rgba& colour)
{
    // Room for "#", six hex digits and the terminating null.
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", colour[0], colour[1], colour[2]);
    return text;
}

void CheckOne(const ContentSet& content, const std::string& name, const KeyColour& key)
{
    const auto texture = content.textures.find(name);
    if (texture == content.textures.end()) {
        throw ContentError(key.place, "a key colour for texture \"" + name + "\", which content/textures/ lacks");
    }
    if (key.colour[3] != 255) {
        throw ContentError(key.place, "a key colour must be opaque");
    }
    if (texture->second.storage != TextureStorage::Raw) {
        throw ContentError(key.place, "texture \"" + name + "\" has a key colour, so it must be stored raw: "
                                                           "compression changes its colours");
    }
    // Must come after the lookup above, which proves that the iterator points at a texture.
    if (!texture->second.image.Contains(key.colour)) {
        throw ContentError(key.place, "texture \"" + name + "\" does not hold its key colour " + Hex(key.colour));
    }
    for (const auto& [otherName, other] : content.textures) {
        if (otherName != name && other.image.Contains(key.colour)) {
            throw ContentError(key.place, "the key colour " + Hex(key.colour) + " of texture \"" + name +
                                              "\" also appears in texture \"" + otherName + "\"");
        }
    }
    // Reached with a match only when the other texture does not hold the colour itself or does not
    // exist, since the loop above has already refused a colour found in two textures. The message
    // then names both entries that share it.
    for (const auto& [otherName, other] : content.keyColours) {
        if (otherName != name && other.colour == key.colour) {
            throw ContentError(key.place, "textures \"" + name + "\" and \"" + otherName +
                                              "\" have the same key colour");
        }
    }
}

} // namespace

void CheckKeyColours(const ContentSet& content)
{
    for (const auto& [name, key] : content.keyColours) {
        CheckOne(content, name, key);
    }
    // A set's texture may be absent from keyColours altogether, which the loop above cannot
    // notice.
    for (const auto& [setName, set] : content.animationSets) {
        for (const std::string& texture : set.textures) {
            if (content.textures.find(texture) == content.textures.end()) {
                throw ContentError(set.texturesPlace,
                                   "animation set \"" + setName + "\" holds texture \"" + texture +
                                       "\", which content/textures/ lacks");
            }
            if (content.keyColours.find(texture) == content.keyColours.end()) {
                throw ContentError(set.texturesPlace, "texture \"" + texture + "\" of animation set \"" + setName +
                                                          "\" has no key colour in key-colours.toml");
            }
        }
    }
}

} // namespace Content

#pragma once

#include "tools/content/ContentSet.h"

namespace Content {

// Refuses key colours that screenshots could not rely on: every texture of an
// animation set (what sprites, actlet matrices and particles draw) must have
// a key colour in key-colours.toml; a key colour must name a texture, be
// opaque, appear in that texture and in no other texture of the content, and
// belong to one texture only; and a texture with a key colour must be stored
// raw, since compression changes its colours.
void CheckKeyColours(const ContentSet& content);

} // namespace Content

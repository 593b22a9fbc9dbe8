#pragma once

#include "tools/content/SourceFile.h"

#include <box2d/b2_math.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Content {

// An animation set of content/anims/: the textures it holds (by name of
// content/textures/) and its animations, each a run of frames cut from one
// of them.
//   textures = ["bird"]
//   [[animation]]
//   name = "walk"
//   texture = "bird"         default: the set's first texture
//   cell = [16, 16]          texels of one frame (default: the whole texture)
//   frames = [0, 1, 2, 1]    frames by cell, left to right from the top row (default [0])
//   ticks = 1                ticks each frame shows, or durations = [...] one a frame
//   rate = 8                 ticks per second
struct AnimationSource {
    std::string name;
    SourcePlace place;
    std::string texture;
    bool wholeTexture = true;
    b2Vec2 cell{0.0f, 0.0f};
    std::vector<int> frames;
    std::vector<std::uint32_t> durations;
    std::int32_t rate = 8;
};

struct AnimationSetSource {
    std::string name;
    SourcePlace place;
    std::vector<std::string> textures;
    SourcePlace texturesPlace;
    std::vector<AnimationSource> animations;
};

AnimationSetSource ReadAnimationSetSource(const SourceFile& file, const std::string& name);

// The animation's qualified name, from which its id is made.
std::string AnimationQualifiedName(const std::string& setName, const std::string& animationName);

} // namespace Content

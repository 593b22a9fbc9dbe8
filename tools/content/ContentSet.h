#pragma once

#include "tools/content/AnimationSetSource.h"
#include "tools/content/LevelSource.h"
#include "tools/content/MusicRecipe.h"
#include "tools/content/ObjectSource.h"
#include "tools/content/PixelImage.h"
#include "tools/content/SoundRecipe.h"
#include "tools/content/TextureSource.h"

#include <boost/filesystem/path.hpp>

#include <map>
#include <string>
#include <vector>

namespace Content {

// A texture group of content/groups/: the textures of one file of
// "Media/Texture Groups/", which backdrops share by the group's name.
//   textures = ["sky", "hills"]
struct GroupSource {
    std::string name;
    SourcePlace place;
    std::vector<std::string> textures;
};

// The colour by which screenshots find a texture: one pure colour that the
// texture holds and no other texture does.
struct KeyColour {
    Rgba colour{};
    SourcePlace place;
};

// Every source of a content folder, read and checked file by file:
//   project.toml           startLevel = "<level>"
//   key-colours.toml       <texture> = "#rrggbb", one for every texture of an animation set
//   classes/*.toml  levels/*.toml  anims/*.toml  groups/*.toml
//   textures/*.toml  sounds/*.toml  music/*.toml
// Each file is named by its file name without ".toml"; names are letters,
// digits, '_' and '-'. Files are read in the order of their names.
struct ContentSet {
    SourceParameters project;
    SourcePlace projectPlace;
    std::map<std::string, TextureSource> textures;
    std::map<std::string, KeyColour> keyColours;
    std::map<std::string, AnimationSetSource> animationSets;
    std::map<std::string, GroupSource> groups;
    std::map<std::string, SoundRecipe> sounds;
    std::map<std::string, MusicRecipe> music;
    std::map<std::string, ClassSource> classes;
    std::map<std::string, LevelSource> levels;
};

// Reads the folder. Faults are reported with names relative to the folder's
// parent, e.g. "content/levels/meadow.toml:12".
ContentSet LoadContent(const boost::filesystem::path& folder);

} // namespace Content

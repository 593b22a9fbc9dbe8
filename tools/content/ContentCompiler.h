#pragma once

#include "tools/content/ContentSet.h"
#include "tools/datawriter/AnimationSetWriter.h"
#include "tools/datawriter/LevelFileWriter.h"
#include "tools/datawriter/ProjectFileWriter.h"

#include <map>
#include <string>
#include <vector>

namespace Content {

// Everything the Media folder receives, by file name within its folder.
struct CompiledMedia {
    DataWriter::ProjectFile project;
    std::map<std::string, DataWriter::LevelFile> levels;
    std::map<std::string, DataWriter::AnimationSetFile> animationSets;
    std::map<std::string, std::vector<DataWriter::TextureRecord>> textureGroups;
    std::map<std::string, std::vector<float>> samples;
    std::map<std::string, std::vector<float>> music;
};

// Checks the content as a whole (references, key colours, the rules of
// GameRules.h, clashing ids) and builds every record the game reads. Each
// level's record is written alike into the project file and its level file;
// every class default is written into each placed instance of the class;
// each class record also carries the class's name as its "name" parameter.
CompiledMedia Compile(const ContentSet& content);

} // namespace Content

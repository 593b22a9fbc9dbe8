#pragma once

#include "tools/content/LevelSource.h"
#include "tools/content/ObjectSource.h"

#include <box2d/b2_math.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Content {

// The whole data of one class, or of one placed instance with its class's
// data filled in: a placed instance's record is all the game reads of it, so
// every default of the class is written into it.
struct MergedObject {
    // "class:<name>" or "level:<level>/instance:<name>": its id's source, and
    // the stem of its behaviours' and particle definitions' names.
    std::string qualifiedName;
    // What to point at when the object as a whole is refused.
    SourcePlace place;
    std::string className;
    ComponentKind kind = ComponentKind::None;
    std::string animationSet;
    SourcePlace animationSetPlace;
    b2Vec2 size{0.0f, 0.0f};
    std::int32_t depth = 0;
    float angle = 0.0f;
    bool visible = true;
    bool disabled = false;
    SourceParameters parameters;
    std::vector<BehaviourSource> behaviours;
    std::vector<ParticleSource> particles;
};

MergedObject MergeClass(const ClassSource& source);

// The class's data with the instance's changes over it.
MergedObject MergeInstance(const ClassSource& classSource, const InstanceSource& instance,
                           const std::string& levelName);

// The qualified names of a level's entities.
std::string LevelQualifiedName(const std::string& level);
std::string LayerQualifiedName(const std::string& level, const std::string& layer);
std::string InstanceQualifiedName(const std::string& level, const std::string& instance);
std::string ClassQualifiedName(const std::string& className);

// A behaviour's parameter, or null.
const SourceParameter* FindBehaviourSetting(const BehaviourSource& behaviour, std::string_view name);

} // namespace Content

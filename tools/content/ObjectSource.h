#pragma once

#include "tools/content/SourceParameter.h"
#include "tools/content/SourceTable.h"

#include <box2d/b2_math.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Content {

// The display component an object gets, by its "kind" key.
enum class ComponentKind { None, Sprite, Text, Camera, Particles, Actlets };

// The kind id the game reads: 1 sprite, 3 text, 4 camera, 5 particle effect,
// 7 actlet matrix, 0 none.
std::uint64_t ComponentKindId(ComponentKind kind);

// One behaviour of a class: its type (the name the game registers it under),
// a name unique within the class (default: the type) and its parameters.
struct BehaviourSource {
    std::string name;
    std::string type;
    SourcePlace place;
    SourceParameters parameters;
};

// Parameters that a placed instance gives one behaviour of its class.
struct BehaviourOverride {
    std::string name;
    SourcePlace place;
    SourceParameters parameters;
};

// One "ParticleDefSettings" record of a particle effect.
struct ParticleSource {
    SourcePlace place;
    SourceParameters parameters;
};

// The data of a class, or what a placed instance changes of its class's
// data: every field is optional so that an instance gives only what differs.
// The keys, in a class file or an [[instance]] table:
//   kind = "sprite" | "text" | "camera" | "particles" | "actlets" | "none"
//   animationSet = "bird"          a set of content/anims/
//   size = [24, 24]                width and height in pixels
//   depth = 10   angle = 0 (degrees)   visible = true   disabled = false
//   [parameters]                   the components' parameters
// and in a class file only:
//   [[behaviour]]  type = "BirdBehaviour"  name = "..."  then its parameters
//   [[particles]]  a particle definition's parameters
struct ObjectSource {
    SourcePlace place;
    std::optional<ComponentKind> kind;
    std::optional<std::string> animationSet;
    SourcePlace animationSetPlace;
    std::optional<b2Vec2> size;
    std::optional<std::int32_t> depth;
    std::optional<float> angle;
    std::optional<bool> visible;
    std::optional<bool> disabled;
    SourceParameters parameters;
    std::vector<BehaviourSource> behaviours;
    std::vector<ParticleSource> particles;
    std::vector<BehaviourOverride> behaviourOverrides;
};

// Reads the object keys of the table into `object`.
void ReadObjectFields(const SourceTable& table, ObjectSource& object);

// A class of content/classes/, named by its file.
struct ClassSource {
    std::string name;
    ObjectSource object;
};

ClassSource ReadClassSource(const SourceFile& file, const std::string& name);

// The overrides of an [[instance]]'s "behaviours" table: one table of
// parameters under the name of each behaviour of the instance's class that
// it changes; a name the class lacks is refused.
std::vector<BehaviourOverride> ReadBehaviourOverrides(const SourceTable& instance,
                                                      const std::vector<BehaviourSource>& classBehaviours);

} // namespace Content

#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Content {

// What a parameter holds, which decides the text it is written as and what
// the content tool checks of it.
enum class ParameterKind {
    Float,       // a finite number, read with the float getter
    Integer,     // a whole number that fits 32 bits
    Flag,        // true or false, stored as 1 or 0 for the integer getter
    Colour,      // "#rrggbb", "#rrggbbaa" or [r, g, b, a], stored as "rgba(r,g,b,a)"
    Text,        // a string as it stands
    DrawnText,   // a string drawn in a font: every character must be in the font's set
    FloatList,   // an array of numbers, stored comma-separated without blanks
    Choice,      // one of a fixed set of words
    FontFace,    // the name of a font file the tool copies into "Media/Font"
    ClassRef,    // the name of a class, stored as its id
    LevelRef,    // the name of a level, stored as its id
    MusicRef,    // the name of a piece of music, stored as its id
    InstanceRef, // the name of an instance of the same level, stored as its id
    AnimationRef // the name of an animation of the instance's own animation set, stored as its id
};

struct ParameterSpec {
    std::string_view name;
    ParameterKind kind;
    // What the game does with it, for the key reference.
    std::string_view meaning;
    // The words a Choice takes.
    std::vector<std::string_view> choices = {};
};

// The kind of value, as the key reference shows it: "number", "one of Box,
// Circle, ...".
std::string KindText(const ParameterSpec& spec);

// Where a parameter set belongs; each place has its own names.
enum class ParameterScope {
    Project,
    Level,
    Object,            // a class's or a placed instance's own parameters (its components)
    ParticleDefinition // a "ParticleDefSettings" record of a particle effect
};

// The parameter of that name in the scope, or null when the game reads no
// parameter of that name there.
const ParameterSpec* FindParameter(ParameterScope scope, std::string_view name);

// Every parameter of the scope, and their names.
const std::vector<ParameterSpec>& ParametersOf(ParameterScope scope);
std::vector<std::string_view> ParameterNames(ParameterScope scope);

// A behaviour type that the game registers, with what it does and the
// parameters it reads.
struct BehaviourSchema {
    std::string_view type;
    std::string_view meaning;
    std::vector<ParameterSpec> parameters;
};

const std::vector<BehaviourSchema>& BehaviourSchemas();

// The parameter of that name of the behaviour type, or null; also null for a
// behaviour type that the game does not register.
const ParameterSpec* FindBehaviourParameter(std::string_view behaviourType, std::string_view name);

// Whether the game registers a behaviour under that type name.
bool IsBehaviourType(std::string_view behaviourType);

// The behaviour type names the game registers, for messages.
std::string BehaviourTypeList();

} // namespace Content

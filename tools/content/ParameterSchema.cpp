/*
 * Holds the tables of parameters that content sources may give, each with its name, kind and
 * description, and answers lookups in them. There is one list for each scope (project, level,
 * object, particle definition) and one for each behaviour type. The lists are built on first use
 * and live until the program ends, so the pointers and views handed out stay valid. Lookups return
 * null for an unknown name and leave the error message to the caller. KindText and
 * BehaviourTypeList turn the same tables into words, so a new entry shows up there too.
 */
#include "tools/content/ParameterSchema.h"

#include <algorithm>

namespace Content {

namespace {

using K = ParameterKind;

// The list is a static local, built at the first call and shared by later ones. A caller gets a
// reference to that one list, so pointers to its entries may be kept.
const std::vector<ParameterSpec>& ProjectParameters()
{
    static const std::vector<ParameterSpec> specs = {
        {"startLevel", K::LevelRef, "the level the game begins with, and that '1' goes back to (required)"}};
    return specs;
}

// "nextLevel" has the same kind as the project's "startLevel", but each is found only through its
// own scope: a lookup of "nextLevel" in the project scope gives null.
const std::vector<ParameterSpec>& LevelParameters()
{
    static const std::vector<ParameterSpec> specs = {
        {"music", K::MusicRef, "the music loop played in the level (kept playing when the next level has the same)"},
        {"prettyName", K::DrawnText, "the name the level-name sign shows"},
        {"nextLevel", K::LevelRef, "the level an \"endLevel\" transformer leads to"}};
    return specs;
}

// The parameters that the components read from their instance.
const std::vector<ParameterSpec>& ObjectParameters()
{
    // One flat list serves the components of every kind, so a lookup finds "fontSize" for a sprite
    // as well as for a text. The fourth member, the allowed words, is given only for the Choice
    // kind, and KindText prints it in the order written here. Defaults and "required" appear only
    // as words in the descriptions: changing them here changes no value, so they must be kept in
    // step with the code that reads the parameter.
    static const std::vector<ParameterSpec> specs = {
        // Physics component.
        {"physics", K::Choice,
         "the body's shape: a box or a circle, or \"Polygon\" for a body whose shape a block's outline gives "
         "(HayBehaviour); without it, or \"None\", no body",
         {"Box", "Circle", "Polygon", "None"}},
        {"physicsType", K::Choice, "how the body moves (required with a shape)", {"Dynamic", "Kinematic", "Static"}},
        {"physicsRotationFixed", K::Flag, "the body never turns (default false)"},
        {"physicsGravityScale", K::Float, "how strongly gravity pulls it (default 1)"},
        {"physicsAllowSleep", K::Flag, "the body may sleep at rest (default true)"},
        {"physicsBullet", K::Flag, "continuous collision against moving bodies, for fast ones (default false)"},
        {"physicsOffsetX", K::Float, "the shape's centre across the instance, 0 left to 1 right (default 0.5)"},
        {"physicsOffsetY", K::Float, "the shape's centre up the instance, 0 bottom to 1 top (default 0.5)"},
        {"physicsWidth", K::Float, "a box's width as a share of the instance's (default 1)"},
        {"physicsHeight", K::Float, "a box's height as a share of the instance's (default 1)"},
        {"physicsRadius", K::Float, "a circle's radius as a share of half the instance's height (default 1)"},
        {"physicsDensity", K::Float, "the fixture's density (default 2.5)"},
        {"physicsRestitution", K::Float, "bounciness, 0 none (default 0.5)"},
        {"physicsFriction", K::Float, "friction (default 0.2)"},
        {"physicsDetector", K::Flag, "a sensor: reports contacts but nothing collides with it (default false)"},
        // Sprite and actlet matrix.
        {"defaultAnimation", K::AnimationRef, "the animation shown from the start"},
        {"actletWidth", K::Float, "actlets: pixels across a cell"},
        {"actletHeight", K::Float, "actlets: pixels up a cell"},
        {"actletAngle", K::Float, "actlets: degrees each cell is turned (default 0)"},
        // Text.
        {"multiline", K::Flag, "text: a block word-wrapped to the instance's width instead of one line (default false)"},
        {"fontFace", K::FontFace, "text: the font (default VeraBd)"},
        {"fontSize", K::Integer, "text: the font size in pixels (default 9)"},
        {"anchorX", K::Float, "text: where it sits across the instance, 0 to 1 (default 0)"},
        {"anchorY", K::Float, "text: where it sits up the instance, 0 to 1 (default 0)"},
        {"text", K::DrawnText, "text: what it says"},
        {"colour", K::Colour, "text: its colour (default white)"},
        // Particle effect.
        {"emitting", K::Flag, "particles: streams from the start; false waits for a burst (default true)"},
        {"additive", K::Flag, "particles: drawn with additive blending (default false)"},
        {"maxParticles", K::Integer, "particles: the most alive at once (default 200)"},
        {"explosionSize", K::Integer, "particles: particles of one burst (default: maxParticles)"},
        {"particlesPerSecond", K::Float, "particles: the stream's rate (default 6)"},
    };
    return specs;
}

const std::vector<ParameterSpec>& ParticleParameters()
{
    // These names have their own scope, apart from the object's, because a [[particles]] table is
    // looked up here and the [parameters] table in the object list. "maxParticles" is therefore
    // unknown in a definition, and "lifetimeMean" unknown in an object. Names must be unique
    // within the list, since FindIn stops at the first match.
    static const std::vector<ParameterSpec> specs = {
        {"offsetX", K::Float, "where particles start across the instance, 0 to 1 (default 0.5)"},
        {"offsetY", K::Float, "where particles start up the instance, 0 to 1 (default 0.5)"},
        {"offsetMaxX", K::Float, "the largest start across (default: offsetX)"},
        {"offsetMaxY", K::Float, "the largest start up (default: offsetY)"},
        {"offsetMinX", K::Float, "the smallest start across (default: offsetX)"},
        {"offsetMinY", K::Float, "the smallest start up (default: offsetY)"},
        {"spawnPriority", K::Float, "this definition's share of new particles among the effect's (default 1)"},
        {"explosionMinSpawn", K::Integer, "the fewest particles of this definition in a burst (default 0)"},
        {"depthMax", K::Float, "the largest depth offset, -1 to 1 (default 0)"},
        {"depthMin", K::Float, "the smallest depth offset, -1 to 1 (default 0)"},
        {"velocityStddev", K::Float, "the spread of the start speed (default 0.1)"},
        {"velocityMean", K::Float, "the mean start speed, pixels per second (default 1)"},
        {"lifetimeStddev", K::Float, "the spread of the life (default 0.1)"},
        {"lifetimeMean", K::Float, "the mean life in seconds (default 1)"},
        {"thetaMax", K::Float, "the largest direction of travel, degrees (default 360)"},
        {"thetaMin", K::Float, "the smallest direction of travel, degrees (default 0)"},
        {"startAngleMax", K::Float, "the largest start angle, degrees (default 360)"},
        {"startAngleMin", K::Float, "the smallest start angle, degrees (default 0)"},
        {"angularVelocityMax", K::Float, "the fastest turn, degrees per second (default 360)"},
        {"angularVelocityMin", K::Float, "the slowest turn, degrees per second (default -360)"},
        {"animationStartMax", K::Float, "the latest start into the animation, 0 to 1 (default 1)"},
        {"animationStartMin", K::Float, "the earliest start into the animation, 0 to 1 (default 0)"},
        {"fadeinEnd", K::Float, "the share of its life by which a particle has faded in (default 0.5)"},
        {"fadeoutStart", K::Float, "the share of its life at which it starts to fade out (default 0.5)"},
        {"gravityX", K::Float, "acceleration across, pixels per second squared (default 0)"},
        {"gravityY", K::Float, "acceleration up, pixels per second squared (default 0)"},
        {"sizeX", K::Float, "a particle's width in pixels (default 16)"},
        {"sizeY", K::Float, "a particle's height in pixels (default 16)"},
        {"animationScale", K::Float, "the speed of its animation (default 1)"},
        {"alpha", K::Float, "its opacity (default 1)"},
        {"animation", K::AnimationRef, "the animation it shows"},
        {"startTime", K::Float, "seconds of its life before it starts to move (default 0)"},
        {"bounded", K::Flag, "a particle that leaves the instance's rectangle is gone (default false)"},
    };
    return specs;
}

// A behaviour's type, its description and its parameters stand together in one entry. Adding an
// entry is enough for IsBehaviourType to accept the type and for BehaviourTypeList to name it. The
// order matters only for that listing, as lookups go by type.
const std::vector<BehaviourSchema>& Behaviours()
{
    // Shared by the behaviours below, each of which puts a copy first in its own list. A new
    // schema has to include it as well, because FindBehaviourParameter searches only the
    // behaviour's own list and has no common one to fall back on.
    const ParameterSpec priority{"activate-priority", K::Integer,
                                 "when it activates among the level's behaviours, lower first (default 0)"};
    // A name may occur in several schemas with its own description and default: "maxMoveSpeed" is
    // walking speed for the bird and rolling speed for the egg. "physicsDensity" is both a
    // HayBehaviour parameter and an object parameter; the table it is written in, [[behaviour]] or
    // [parameters], decides which entry is found.
    static const std::vector<BehaviourSchema> schemas = {
        {"BirdBehaviour",
         "the walking, jumping player: arrows walk, up jumps",
         {priority,
          {"idleAnimation", K::AnimationRef, "shown while it stands"},
          {"walkAnimation", K::AnimationRef, "shown while it walks"},
          {"flyAnimation", K::AnimationRef, "shown in the air"},
          {"maxMoveSpeed", K::Float, "walking speed, pixels per second"},
          {"moveAcceleration", K::Float, "how fast it reaches that speed"},
          {"stopAcceleration", K::Float, "how fast it stops"},
          {"jumpPower", K::Float, "the push of a jump"},
          {"jumpSustainPower", K::Float, "the push while up is held in the air"},
          {"jumpSustainPowerDecayTime", K::Float, "seconds over which that push dies away"}}},
        {"EggBehaviour",
         "the rolling player: arrows roll it; a long fall onto anything but hay breaks it",
         {priority,
          {"maxMoveSpeed", K::Float, "rolling speed, pixels per second"},
          {"moveAcceleration", K::Float, "how fast it reaches that speed"},
          {"stopAcceleration", K::Float, "how fast it stops"},
          {"fatalFallHeight", K::Float, "pixels of fall that break it, above 0 (required)"},
          {"deathEffect", K::ClassRef, "the class whose particles burst where it broke"}}},
        {"HayBehaviour",
         "a block of hay or stone whose body is the outline given",
         {priority,
          {"fatal", K::Flag, "a fall onto it breaks the egg, as on stone (default false)"},
          {"x", K::FloatList, "the outline's points across the instance, 0 left to 1 right"},
          {"y", K::FloatList, "the outline's points up the instance, 0 bottom to 1 top"},
          {"physicsDensity", K::Float, "the block's density (default 2.5)"},
          {"physicsRestitution", K::Float, "its bounciness (default 0.5)"},
          {"physicsFriction", K::Float, "its friction (default 0.2)"}}},
        {"TransformPlayerBehaviour",
         "turns a player of one class that touches it into the level's instance of another",
         {priority,
          {"fromClass", K::ClassRef, "the class of player it transforms"},
          {"toClass", K::ClassRef, "the class the player becomes; the level must place one"},
          {"endLevel", K::Flag, "goes on to the level's \"nextLevel\" a second later (default false)"},
          {"effect", K::ClassRef, "the class whose particles burst at the transformation"},
          {"magic", K::InstanceRef, "a text of the level that fades in at the transformation"}}},
        {"BackgroundBehaviour",
         "a drifter: moves left across a band wider than the window and comes back round, bobbing",
         {priority,
          {"speed", K::Float, "pixels per second (default 20)"},
          {"bobTime", K::Float, "one bob up and down takes 4 pi squared (about 39.5) times this in seconds; not 0 "
                                  "(default 8)"},
          {"bobDist", K::Float, "pixels of the bob up and down (default 20)"}}},
        {"LevelNameBehaviour",
         "the level-name sign: shows the level's \"prettyName\"",
         {priority, {"background", K::InstanceRef, "the plate widened to fit the name"}}},
        {"CameraFollowBehaviour",
         "the level's camera: keeps the player in view, held inside the level",
         {priority}},
    };
    return schemas;
}

// Returns a pointer into the vector it is given, so that vector must outlive the result. The
// callers here pass the static lists; a temporary copy would leave the pointer dangling. The match
// is exact and case-sensitive, and a linear search is enough for lists this short.
const ParameterSpec* FindIn(const std::vector<ParameterSpec>& specs, std::string_view name)
{
    const auto found =
        std::find_if(specs.begin(), specs.end(), [name](const ParameterSpec& spec) { return spec.name == name; });
    return found != specs.end() ? &*found : nullptr;
}

const BehaviourSchema* FindBehaviour(std::string_view type)
{
    // The reference matters: plain auto would copy the list, and the returned pointer would refer
    // to a copy destroyed on return.
    const auto& schemas = Behaviours();
    const auto found = std::find_if(schemas.begin(), schemas.end(),
                                    [type](const BehaviourSchema& schema) { return schema.type == type; });
    return found != schemas.end() ? &*found : nullptr;
}

} // namespace

// The one place that ties a scope to its list; ParameterNames and FindParameter both go through
// it, so a new scope needs its case here and nothing in those two.
const std::vector<ParameterSpec>& ParametersOf(ParameterScope scope)
{
    switch (scope) {
    case ParameterScope::Project:
        return ProjectParameters();
    case ParameterScope::Level:
        return LevelParameters();
    case ParameterScope::Object:
        return ObjectParameters();
    case ParameterScope::ParticleDefinition:
        return ParticleParameters();
    }
    // Reached only by a value that is none of the enumerators, since each case above returns. A
    // new scope without a case would land here and get the project's parameters.
    return ProjectParameters();
}

// The vector is new on each call, but its views point at the names in the static lists, so they
// stay valid after the vector is gone. The order is that of the table.
std::vector<std::string_view> ParameterNames(ParameterScope scope)
{
    std::vector<std::string_view> names;
    for (const ParameterSpec& spec : ParametersOf(scope)) {
        names.push_back(spec.name);
    }
    return names;
}

// Null means the scope has no such name. ReadObjectFields and ReadParticles hand this lookup to
// ReadParameters, with the object scope and the particle definition scope.
const ParameterSpec* FindParameter(ParameterScope scope, std::string_view name)
{
    return FindIn(ParametersOf(scope), name);
}

// Gives other files the same list that the lookups here use, not a copy; the function that holds
// it is local to this file.
const std::vector<BehaviourSchema>& BehaviourSchemas()
{
    return Behaviours();
}

// Words for the kind of value a parameter takes. Only Choice looks at more than the kind, so two
// parameters of any other kind get the same text.
std::string KindText(const ParameterSpec& spec)
{
    switch (spec.kind) {
    case ParameterKind::Float:
        return "number";
    case ParameterKind::Integer:
        return "whole number";
    case ParameterKind::Flag:
        return "true or false";
    case ParameterKind::Colour:
        return "colour: \"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a]";
    case ParameterKind::Text:
        return "string";
    case ParameterKind::DrawnText:
        return "string of the font's characters";
    case ParameterKind::FloatList:
        return "array of numbers, or a string of numbers and commas";
    // The braces give the local string its own scope; without them the later case labels would
    // jump past its initialisation, which C++ does not allow.
    case ParameterKind::Choice: {
        std::string words;
        for (std::string_view choice : spec.choices) {
            // The separator is empty only while the list is, so no comma leads or trails. For
            // "physicsType" the result is: one of "Dynamic", "Kinematic", "Static".
            words += (words.empty() ? "" : ", ") + std::string("\"") + std::string(choice) + "\"";
        }
        return "one of " + words;
    }
    case ParameterKind::FontFace:
        return "font face name";
    case ParameterKind::ClassRef:
        return "class name";
    case ParameterKind::LevelRef:
        return "level name";
    case ParameterKind::MusicRef:
        return "music name";
    case ParameterKind::InstanceRef:
        return "instance name of the same level";
    case ParameterKind::AnimationRef:
        return "animation name of its own animation set";
    }
    // Only a value outside the enumerators gets here, and it gives an empty text. A new kind needs
    // its own case above.
    return {};
}

// Null has two causes: the type is unknown, or the type is known and lacks the parameter. "x" is
// found for HayBehaviour but not for BirdBehaviour. A caller that must tell the two apart checks
// IsBehaviourType first, as ReadBehaviour does.
const ParameterSpec* FindBehaviourParameter(std::string_view behaviourType, std::string_view name)
{
    const BehaviourSchema* schema = FindBehaviour(behaviourType);
    // The null test has to come first, as an unknown type has no parameter list to search.
    return schema != nullptr ? FindIn(schema->parameters, name) : nullptr;
}

// Uses the same search as FindBehaviourParameter, so a type accepted here is sure to have a schema
// there, even if "activate-priority" is its only parameter, as for CameraFollowBehaviour.
bool IsBehaviourType(std::string_view behaviourType)
{
    return FindBehaviour(behaviourType) != nullptr;
}

// Built from the table on each call for the error about an unknown type, so the message cannot
// fall behind the schemas. It begins "BirdBehaviour, EggBehaviour, HayBehaviour".
std::string BehaviourTypeList()
{
    std::string list;
    for (const BehaviourSchema& schema : Behaviours()) {
        list += (list.empty() ? "" : ", ") + std::string(schema.type);
    }
    return list;
}

} // namespace Content

#include "tools/content/ParameterSchema.h"

#include <algorithm>

namespace Content {

namespace {

using K = ParameterKind;

const std::vector<ParameterSpec>& ProjectParameters()
{
    static const std::vector<ParameterSpec> specs = {{"startLevel", K::LevelRef}};
    return specs;
}

const std::vector<ParameterSpec>& LevelParameters()
{
    static const std::vector<ParameterSpec> specs = {
        {"music", K::MusicRef}, {"prettyName", K::DrawnText}, {"nextLevel", K::LevelRef}};
    return specs;
}

// The parameters that the components read from their instance.
const std::vector<ParameterSpec>& ObjectParameters()
{
    static const std::vector<ParameterSpec> specs = {
        // Physics component.
        {"physics", K::Choice, {"Box", "Circle", "Polygon", "None"}},
        {"physicsType", K::Choice, {"Dynamic", "Kinematic", "Static"}},
        {"physicsRotationFixed", K::Flag},
        {"physicsGravityScale", K::Float},
        {"physicsAllowSleep", K::Flag},
        {"physicsBullet", K::Flag},
        {"physicsOffsetX", K::Float},
        {"physicsOffsetY", K::Float},
        {"physicsWidth", K::Float},
        {"physicsHeight", K::Float},
        {"physicsRadius", K::Float},
        {"physicsDensity", K::Float},
        {"physicsRestitution", K::Float},
        {"physicsFriction", K::Float},
        {"physicsDetector", K::Flag},
        // Sprite and actlet matrix.
        {"defaultAnimation", K::AnimationRef},
        {"actletWidth", K::Float},
        {"actletHeight", K::Float},
        {"actletAngle", K::Float},
        // Text.
        {"multiline", K::Flag},
        {"fontFace", K::FontFace},
        {"fontSize", K::Integer},
        {"anchorX", K::Float},
        {"anchorY", K::Float},
        {"text", K::DrawnText},
        {"colour", K::Colour},
        // Particle effect.
        {"emitting", K::Flag},
        {"additive", K::Flag},
        {"maxParticles", K::Integer},
        {"explosionSize", K::Integer},
        {"particlesPerSecond", K::Float},
    };
    return specs;
}

const std::vector<ParameterSpec>& ParticleParameters()
{
    static const std::vector<ParameterSpec> specs = {
        {"offsetX", K::Float},           {"offsetY", K::Float},          {"offsetMaxX", K::Float},
        {"offsetMaxY", K::Float},        {"offsetMinX", K::Float},       {"offsetMinY", K::Float},
        {"spawnPriority", K::Float},     {"explosionMinSpawn", K::Integer}, {"depthMax", K::Float},
        {"depthMin", K::Float},          {"velocityStddev", K::Float},   {"velocityMean", K::Float},
        {"lifetimeStddev", K::Float},    {"lifetimeMean", K::Float},     {"thetaMax", K::Float},
        {"thetaMin", K::Float},          {"startAngleMax", K::Float},    {"startAngleMin", K::Float},
        {"angularVelocityMax", K::Float}, {"angularVelocityMin", K::Float}, {"animationStartMax", K::Float},
        {"animationStartMin", K::Float}, {"fadeinEnd", K::Float},        {"fadeoutStart", K::Float},
        {"gravityX", K::Float},          {"gravityY", K::Float},         {"sizeX", K::Float},
        {"sizeY", K::Float},             {"animationScale", K::Float},   {"alpha", K::Float},
        {"animation", K::AnimationRef},  {"startTime", K::Float},        {"bounded", K::Flag},
    };
    return specs;
}

struct BehaviourSchema {
    std::string_view type;
    std::vector<ParameterSpec> parameters;
};

const std::vector<BehaviourSchema>& Behaviours()
{
    static const std::vector<BehaviourSchema> schemas = {
        {"BirdBehaviour",
         {{"activate-priority", K::Integer},
          {"idleAnimation", K::AnimationRef},
          {"walkAnimation", K::AnimationRef},
          {"flyAnimation", K::AnimationRef},
          {"maxMoveSpeed", K::Float},
          {"moveAcceleration", K::Float},
          {"stopAcceleration", K::Float},
          {"jumpPower", K::Float},
          {"jumpSustainPower", K::Float},
          {"jumpSustainPowerDecayTime", K::Float}}},
        {"EggBehaviour",
         {{"activate-priority", K::Integer},
          {"maxMoveSpeed", K::Float},
          {"moveAcceleration", K::Float},
          {"stopAcceleration", K::Float},
          {"fatalFallHeight", K::Float},
          {"deathEffect", K::ClassRef}}},
        {"HayBehaviour",
         {{"activate-priority", K::Integer},
          {"fatal", K::Flag},
          {"x", K::FloatList},
          {"y", K::FloatList},
          {"physicsDensity", K::Float},
          {"physicsRestitution", K::Float},
          {"physicsFriction", K::Float}}},
        {"TransformPlayerBehaviour",
         {{"activate-priority", K::Integer},
          {"fromClass", K::ClassRef},
          {"toClass", K::ClassRef},
          {"endLevel", K::Flag},
          {"effect", K::ClassRef},
          {"magic", K::InstanceRef}}},
        {"BackgroundBehaviour",
         {{"activate-priority", K::Integer}, {"speed", K::Float}, {"bobTime", K::Float}, {"bobDist", K::Float}}},
        {"LevelNameBehaviour", {{"activate-priority", K::Integer}, {"background", K::InstanceRef}}},
        {"CameraFollowBehaviour", {{"activate-priority", K::Integer}}},
    };
    return schemas;
}

const ParameterSpec* FindIn(const std::vector<ParameterSpec>& specs, std::string_view name)
{
    const auto found =
        std::find_if(specs.begin(), specs.end(), [name](const ParameterSpec& spec) { return spec.name == name; });
    return found != specs.end() ? &*found : nullptr;
}

const BehaviourSchema* FindBehaviour(std::string_view type)
{
    const auto& schemas = Behaviours();
    const auto found = std::find_if(schemas.begin(), schemas.end(),
                                    [type](const BehaviourSchema& schema) { return schema.type == type; });
    return found != schemas.end() ? &*found : nullptr;
}

} // namespace

const ParameterSpec* FindParameter(ParameterScope scope, std::string_view name)
{
    switch (scope) {
    case ParameterScope::Project:
        return FindIn(ProjectParameters(), name);
    case ParameterScope::Level:
        return FindIn(LevelParameters(), name);
    case ParameterScope::Object:
        return FindIn(ObjectParameters(), name);
    case ParameterScope::ParticleDefinition:
        return FindIn(ParticleParameters(), name);
    }
    return nullptr;
}

const ParameterSpec* FindBehaviourParameter(std::string_view behaviourType, std::string_view name)
{
    const BehaviourSchema* schema = FindBehaviour(behaviourType);
    return schema != nullptr ? FindIn(schema->parameters, name) : nullptr;
}

bool IsBehaviourType(std::string_view behaviourType)
{
    return FindBehaviour(behaviourType) != nullptr;
}

std::string BehaviourTypeList()
{
    std::string list;
    for (const BehaviourSchema& schema : Behaviours()) {
        list += (list.empty() ? "" : ", ") + std::string(schema.type);
    }
    return list;
}

} // namespace Content

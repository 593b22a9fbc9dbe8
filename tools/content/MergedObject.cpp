/*
 * Builds the full data of a class or placed instance by laying sources over defaults. Apply is the
 * shared step: MergeClass runs it once over a fresh MergedObject, and MergeInstance runs it again
 * over that result with the instance's fields. The functions for qualified names give each kind of
 * entity its own prefix, so a class and a level of the same name stay distinct.
 */
#include "tools/content/MergedObject.h"

#include <algorithm>

namespace Content {

namespace {

// Overwrites only what the source sets; an unset optional keeps the value from before. If a class
// gives depth 3 and an instance gives only an angle, the instance keeps depth 3.
void Apply(const ObjectSource& source, MergedObject& object)
{
    if (source.kind) {
        object.kind = *source.kind;
    }
    if (source.animationSet) {
        object.animationSet = *source.animationSet;
        // The place moves with the value, so an error about the set points at whichever source
        // named it last.
        object.animationSetPlace = source.animationSetPlace;
    }
    object.size = source.size.value_or(object.size);
    object.depth = source.depth.value_or(object.depth);
    object.angle = source.angle.value_or(object.angle);
    object.visible = source.visible.value_or(object.visible);
    object.disabled = source.disabled.value_or(object.disabled);
    object.parameters = Merged(object.parameters, source.parameters);
}

} // namespace

MergedObject MergeClass(const ClassSource& source)
{
    MergedObject object;
    object.qualifiedName = ClassQualifiedName(source.name);
    object.place = source.object.place;
    object.className = source.name;
    Apply(source.object, object);
    // Behaviours and particles are copied here and not in Apply, so an instance cannot replace the
    // class's lists.
    object.behaviours = source.object.behaviours;
    object.particles = source.object.particles;
    return object;
}

MergedObject MergeInstance(const ClassSource& classSource, const InstanceSource& instance,
                           const std::string& levelName)
{
    MergedObject object = MergeClass(classSource);
    // MergeClass has filled in the class's name and place, which must give way to the instance's
    // own.
    object.qualifiedName = InstanceQualifiedName(levelName, instance.name);
    object.place = instance.place;
    Apply(instance.object, object);
    for (const BehaviourOverride& override : instance.object.behaviourOverrides) {
        // Each override must name a behaviour of the class, because the result is used without a
        // test for end(). ReadInstances passes the class's behaviours when it reads the overrides.
        const auto behaviour = std::find_if(object.behaviours.begin(), object.behaviours.end(),
                                            [&](const BehaviourSource& b) { return b.name == override.name; });
        behaviour->parameters = Merged(behaviour->parameters, override.parameters);
    }
    return object;
}

std::string LevelQualifiedName(const std::string& level)
{
    return "level:" + level;
}

std::string LayerQualifiedName(const std::string& level, const std::string& layer)
{
    return LevelQualifiedName(level) + "/layer:" + layer;
}

// Instance "bird" of level "cave" becomes "level:cave/instance:bird", so the same instance name
// can be used in several levels.
std::string InstanceQualifiedName(const std::string& level, const std::string& instance)
{
    return LevelQualifiedName(level) + "/instance:" + instance;
}

std::string ClassQualifiedName(const std::string& className)
{
    return "class:" + className;
}

const SourceParameter* FindBehaviourSetting(const BehaviourSource& behaviour, std::string_view name)
{
    return FindSourceParameter(behaviour.parameters, name);
}

} // namespace Content

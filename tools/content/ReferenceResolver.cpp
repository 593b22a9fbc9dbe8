/*
 * Turns source parameters into the name and text pairs the data writer stores, checking references
 * on the way. Resolve hands each parameter to ResolveOne, which looks a named thing up in the
 * content set or the current level and returns its id as text. A reference that finds no target
 * throws a ContentError at the parameter's place, or at the animation set's place when the set
 * itself is absent. Kinds that are not references keep their text.
 */
#include "tools/content/ReferenceResolver.h"

#include "tools/content/FontFiles.h"
#include "tools/content/StableId.h"

#include <algorithm>

namespace Content {

namespace {

std::string Quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

// Parameters are stored as text, so the number is written in decimal.
std::string IdText(const std::string& qualifiedName)
{
    return std::to_string(StableId(qualifiedName));
}

} // namespace

// A null level means that the parameters belong to no level, and then an InstanceRef is refused.
ReferenceResolver::ReferenceResolver(const ContentSet& content, const LevelSource* level)
    : m_content(content), m_level(level)
{
}

DataWriter::Parameters ReferenceResolver::Resolve(const SourceParameters& parameters,
                                                  const MergedObject* object) const
{
    DataWriter::Parameters resolved;
    for (const SourceParameter& parameter : parameters) {
        resolved.push_back({parameter.name, ResolveOne(parameter, object)});
    }
    return resolved;
}

// The lookup has to come first: the id is computed from the name alone and would not show that the
// class is absent.
std::uint64_t ReferenceResolver::ClassId(const std::string& name, const SourcePlace& place) const
{
    if (m_content.classes.find(name) == m_content.classes.end()) {
        throw ContentError(place, "names class " + Quoted(name) + ", which content/classes/ lacks");
    }
    return StableId(ClassQualifiedName(name));
}

std::string ReferenceResolver::ResolveOne(const SourceParameter& parameter, const MergedObject* object) const
{
    const std::string what = "parameter " + Quoted(parameter.name) + " ";
    switch (parameter.kind) {
    case ParameterKind::ClassRef:
        return std::to_string(ClassId(parameter.text, parameter.place));
    case ParameterKind::LevelRef:
        if (m_content.levels.find(parameter.text) == m_content.levels.end()) {
            throw ContentError(parameter.place, what + "names level " + Quoted(parameter.text) +
                                                    ", which content/levels/ lacks");
        }
        return IdText(LevelQualifiedName(parameter.text));
    case ParameterKind::MusicRef:
        if (m_content.music.find(parameter.text) == m_content.music.end()) {
            throw ContentError(parameter.place, what + "names music " + Quoted(parameter.text) +
                                                    ", which content/music/ lacks");
        }
        // The prefix keeps a piece of music apart from other content of the same name: "theme"
        // becomes "music:theme" before the id is taken.
        return IdText("music:" + parameter.text);
    case ParameterKind::InstanceRef: {
        if (m_level == nullptr) {
            throw ContentError(parameter.place, what + "names an instance, which only a placed instance can do");
        }
        const auto& instances = m_level->instances;
        // Searches only the instances of the current level, so a name placed in another level does
        // not count.
        const bool found = std::any_of(instances.begin(), instances.end(),
                                       [&](const InstanceSource& i) { return i.name == parameter.text; });
        if (!found) {
            throw ContentError(parameter.place, what + "names instance " + Quoted(parameter.text) +
                                                    ", which level " + Quoted(m_level->name) + " does not place");
        }
        // The level's name goes in with the instance's, because an instance name has meaning only
        // within its level.
        return IdText(InstanceQualifiedName(m_level->name, parameter.text));
    }
    case ParameterKind::AnimationRef:
        return AnimationId(parameter, object);
    case ParameterKind::FontFace:
        if (!IsFontFace(parameter.text)) {
            std::string faces;
            for (const std::string& face : FontFaces()) {
                faces += (faces.empty() ? "" : ", ") + face;
            }
            throw ContentError(parameter.place, what + "names font " + Quoted(parameter.text) +
                                                    "; the fonts in Media/Font are " + faces);
        }
        return parameter.text;
    // The remaining kinds need no lookup and pass through unchanged. A new kind of reference must
    // get its own case above, or its name would be stored in place of an id.
    default:
        return parameter.text;
    }
}

std::string ReferenceResolver::AnimationId(const SourceParameter& parameter, const MergedObject* object) const
{
    const std::string what = "parameter " + Quoted(parameter.name) + " ";
    // An animation name means something only within a set, so the object and its set are needed
    // before any lookup.
    if (object == nullptr || object->animationSet.empty()) {
        throw ContentError(parameter.place, what + "names animation " + Quoted(parameter.text) +
                                                ", but the object has no \"animationSet\"");
    }
    const auto set = m_content.animationSets.find(object->animationSet);
    if (set == m_content.animationSets.end()) {
        // Reported where the set was named, since that key is wrong and not the parameter. This
        // check runs only when a parameter refers to an animation.
        throw ContentError(object->animationSetPlace, "names animation set " + Quoted(object->animationSet) +
                                                          ", which content/anims/ lacks");
    }
    const auto& animations = set->second.animations;
    const bool found = std::any_of(animations.begin(), animations.end(),
                                   [&](const AnimationSource& a) { return a.name == parameter.text; });
    if (!found) {
        throw ContentError(parameter.place, what + "names animation " + Quoted(parameter.text) +
                                                ", which animation set " + Quoted(object->animationSet) + " lacks");
    }
    // Built from both names, so "walk" in the set "bird" and "walk" in another set are separate
    // references.
    return IdText(AnimationQualifiedName(object->animationSet, parameter.text));
}

} // namespace Content

#pragma once

#include "tools/content/ContentSet.h"
#include "tools/content/MergedObject.h"
#include "tools/datawriter/ParameterSetWriter.h"

#include <cstdint>
#include <string>

namespace Content {

// Turns the parameters of a source into the text the game reads: each
// reference becomes the decimal id of the entity it names, which must exist
// (a class, a level, a piece of music; an instance of the same level; an
// animation of the object's own animation set), and a font face must be one
// the tool copies. A dangling reference is refused at its line.
class ReferenceResolver {
public:
    // `level` is the level whose instances can be named; null where none can
    // (the project file's records).
    ReferenceResolver(const ContentSet& content, const LevelSource* level);

    // `object` is the object whose animation set animation references name;
    // null for the project's and a level's own parameters.
    DataWriter::Parameters Resolve(const SourceParameters& parameters, const MergedObject* object) const;

    // The id of the named class, which must exist.
    std::uint64_t ClassId(const std::string& name, const SourcePlace& place) const;

private:
    std::string ResolveOne(const SourceParameter& parameter, const MergedObject* object) const;
    std::string AnimationId(const SourceParameter& parameter, const MergedObject* object) const;

    const ContentSet& m_content;
    const LevelSource* m_level;
};

} // namespace Content

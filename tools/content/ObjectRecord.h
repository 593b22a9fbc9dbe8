#pragma once

#include "tools/content/IdRegistry.h"
#include "tools/content/MergedObject.h"
#include "tools/content/ReferenceResolver.h"
#include "tools/datawriter/SharedObjectDataWriter.h"

#include <box2d/b2_math.h>

namespace Content {

// The shared object record of a merged class or instance, centred on
// `centre`, with its behaviour records and then its particle definitions
// ("ParticleDefSettings" records); every parameter resolved, every id
// registered. `classId` is the class the record belongs to.
DataWriter::SharedObjectRecord MakeObjectRecord(const MergedObject& object, std::uint64_t classId,
                                                const b2Vec2& centre, const ReferenceResolver& resolver,
                                                IdRegistry& ids);

} // namespace Content

/*
 * Turns a merged object into the record that the data writer takes. MakeObjectRecord copies the
 * plain fields, works out the rectangle from centre and size, and runs each parameter set through
 * the resolver with the object itself as context. Each id is registered under a text built from
 * the object's qualified name, so these texts must differ within one object.
 */
#include "tools/content/ObjectRecord.h"

namespace Content {

DataWriter::SharedObjectRecord MakeObjectRecord(const MergedObject& object, std::uint64_t classId,
                                                const b2Vec2& centre, const ReferenceResolver& resolver,
                                                IdRegistry& ids)
{
    DataWriter::SharedObjectRecord record;
    record.id = ids.Add(object.qualifiedName, object.place);
    record.parameters = resolver.Resolve(object.parameters, &object);
    record.classId = classId;
    record.componentKind = ComponentKindId(object.kind);
    // An empty name stays empty, so that an object without a set does not ask for a file called
    // just ".panim".
    record.animationSet = object.animationSet.empty() ? std::string() : object.animationSet + ".panim";
    record.disabled = object.disabled ? 1 : 0;
    record.visible = object.visible ? 1 : 0;
    record.depth = object.depth;
    // A size of (24, 24) centred on (100, 50) gives the corners (88, 38) and (112, 62).
    const b2Vec2 half = 0.5f * object.size;
    record.rectangle = {centre - half, centre + half};
    record.angleDegrees = object.angle;
    for (const BehaviourSource& behaviour : object.behaviours) {
        DataWriter::SharedBehaviourRecord entry;
        entry.id = ids.Add(object.qualifiedName + "/behaviour:" + behaviour.name, behaviour.place);
        entry.parameters = resolver.Resolve(behaviour.parameters, &object);
        entry.typeName = behaviour.type;
        record.behaviours.push_back(std::move(entry));
    }
    for (std::size_t i = 0; i < object.particles.size(); ++i) {
        DataWriter::SharedBehaviourRecord entry;
        // Particle definitions have no name, so their position in the list stands in for one:
        // reordering them changes the id text of each one moved.
        entry.id = ids.Add(object.qualifiedName + "/particles:" + std::to_string(i), object.particles[i].place);
        entry.parameters = resolver.Resolve(object.particles[i].parameters, &object);
        entry.typeName = "ParticleDefSettings";
        record.behaviours.push_back(std::move(entry));
    }
    return record;
}

} // namespace Content

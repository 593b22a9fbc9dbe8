/*
 * Reads class files, and the object keys that placed instances share with them, into structures
 * whose optional fields record which keys were given. ReadClassSource handles a whole class: it
 * checks the keys, reads the common fields, then the behaviours and particle definitions. An
 * instance's changes to behaviours come through ReadBehaviourOverrides, which needs the class's
 * behaviours already read, because their names and types decide what is accepted. Parameter names
 * are looked up in the schema tables, by scope or by behaviour type.
 */
#include "tools/content/ObjectSource.h"
#include "tools/content/SourceKeys.h"

#include <algorithm>
#include <limits>

namespace Content {

namespace {

// The match is exact and case-sensitive. No return follows the final Fail, so that call must
// throw.
ComponentKind ReadKind(const SourceTable& table)
{
    const std::string kind = table.String("kind");
    if (kind == "sprite") {
        return ComponentKind::Sprite;
    }
    if (kind == "text") {
        return ComponentKind::Text;
    }
    if (kind == "camera") {
        return ComponentKind::Camera;
    }
    if (kind == "particles") {
        return ComponentKind::Particles;
    }
    if (kind == "actlets") {
        return ComponentKind::Actlets;
    }
    if (kind == "none") {
        return ComponentKind::None;
    }
    table.Fail("kind", "\"kind\" must be \"sprite\", \"text\", \"camera\", \"particles\", \"actlets\" or \"none\"");
}

// A missing table means no parameters, not an error. Names are looked up in the object scope
// whatever the object's kind is.
SourceParameters ObjectParameters(const SourceTable& table)
{
    const std::optional<SourceTable> parameters = table.Table("parameters");
    if (!parameters) {
        return {};
    }
    return ReadParameters(*parameters, [](std::string_view name) {
        return FindParameter(ParameterScope::Object, name);
    });
}

BehaviourSource ReadBehaviour(const SourceTable& table)
{
    BehaviourSource behaviour;
    behaviour.type = table.String("type");
    behaviour.place = table.PlaceOf("type");
    // The type must be checked before the parameters are read, because it selects the schema they
    // are looked up in.
    if (!IsBehaviourType(behaviour.type)) {
        table.Fail("type", "unknown behaviour type \"" + behaviour.type + "\"; the game has " + BehaviourTypeList());
    }
    // Without a name the type serves, so two unnamed HayBehaviour entries clash and ReadBehaviours
    // refuses the second.
    behaviour.name = table.String("name", behaviour.type);
    const std::string type = behaviour.type;
    // The parameters sit in the same table as "type" and "name", so the behaviour table's own keys
    // are passed along beside the lookup.
    behaviour.parameters = ReadParameters(
        table, [&type](std::string_view name) { return FindBehaviourParameter(type, name); },
        KeyNames(SourceTableKind::Behaviour));
    return behaviour;
}

std::vector<BehaviourSource> ReadBehaviours(const SourceTable& table)
{
    std::vector<BehaviourSource> behaviours;
    for (const SourceTable& entry : table.Tables("behaviour")) {
        behaviours.push_back(ReadBehaviour(entry));
        // Compares the newest entry with those before it; with one entry the loop does not run.
        // Names must be unique because ReadBehaviourOverrides takes the first behaviour with a
        // matching name.
        for (std::size_t i = 0; i + 1 < behaviours.size(); ++i) {
            if (behaviours[i].name == behaviours.back().name) {
                throw ContentError(behaviours.back().place, "a second behaviour named \"" + behaviours.back().name +
                                                                "\"; give one of them another \"name\"");
            }
        }
    }
    return behaviours;
}

// Definitions have no name and are told apart only by their order in the file, which is kept.
std::vector<ParticleSource> ReadParticles(const SourceTable& table)
{
    std::vector<ParticleSource> particles;
    for (const SourceTable& entry : table.Tables("particles")) {
        particles.push_back({entry.Place(), ReadParameters(entry, [](std::string_view name) {
                                 return FindParameter(ParameterScope::ParticleDefinition, name);
                             })});
    }
    return particles;
}

} // namespace

// The ids are not the enum's own values: Text is the third enumerator, with value 2, but its id is
// 3. Casting the enum instead would give wrong kinds.
std::uint64_t ComponentKindId(ComponentKind kind)
{
    switch (kind) {
    case ComponentKind::Sprite:
        return 1;
    case ComponentKind::Text:
        return 3;
    case ComponentKind::Camera:
        return 4;
    case ComponentKind::Particles:
        return 5;
    case ComponentKind::Actlets:
        return 7;
    case ComponentKind::None:
        return 0;
    }
    return 0;
}

// An absent key leaves its field empty, which is how an instance shows that it changes nothing
// there; filling in defaults here would lose that. Unknown keys are not checked here, so the
// caller must do it, as ReadClassSource does.
void ReadObjectFields(const SourceTable& table, ObjectSource& object)
{
    object.place = table.Place();
    if (table.Has("kind")) {
        object.kind = ReadKind(table);
    }
    if (table.Has("animationSet")) {
        object.animationSet = table.String("animationSet");
        object.animationSetPlace = table.PlaceOf("animationSet");
    }
    if (table.Has("size")) {
        object.size = table.Vec2("size");
        // The negated tests refuse NaN as well as negative sizes; 0 is allowed.
        if (!(object.size->x >= 0.0f) || !(object.size->y >= 0.0f)) {
            table.Fail("size", "\"size\" must not be negative");
        }
    }
    if (table.Has("depth")) {
        const std::int64_t depth = table.Integer("depth");
        // Checked while still 64 bits wide, since narrowing first would turn 3000000000 into
        // another number that passes.
        if (depth < std::numeric_limits<std::int32_t>::min() || depth > std::numeric_limits<std::int32_t>::max()) {
            table.Fail("depth", "\"depth\" does not fit in 32 bits");
        }
        object.depth = static_cast<std::int32_t>(depth);
    }
    if (table.Has("angle")) {
        object.angle = static_cast<float>(table.Number("angle"));
    }
    if (table.Has("visible")) {
        // The key is known to be present, so the fallback is not used; the same holds for
        // "disabled" below.
        object.visible = table.Bool("visible", true);
    }
    if (table.Has("disabled")) {
        object.disabled = table.Bool("disabled", false);
    }
    object.parameters = ObjectParameters(table);
}

ClassSource ReadClassSource(const SourceFile& file, const std::string& name)
{
    const SourceTable source(file, file.GetRoot());
    source.AllowOnly(KeyNames(SourceTableKind::Class, KeyNames(SourceTableKind::Object)));
    ClassSource source_;
    source_.name = name;
    ReadObjectFields(source, source_.object);
    // Must follow ReadObjectFields, which sets the place to that of the table; a class is reported
    // by its file.
    source_.object.place = file.PlaceOfFile();
    source_.object.behaviours = ReadBehaviours(source);
    source_.object.particles = ReadParticles(source);
    return source_;
}

// An instance without the table gets an empty list. Otherwise each key must be the name of a class
// behaviour, which is its type only where the class gave no other name.
std::vector<BehaviourOverride> ReadBehaviourOverrides(const SourceTable& instance,
                                                      const std::vector<BehaviourSource>& classBehaviours)
{
    std::vector<BehaviourOverride> overrides;
    const std::optional<SourceTable> table = instance.Table("behaviours");
    if (!table) {
        return overrides;
    }
    for (const auto& [key, value] : table->GetTable()) {
        const std::string name(key.str());
        const auto behaviour = std::find_if(classBehaviours.begin(), classBehaviours.end(),
                                            [&name](const BehaviourSource& b) { return b.name == name; });
        if (behaviour == classBehaviours.end()) {
            table->Fail(name, "the class has no behaviour named \"" + name + "\"");
        }
        const std::optional<SourceTable> entry = table->Table(name);
        // An override gives only the behaviour's name, so the type that selects its parameters
        // comes from the class.
        const std::string type = behaviour->type;
        overrides.push_back({name, table->PlaceOf(name), ReadParameters(*entry, [&type](std::string_view parameter) {
                                 return FindBehaviourParameter(type, parameter);
                             })});
    }
    return overrides;
}

} // namespace Content

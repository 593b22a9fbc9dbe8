/*
 * Turns one level file into a LevelSource, checking values on the way. ReadLevelSource reads the
 * size, parameters and layers, settles the default layer, and then reads the backdrop, chains and
 * instances. Each [[instance]] goes through ReadInstances, which looks up its class, and then
 * Copies, which may turn it into a whole grid.
 */
#include "tools/content/LevelSource.h"
#include "tools/content/SourceKeys.h"

#include "tools/content/ChainSource.h"

#include <algorithm>

namespace Content {

namespace {

LayerSource ReadLayer(const SourceTable& table)
{
    table.AllowOnly(KeyNames(SourceTableKind::Layer));
    LayerSource layer;
    layer.name = table.String("name");
    layer.place = table.PlaceOf("name");
    layer.parallax = table.Vec2("parallax", layer.parallax);
    layer.size = table.Vec2("size", layer.size);
    layer.viewSize = table.Vec2("viewSize", layer.viewSize);
    layer.clipped = table.Bool("clipped", false);
    layer.disabled = table.Bool("disabled", false);
    layer.visible = table.Bool("visible", true);
    layer.usesViewSize = table.Bool("usesViewSize", false);
    layer.alpha = static_cast<float>(table.Number("alpha", 1.0));
    // Written so that NaN is refused too: it fails ">= 0", and the negation turns that into an
    // error.
    if (!(layer.alpha >= 0.0f) || layer.alpha > 1.0f) {
        table.Fail("alpha", "\"alpha\" must be from 0 to 1");
    }
    layer.isDefault = table.Bool("default", false);
    return layer;
}

// Without a "grid" the instance keeps its name; with one, even [1, 1], every copy gets a number,
// so "hay" becomes "hay_0". Copies share the places of their entry, so an error in any of them
// points at the same lines.
std::vector<InstanceSource> Copies(const SourceTable& table, const InstanceSource& instance)
{
    if (!table.Has("grid")) {
        if (table.Has("step")) {
            table.Fail("step", "\"step\" belongs with a \"grid\"");
        }
        return {instance};
    }
    const b2Vec2 grid = table.Vec2("grid");
    const b2Vec2 step = table.Vec2("step");
    const int columns = static_cast<int>(grid.x);
    const int rows = static_cast<int>(grid.y);
    // The casts cut fractions off, so the comparison finds them: 2.5 becomes 2 and no longer
    // matches.
    if (grid.x != columns || grid.y != rows || columns < 1 || rows < 1 || columns * rows > 100000) {
        table.Fail("grid", "\"grid\" must be whole numbers of columns and rows, at least 1 each");
    }
    std::vector<InstanceSource> copies;
    for (int c = 0; c < columns; ++c) {
        for (int r = 0; r < rows; ++r) {
            InstanceSource copy = instance;
            copy.name = instance.name + "_" + std::to_string(copies.size());
            // Rows run fastest: a grid of [2, 3] with step [10, 20] at [5, 5] puts copy 1 at [5,
            // 25] and copy 3 at [15, 5].
            copy.at = instance.at + b2Vec2(c * step.x, r * step.y);
            copies.push_back(std::move(copy));
        }
    }
    return copies;
}

std::vector<InstanceSource> ReadInstances(const SourceTable& table, const std::map<std::string, ClassSource>& classes)
{
    table.AllowOnly(KeyNames(SourceTableKind::Instance, KeyNames(SourceTableKind::Object)));
    InstanceSource instance;
    instance.name = table.String("name");
    instance.place = table.PlaceOf("name");
    instance.className = table.String("class");
    instance.classPlace = table.PlaceOf("class");
    const auto found = classes.find(instance.className);
    // The lookup is used again for the behaviours below, so Fail must not return here.
    if (found == classes.end()) {
        table.Fail("class", "instance \"" + instance.name + "\" is of class \"" + instance.className +
                                "\", which content/classes/ lacks");
    }
    instance.layer = table.String("layer", "");
    instance.layerPlace = table.PlaceOf("layer");
    instance.at = table.Vec2("at");
    instance.atPlace = table.PlaceOf("at");
    ReadObjectFields(table, instance.object);
    instance.object.place = instance.place;
    // Overrides are read against the class's own behaviours, which is why the classes must be
    // loaded before the levels.
    instance.object.behaviourOverrides = ReadBehaviourOverrides(table, found->second.object.behaviours);
    return Copies(table, instance);
}

} // namespace

LevelSource ReadLevelSource(const SourceFile& file, const std::string& name,
                            const std::map<std::string, ClassSource>& classes)
{
    const SourceTable source(file, file.GetRoot());
    source.AllowOnly(KeyNames(SourceTableKind::Level, ParameterNames(ParameterScope::Level)));
    LevelSource level;
    level.name = name;
    level.place = file.PlaceOfFile();
    level.size = source.Vec2("size");
    if (!(level.size.x >= 1.0f) || !(level.size.y >= 1.0f)) {
        source.Fail("size", "a level's \"size\" must be at least [1, 1]");
    }
    // Names are looked up in the Level scope; the level's own keys stand in the same table, so
    // their names are passed along.
    level.parameters = ReadParameters(
        source, [](std::string_view n) { return FindParameter(ParameterScope::Level, n); },
        KeyNames(SourceTableKind::Level));
    for (const SourceTable& layer : source.Tables("layer")) {
        level.layers.push_back(ReadLayer(layer));
    }
    if (level.layers.empty()) {
        throw ContentError(level.place, "a level needs at least one [[layer]]");
    }
    // The first layer is the default until a marked one replaces it; the check above makes sure
    // there is a first. A second mark is refused at its own layer.
    level.defaultLayer = level.layers.front().name;
    bool marked = false;
    for (const LayerSource& layer : level.layers) {
        if (layer.isDefault && marked) {
            throw ContentError(layer.place, "a second default layer");
        }
        if (layer.isDefault) {
            level.defaultLayer = layer.name;
            marked = true;
        }
    }
    if (const std::optional<SourceTable> backdrop = source.Table("backdrop")) {
        level.backdrop = ReadBackdropSource(*backdrop);
    }
    for (const SourceTable& chain : source.Tables("chain")) {
        level.chains.push_back(ReadChainSource(chain));
    }
    for (const SourceTable& instance : source.Tables("instance")) {
        // One entry can give many instances; they stay together, in file order.
        for (InstanceSource& copy : ReadInstances(instance, classes)) {
            level.instances.push_back(std::move(copy));
        }
    }
    return level;
}

} // namespace Content

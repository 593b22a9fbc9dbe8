/*
 * Turns a loaded ContentSet into the records and sound data of the Media folder. Compile drives
 * the work: key colours are checked first, then animation sets and texture groups are built, then
 * CompileProject adds the project, its classes and its levels, and the audio is synthesized last.
 * One IdRegistry passes through all these steps, so ids from the whole content meet in one place.
 * Names become ids or list positions on the way, and a name that cannot be found throws a
 * ContentError, so no partial result is returned.
 */
#include "tools/content/ContentCompiler.h"

#include "tools/content/GameRules.h"
#include "tools/content/IdRegistry.h"
#include "tools/content/KeyColours.h"
#include "tools/content/MergedObject.h"
#include "tools/content/ObjectRecord.h"
#include "tools/content/ReferenceResolver.h"

#include <algorithm>

namespace Content {

namespace {

std::string Quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

// The place is that of the source using the name, so the error points at the reference and not at
// a texture file. The result refers into content and lives no longer than it.
const TextureSource& FindTexture(const ContentSet& content, const std::string& name, const SourcePlace& place)
{
    const auto texture = content.textures.find(name);
    if (texture == content.textures.end()) {
        throw ContentError(place, "names texture " + Quoted(name) + ", which content/textures/ lacks");
    }
    return texture->second;
}

DataWriter::FrameRecord MakeFrame(const AnimationSource& animation, const TextureSource& texture, int textureIndex,
                                  std::size_t frame)
{
    const float w = static_cast<float>(texture.image.width);
    const float h = static_cast<float>(texture.image.height);
    // With wholeTexture the cell is the full image, which makes a grid of one column and one row,
    // so 0 is the only frame index that fits.
    const b2Vec2 cell = animation.wholeTexture ? b2Vec2(w, h) : animation.cell;
    // The cast drops a partial cell at the right or bottom edge: a texture 40 texels wide with
    // cells of 16 has 2 columns, and its last 8 texels belong to no frame.
    const int columns = static_cast<int>(w / cell.x);
    const int rows = static_cast<int>(h / cell.y);
    const int index = animation.frames[frame];
    if (!(cell.x >= 1.0f) || !(cell.y >= 1.0f) || columns < 1 || rows < 1 || index >= columns * rows) {
        throw ContentError(animation.place, "animation " + Quoted(animation.name) + ": frame cell " +
                                                std::to_string(index) + " does not fit its " +
                                                std::to_string(texture.image.width) + " x " +
                                                std::to_string(texture.image.height) + " texture");
    }
    // Cells count left to right from the top row, while v grows upwards, hence the subtraction
    // from 1. In a 64 x 32 texture with 16 x 16 cells, index 5 is column 1 of row 1: u0 is 16/64 =
    // 0.25 and v1 is 1 - 16/32 = 0.5, so the frame spans u 0.25 to 0.5 and v 0 to 0.5.
    const float u0 = (index % columns) * cell.x / w;
    const float v1 = 1.0f - (index / columns) * cell.y / h;
    return {animation.durations[frame], textureIndex,
            DataWriter::RectangleTexCoords(u0, v1 - cell.y / h, u0 + cell.x / w, v1)};
}

DataWriter::AnimationSetFile CompileAnimationSet(const AnimationSetSource& set, const ContentSet& content,
                                                 IdRegistry& ids)
{
    DataWriter::AnimationSetFile file;
    // Textures are stored in the order of the set's list, because the frames below refer to them
    // by position in that list.
    for (const std::string& name : set.textures) {
        file.textures.push_back(MakeTextureRecord(FindTexture(content, name, set.texturesPlace)));
    }
    for (const AnimationSource& animation : set.animations) {
        DataWriter::AnimationRecord record;
        record.id = ids.Add(AnimationQualifiedName(set.name, animation.name), animation.place);
        record.name = animation.name;
        record.rate = animation.rate;
        const auto index = std::find(set.textures.begin(), set.textures.end(), animation.texture) - set.textures.begin();
        const TextureSource& texture = FindTexture(content, animation.texture, animation.place);
        for (std::size_t frame = 0; frame < animation.frames.size(); ++frame) {
            record.frames.push_back(MakeFrame(animation, texture, static_cast<int>(index), frame));
        }
        file.animations.push_back(std::move(record));
    }
    return file;
}

// An empty name means the object has no animation set and passes. It takes the merged object, so a
// set named by the class is checked as well as one named by an instance.
void CheckAnimationSetName(const ContentSet& content, const MergedObject& object)
{
    if (!object.animationSet.empty() && content.animationSets.find(object.animationSet) == content.animationSets.end()) {
        throw ContentError(object.animationSetPlace, "names animation set " + Quoted(object.animationSet) +
                                                         ", which content/anims/ lacks");
    }
}

// Builds the file of one level. It keeps references to the content, the level and the registry, so
// all three must outlive it; CompileProject makes a temporary one for each level. Compile handles
// layers before the backdrop and the instances, which both refer to layers by name.
class LevelCompiler {
public:
    LevelCompiler(const ContentSet& content, const LevelSource& level, IdRegistry& ids)
        : m_content(content), m_level(level), m_ids(ids), m_resolver(content, &level)
    {
    }

    DataWriter::LevelFile Compile(const DataWriter::LevelRecord& record)
    {
        DataWriter::LevelFile file;
        file.level = record;
        // Layers are looked up by name alone from here on, so two with the same name could not be
        // told apart.
        CheckUniqueNames();
        for (const LayerSource& layer : m_level.layers) {
            file.layers.push_back(Layer(layer));
        }
        file.backdrop = Backdrop();
        file.staticPhysics.chains = m_level.chains;
        for (const InstanceSource& instance : m_level.instances) {
            file.instances.push_back(Instance(instance));
        }
        return file;
    }

private:
    void CheckUniqueNames() const
    {
        for (std::size_t i = 0; i < m_level.layers.size(); ++i) {
            // Each layer is compared with the earlier ones only, so the error points at the later
            // of two equal names.
            for (std::size_t j = 0; j < i; ++j) {
                if (m_level.layers[i].name == m_level.layers[j].name) {
                    throw ContentError(m_level.layers[i].place, "a second layer named " + Quoted(m_level.layers[i].name));
                }
            }
        }
        std::map<std::string, SourcePlace> names;
        for (const InstanceSource& instance : m_level.instances) {
            // emplace leaves an existing entry alone and returns false in second, which marks the
            // repeated name.
            if (!names.emplace(instance.name, instance.place).second) {
                throw ContentError(instance.place, "a second instance named " + Quoted(instance.name));
            }
        }
    }

    DataWriter::LayerRecord Layer(const LayerSource& source)
    {
        DataWriter::LayerRecord layer;
        layer.id = m_ids.Add(LayerQualifiedName(m_level.name, source.name), source.place);
        layer.parallax = source.parallax;
        layer.size = source.size;
        layer.viewSize = source.viewSize;
        layer.clipped = source.clipped;
        layer.disabled = source.disabled;
        layer.visible = source.visible;
        layer.usesViewSize = source.usesViewSize;
        layer.alpha = source.alpha;
        return layer;
    }

    std::uint64_t LayerId(const std::string& name, const SourcePlace& place) const
    {
        // An empty name stands for the level's default layer. The default goes through the same
        // search, so a default that names no layer of the level is refused too, at the place of
        // whatever relied on it.
        const std::string layer = name.empty() ? m_level.defaultLayer : name;
        const bool found = std::any_of(m_level.layers.begin(), m_level.layers.end(),
                                       [&](const LayerSource& l) { return l.name == layer; });
        if (!found) {
            throw ContentError(place, "names layer " + Quoted(layer) + ", which the level lacks");
        }
        return StableIdOfLayer(layer);
    }

    std::uint64_t StableIdOfLayer(const std::string& layer) const
    {
        // This builds the same qualified name as Layer() does, so a reference carries the id of
        // the layer's own record. Changing how one of them forms the name would break the link.
        return m_ids.Add(LayerQualifiedName(m_level.name, layer), m_level.place);
    }

    DataWriter::BackdropSection Backdrop() const
    {
        const BackdropSource& source = m_level.backdrop;
        DataWriter::BackdropSection backdrop;
        // This list turns texture names into the indexes the tile sets store, so it must keep the
        // order of the textures the game will load: the group's list if a group is named,
        // otherwise the backdrop's own.
        std::vector<std::string> textures = source.textures;
        if (!source.group.empty()) {
            const auto group = m_content.groups.find(source.group);
            if (group == m_content.groups.end()) {
                throw ContentError(source.place, "names texture group " + Quoted(source.group) +
                                                     ", which content/groups/ lacks");
            }
            // With a group, only this reference is written and backdrop.textures stays empty. The
            // file name must equal the key under which Compile stores the group's textures.
            backdrop.textureGroup = DataWriter::TextureGroupReference{source.group, source.group + ".ptex"};
            textures = group->second.textures;
        } else {
            for (const std::string& name : textures) {
                backdrop.textures.push_back(MakeTextureRecord(FindTexture(m_content, name, source.place)));
            }
        }
        for (const TileSetSource& tiles : source.tileSets) {
            // For the textures "sky", "grass" a tile set using "grass" stores index 1. A texture
            // that exists in the content but is not in this list is still refused.
            const auto index = std::find(textures.begin(), textures.end(), tiles.texture);
            if (index == textures.end()) {
                throw ContentError(tiles.texturePlace, "names texture " + Quoted(tiles.texture) +
                                                           ", which is not among the backdrop's textures");
            }
            const TextureSource& texture = FindTexture(m_content, tiles.texture, tiles.texturePlace);
            const auto quads = MakeTileQuads(tiles, texture.image.width, texture.image.height);
            if (quads.empty()) {
                throw ContentError(tiles.place, "the tile set has no tiles");
            }
            backdrop.tileSets.push_back(DataWriter::MakeTileSet(LayerId(tiles.layer, tiles.layerPlace),
                                                                static_cast<std::int32_t>(index - textures.begin()),
                                                                quads, tiles.depth, tiles.blend));
        }
        return backdrop;
    }

    DataWriter::InstanceRecord Instance(const InstanceSource& source)
    {
        // The class must already be known here: at() would throw std::out_of_range, which carries
        // no source place.
        const ClassSource& classSource = m_content.classes.at(source.className);
        // The checks and the record below use the merged object, so values inherited from the
        // class are held to the same rules as those the instance sets itself.
        const MergedObject object = MergeInstance(classSource, source, m_level.name);
        CheckAnimationSetName(m_content, object);
        CheckGameRules(object, &m_level);
        DataWriter::InstanceRecord record;
        record.object = MakeObjectRecord(object, m_resolver.ClassId(source.className, source.classPlace), source.at,
                                         m_resolver, m_ids);
        record.layerId = LayerId(source.layer, source.layerPlace);
        CheckPlacement(source, object, m_level);
        return record;
    }

    const ContentSet& m_content;
    const LevelSource& m_level;
    IdRegistry& m_ids;
    ReferenceResolver m_resolver;
};

// Built once per level; CompileProject puts this same record into the project's list and into the
// level file. Its fileName is also the key of the level in CompiledMedia.
DataWriter::LevelRecord LevelRecordOf(const ContentSet& content, const LevelSource& level, IdRegistry& ids)
{
    DataWriter::LevelRecord record;
    record.id = ids.Add(LevelQualifiedName(level.name), level.place);
    record.parameters = ReferenceResolver(content, &level).Resolve(level.parameters, nullptr);
    record.fileName = level.name + ".plevel";
    record.width = level.size.x;
    record.height = level.size.y;
    return record;
}

void CompileProject(const ContentSet& content, IdRegistry& ids, CompiledMedia& media)
{
    // The project and its classes belong to no level, so their parameters are resolved with a null
    // level. Each level gets a resolver of its own.
    const ReferenceResolver resolver(content, nullptr);
    media.project.project.id = ids.Add("project", content.projectPlace);
    media.project.project.parameters = resolver.Resolve(content.project, nullptr);
    if (FindSourceParameter(content.project, "startLevel") == nullptr) {
        throw ContentError(content.projectPlace, "the project needs a \"startLevel\"");
    }
    for (const auto& [name, source] : content.classes) {
        const MergedObject object = MergeClass(source);
        CheckAnimationSetName(content, object);
        CheckGameRules(object, nullptr);
        const std::uint64_t id = ids.Add(object.qualifiedName, object.place);
        // A class has no position in a level, so its record is placed at the origin; instances
        // pass their own "at" instead.
        media.project.classes.push_back(MakeObjectRecord(object, id, b2Vec2(0.0f, 0.0f), resolver, ids));
        // The game reads no class by name; tools that show instances (the
        // level probe) name their class by it, as samples and music are named.
        media.project.classes.back().parameters.push_back({"name", name});
    }
    for (const auto& [name, level] : content.levels) {
        const DataWriter::LevelRecord record = LevelRecordOf(content, level, ids);
        media.project.levels.push_back(record);
        media.levels[record.fileName] = LevelCompiler(content, level, ids).Compile(record);
    }
    for (const auto& [name, sound] : content.sounds) {
        // The prefix keeps a sound and a piece of music with one name apart: "theme" gives
        // "sample:theme" here and "music:theme" below. The file names must match the keys Compile
        // uses for the synthesized audio.
        media.project.samples.push_back(
            {ids.Add("sample:" + name, {}), {{"name", name}}, name + ".wav"});
    }
    for (const auto& [name, music] : content.music) {
        media.project.music.push_back({ids.Add("music:" + name, {}), {{"name", name}}, name + ".wav"});
    }
}

} // namespace

CompiledMedia Compile(const ContentSet& content)
{
    CheckKeyColours(content);
    IdRegistry ids;
    CompiledMedia media;
    for (const auto& [name, set] : content.animationSets) {
        media.animationSets[name + ".panim"] = CompileAnimationSet(set, content, ids);
    }
    for (const auto& [name, group] : content.groups) {
        // The reference stays valid while the loop fills it, since nothing else is added to the
        // map meanwhile, and std::map does not move its elements anyway.
        auto& textures = media.textureGroups[name + ".ptex"];
        for (const std::string& texture : group.textures) {
            textures.push_back(MakeTextureRecord(FindTexture(content, texture, group.place)));
        }
    }
    CompileProject(content, ids, media);
    // Synthesis waits until all records are built, so a fault in the content stops the run before
    // any audio is computed.
    for (const auto& [name, sound] : content.sounds) {
        media.samples[name + ".wav"] = Synthesize(sound);
    }
    for (const auto& [name, music] : content.music) {
        media.music[name + ".wav"] = Synthesize(music);
    }
    return media;
}

} // namespace Content

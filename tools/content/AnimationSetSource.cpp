/*
 * Turns the TOML of one animation set into an AnimationSetSource, filling in defaults and refusing
 * bad values with the place of the fault. The set's textures are read first, because each
 * animation is checked against them and takes the first as its default. Frames are read before
 * durations, since their number decides how many durations there must be. The checks rely on a
 * failed one not returning, so the values that come out are within range.
 */
#include "tools/content/AnimationSetSource.h"
#include "tools/content/SourceKeys.h"

#include "tools/content/SourceTable.h"

#include <algorithm>

namespace Content {

namespace {

// An absent key gives an empty list, which lets the caller choose a default. A key that is present
// must hold at least one number, so "frames = []" is refused and not taken for a missing key.
std::vector<std::int64_t> Integers(const SourceTable& source, const char* key)
{
    std::vector<std::int64_t> values;
    const toml::node* node = source.Find(key);
    if (node == nullptr) {
        return values;
    }
    const toml::array* array = node->as_array();
    if (array == nullptr || array->empty()) {
        source.Fail(key, "\"" + std::string(key) + "\" must be an array of whole numbers");
    }
    for (const toml::node& element : *array) {
        const auto* integer = element.as_integer();
        // as_integer() gives null for a float, so 1.0 is refused as well as a string.
        if (integer == nullptr) {
            source.Fail(key, "\"" + std::string(key) + "\" must be an array of whole numbers");
        }
        values.push_back(integer->get());
    }
    return values;
}

AnimationSource ReadAnimation(const SourceTable& source, const std::vector<std::string>& textures)
{
    source.AllowOnly(KeyNames(SourceTableKind::Animation));
    AnimationSource animation;
    animation.name = source.String("name");
    animation.place = source.PlaceOf("name");
    // The test for an empty list comes before front(), which has no defined result on an empty
    // vector.
    animation.texture = source.String("texture", textures.empty() ? std::string() : textures.front());
    if (std::find(textures.begin(), textures.end(), animation.texture) == textures.end()) {
        source.Fail(source.Has("texture") ? "texture" : "name",
                    "animation \"" + animation.name + "\" uses texture \"" + animation.texture +
                        "\", which is not in the set's \"textures\"");
    }
    // Without "cell" the size stays [0, 0], so this flag has to be checked before the cell's size
    // is used.
    animation.wholeTexture = !source.Has("cell");
    animation.cell = source.Vec2("cell", b2Vec2(0.0f, 0.0f));
    for (const std::int64_t frame : Integers(source, "frames")) {
        // Checked while still 64 bits wide, so the cast to int below cannot change the value.
        if (frame < 0 || frame > 4095) {
            source.Fail("frames", "a frame's cell must be from 0 to 4095");
        }
        animation.frames.push_back(static_cast<int>(frame));
    }
    // This default has to be set before the durations, which are counted against the frames.
    if (animation.frames.empty()) {
        animation.frames = {0};
    }
    if (source.Has("durations") && source.Has("ticks")) {
        source.Fail("durations", "give either \"ticks\" or \"durations\"");
    }
    // A single "ticks" value is repeated for each frame: four frames with "ticks = 2" give 2, 2,
    // 2, 2. Only a written "durations" list can therefore fail the length check that follows.
    const std::vector<std::int64_t> durations =
        source.Has("durations") ? Integers(source, "durations")
                                : std::vector<std::int64_t>(animation.frames.size(), source.Integer("ticks", 1));
    if (durations.size() != animation.frames.size()) {
        source.Fail("durations", "\"durations\" must give one duration a frame");
    }
    for (const std::int64_t duration : durations) {
        if (duration < 1 || duration > 100000) {
            source.Fail(source.Has("durations") ? "durations" : "ticks", "a frame must show for 1 to 100000 ticks");
        }
        animation.durations.push_back(static_cast<std::uint32_t>(duration));
    }
    const std::int64_t rate = source.Integer("rate", 8);
    if (rate < 1 || rate > 1000) {
        source.Fail("rate", "\"rate\" must be from 1 to 1000 ticks per second");
    }
    animation.rate = static_cast<std::int32_t>(rate);
    return animation;
}

} // namespace

AnimationSetSource ReadAnimationSetSource(const SourceFile& file, const std::string& name)
{
    const SourceTable source(file, file.GetRoot());
    source.AllowOnly(KeyNames(SourceTableKind::AnimationSet));
    AnimationSetSource set;
    set.name = name;
    set.place = file.PlaceOfFile();
    set.textures = source.Strings("textures");
    set.texturesPlace = source.PlaceOf("textures");
    if (set.textures.empty()) {
        throw ContentError(set.texturesPlace, "an animation set needs at least one texture in \"textures\"");
    }
    for (const SourceTable& animation : source.Tables("animation")) {
        set.animations.push_back(ReadAnimation(animation, set.textures));
        // Compares the newest animation with those before it. The bound i + 1 leaves out the last
        // element, which would otherwise match itself.
        for (std::size_t i = 0; i + 1 < set.animations.size(); ++i) {
            if (set.animations[i].name == set.animations.back().name) {
                throw ContentError(set.animations.back().place,
                                   "a second animation named \"" + set.animations.back().name + "\"");
            }
        }
    }
    return set;
}

std::string AnimationQualifiedName(const std::string& setName, const std::string& animationName)
{
    // The set "bird" and its animation "walk" give "anims:bird/animation:walk". Ids are made from
    // this text, so changing its form changes them.
    return "anims:" + setName + "/animation:" + animationName;
}

} // namespace Content

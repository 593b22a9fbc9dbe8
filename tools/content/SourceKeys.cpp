/*
 * Holds the fixed keys of each kind of source table, as data that serves both the readers and the
 * key reference. KeysOf picks the list for a table kind, and KeyNames reduces it to the names,
 * which a reader such as ReadSoundRecipe hands to AllowOnly. A key added here is therefore
 * accepted at once, but takes effect only when a reader also asks for it. The types, ranges and
 * defaults in the texts are plain words that nothing here enforces, so they have to be changed
 * together with the reader's code.
 */
#include "tools/content/SourceKeys.h"

namespace Content {

namespace {

// Pixel art and patterns share one flat list, so the names alone do not keep the two sets of keys
// apart; only the meanings say which belongs to which. With "scale" 2, a grid row of 16 characters
// covers 32 texels.
const std::vector<SourceKey>& TextureKeys()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The string views inside point at literals, which live as long. The other lists work
    // the same way.
    static const std::vector<SourceKey> keys = {
        {"grid", "string, or array of strings", "pixel art: rows of palette characters, top to bottom; several grids "
                                                "are set side by side"},
        {"palette", "table", "pixel art: one character = one colour, \"#rrggbb\", \"#rrggbbaa\" or \"transparent\""},
        {"scale", "whole number, 1 to 64", "pixel art: texels a grid character covers (default 1)"},
        {"pattern", "string", "a pattern instead of pixel art: \"solid\", \"gradient\", \"checker\", \"stripes\", "
                              "\"noise\", \"bricks\" or \"disc\" (see TexturePattern.h)"},
        {"colours", "array of colours", "pattern: its colours (one for \"solid\" and \"disc\", two for the others)"},
        {"direction", "\"horizontal\" or \"vertical\"", "pattern: the way a gradient runs or stripes lie"},
        {"cell", "whole number", "pattern: pixels of a checker square or a stripe (default 4)"},
        {"seed", "whole number", "pattern: the seed of \"noise\" (default 1)"},
        {"brick", "[w, h]", "pattern: pixels of a brick (default [16, 8])"},
        {"width", "whole number, a power of two", "pattern: texels across"},
        {"height", "whole number, a power of two", "pattern: texels up"},
        {"filter", "\"nearest\", \"linear\" or \"mipmap\"", "how the game filters the texture (default \"nearest\")"},
        {"storage", "\"raw\", \"dxt1\" or \"dxt5\"", "how the texture is stored (default \"raw\")"},
        {"format", "\"rgba\" or \"rgb\"", "raw storage with or without alpha (default \"rgba\")"},
    };
    return keys;
}

// "animation" has to be listed although its value is a set of tables: it is a key of the enclosing
// table like any other. The keys inside each [[animation]] come from AnimationKeys.
const std::vector<SourceKey>& AnimationSetKeys()
{
    static const std::vector<SourceKey> keys = {
        {"textures", "array of texture names", "the textures of content/textures/ that the set holds"},
        {"animation", "array of tables", "its animations: [[animation]]"},
    };
    return keys;
}

// Frames are numbered from 0 along the rows of cells: in a texture 64 texels wide with cells of
// 16, frame 5 is the second cell of the second row. Ticks become time through "rate": at the
// default 8 per second, "durations" of [2, 1] show the frames for 0.25 s and 0.125 s.
const std::vector<SourceKey>& AnimationKeys()
{
    static const std::vector<SourceKey> keys = {
        {"name", "string", "the animation's name within its set (required)"},
        {"texture", "texture name", "the texture its frames are cut from (default: the set's first)"},
        {"cell", "[w, h]", "texels of one frame (default: the whole texture)"},
        {"frames", "array of whole numbers", "the frames by cell, left to right from the top row (default [0])"},
        {"ticks", "whole number", "ticks every frame shows (default 1)"},
        {"durations", "array of whole numbers", "ticks of each frame, instead of \"ticks\""},
        {"rate", "whole number, 1 to 1000", "ticks per second (default 8)"},
    };
    return keys;
}

// A backdrop names such a group through its own "group" key, listed in BackdropKeys.
const std::vector<SourceKey>& GroupKeys()
{
    static const std::vector<SourceKey> keys = {
        {"textures", "array of texture names", "the textures of the group, which backdrops share (required)"},
    };
    return keys;
}

// ReadSoundRecipe allows exactly these names and then walks the "voice" tables, which are checked
// separately against VoiceKeys.
const std::vector<SourceKey>& SoundKeys()
{
    static const std::vector<SourceKey> keys = {
        {"duration", "number", "seconds (required)"},
        {"volume", "number, above 0 to 1", "peak of the mix (default 0.8)"},
        {"voice", "array of tables", "the voices mixed together: [[voice]]"},
    };
    return keys;
}

// ReadVoice in SoundRecipe.cpp holds the defaults that count, such as 440 for "from"; a change
// there needs the same change in these texts.
const std::vector<SourceKey>& VoiceKeys()
{
    static const std::vector<SourceKey> keys = {
        {"wave", "\"sine\", \"square\", \"triangle\", \"saw\" or \"noise\"", "the voice's wave (default \"sine\")"},
        {"from", "number", "hertz at the voice's start (default 440)"},
        {"to", "number", "hertz at its end, swept exponentially (default: from)"},
        {"level", "number", "its share of the mix (default 1)"},
        {"start", "number", "seconds into the sound (default 0)"},
        {"length", "number", "seconds (default: to the end of the sound)"},
        {"attack", "number", "seconds of linear fade-in (default 0)"},
        {"release", "number", "seconds of linear fade-out at its end (default 0)"},
    };
    return keys;
}

// The tempo gives the length of a beat: at 120 beats per minute one beat lasts 0.5 s. Since each
// track is as long as the loop, the beats of the tracks have to add up to the same total.
const std::vector<SourceKey>& MusicKeys()
{
    static const std::vector<SourceKey> keys = {
        {"tempo", "number, 20 to 400", "beats per minute (required)"},
        {"volume", "number, above 0 to 1", "peak of the mix (default 0.5)"},
        {"track", "array of tables", "the tracks played together, each as long as the loop: [[track]]"},
    };
    return keys;
}

// A note or rest without "*" lasts one beat, so "C4 - E4*2" fills 1 + 1 + 2 = 4 beats. Bar marks
// add no time.
const std::vector<SourceKey>& TrackKeys()
{
    static const std::vector<SourceKey> keys = {
        {"wave", "\"sine\", \"square\", \"triangle\", \"saw\" or \"noise\"", "the track's wave (default \"sine\")"},
        {"level", "number", "its share of the mix (default 1)"},
        {"attack", "number", "seconds of fade-in of each note (default 0)"},
        {"release", "number", "seconds of fade-out at each note's end (default 0)"},
        {"notes", "string", "notes as pitch and octave (\"C4\" is middle C, sharps \"#\", flats \"b\"), \"-\" a rest, "
                            "\"*beats\" a length other than one beat; \"|\" marks bars and is skipped (required)"},
    };
    return keys;
}

// Shared by class files and placed instances, so a key added here concerns both. Keys that only
// one of them takes belong in ClassKeys or InstanceKeys.
const std::vector<SourceKey>& ObjectKeys()
{
    static const std::vector<SourceKey> keys = {
        {"kind", "\"sprite\", \"text\", \"camera\", \"particles\", \"actlets\" or \"none\"",
         "the display component (default \"none\")"},
        {"animationSet", "animation set name", "the set of content/anims/ that it draws with"},
        {"size", "[w, h]", "width and height in pixels, not negative (default [0, 0])"},
        {"depth", "whole number", "drawing order within its layer, higher in front (default 0)"},
        {"angle", "number", "degrees counter-clockwise (default 0)"},
        {"visible", "true or false", "drawn (default true)"},
        {"disabled", "true or false", "switched off (default false)"},
        {"parameters", "table", "the components' parameters: [parameters] (below)"},
    };
    return keys;
}

// Only what a class file has beyond ObjectKeys; a full set of names needs both lists joined, which
// the second argument of KeyNames allows.
const std::vector<SourceKey>& ClassKeys()
{
    static const std::vector<SourceKey> keys = {
        {"behaviour", "array of tables", "the game rules the class follows: [[behaviour]] (below)"},
        {"particles", "array of tables", "a particle effect's particle definitions: [[particles]] (below)"},
    };
    return keys;
}

// The parameters of the behaviour's type stand in the same table as these two keys, and they
// differ by type, so they are not listed here. A parameter called "type" or "name" would clash
// with them.
const std::vector<SourceKey>& BehaviourKeys()
{
    static const std::vector<SourceKey> keys = {
        {"type", "behaviour type", "the behaviour, one of the types below (required)"},
        {"name", "string", "its name within the class, which instances give parameters under (default: the type)"},
    };
    return keys;
}

// The level's own parameters stand beside these keys in the same table and are likewise kept out
// of this list.
const std::vector<SourceKey>& LevelKeys()
{
    static const std::vector<SourceKey> keys = {
        {"size", "[w, h]", "the level's extent in pixels from [0, 0], at least [1, 1]; every instance is placed "
                           "within it (required)"},
        {"layer", "array of tables", "its layers, back to front: [[layer]], at least one"},
        {"backdrop", "table", "its backdrop: [backdrop]"},
        {"chain", "array of tables", "its collision geometry: [[chain]]"},
        {"instance", "array of tables", "its placed instances: [[instance]]"},
    };
    return keys;
}

// "size" decides for each axis on its own: [800, 0] gives the layer its own extent across, while
// parallax still places it vertically. "viewSize" matters only together with "usesViewSize".
const std::vector<SourceKey>& LayerKeys()
{
    static const std::vector<SourceKey> keys = {
        {"name", "string", "the layer's name within the level (required)"},
        {"parallax", "[x, y]", "how far the layer moves with the camera: 1 with it, 0 not at all (default [1, 1])"},
        {"size", "[w, h]", "on an axis where it is above 0, the layer's own extent: the view crosses it as the "
                           "camera crosses the level, in place of parallax (default [0, 0])"},
        {"viewSize", "[w, h]", "with \"usesViewSize\": the view that parallax places the layer by (default [0, 0])"},
        {"clipped", "true or false", "drawn only within the level's extent on the screen (default false)"},
        {"disabled", "true or false", "its instances are switched off (default false)"},
        {"visible", "true or false", "drawn (default true)"},
        {"usesViewSize", "true or false", "parallax places the layer by \"viewSize\", not by the window's view "
                                          "(default false)"},
        {"alpha", "number, 0 to 1", "opacity (default 1)"},
        {"default", "true or false", "the layer of instances and tile sets that name none (default: the first layer)"},
    };
    return keys;
}

// "group" and "textures" are two ways to supply the same thing, the textures from which each tile
// set picks one by name.
const std::vector<SourceKey>& BackdropKeys()
{
    static const std::vector<SourceKey> keys = {
        {"group", "texture group name", "draw with the textures of this group of content/groups/"},
        {"textures", "array of texture names", "or with these textures of its own"},
        {"tiles", "array of tables", "its tile sets: [[backdrop.tiles]]"},
    };
    return keys;
}

// A tile set is laid out either by "rects" or by "map", and several keys belong to just one of
// these. With "repeat" [16, 16], the rectangle [0, 0, 64, 32] shows the texture 4 x 2 = 8 times.
// Map rows are written top first but "origin" belongs to the last one, so with the default tile
// and origin the top row of three has its lower edge at y = 32.
const std::vector<SourceKey>& TileSetKeys()
{
    static const std::vector<SourceKey> keys = {
        {"layer", "layer name", "the layer it is drawn on (default: the level's default layer)"},
        {"texture", "texture name", "one of the backdrop's textures (required)"},
        {"depth", "whole number", "drawing order within the layer (default 0)"},
        {"blend", "true or false", "drawn with alpha blending (default false)"},
        {"rects", "array of [x0, y0, x1, y1]", "rectangles, each showing the whole texture once (or once every "
                                               "\"repeat\" pixels); either this or \"map\""},
        {"repeat", "[w, h]", "with \"rects\": pixels after which the texture repeats"},
        {"tile", "[w, h]", "with \"map\": pixels a map character covers (default [16, 16])"},
        {"cell", "[w, h]", "with \"map\": texels of a tile in the texture (default: tile)"},
        {"origin", "[x, y]", "with \"map\": the bottom-left corner of the map's last row (default [0, 0])"},
        {"map", "string", "rows of characters, top to bottom; a space is no tile"},
        {"key", "table", "with \"map\": one character = the cell it shows, left to right from the texture's top row"},
    };
    return keys;
}

// Closing a chain adds the edge from the last point back to the first: four points make three
// edges, or four with "loop".
const std::vector<SourceKey>& ChainKeys()
{
    static const std::vector<SourceKey> keys = {
        {"kind", "\"solid\" or \"oneway\"", "solid ground, or a platform passed from below (default \"solid\")"},
        {"loop", "true or false", "solid only: closes the chain; the first point is not repeated (default false)"},
        {"points", "array of [x, y]", "the points in whole pixels (required)"},
    };
    return keys;
}

// With "grid" [3, 2] there are six copies, name_0 to name_5. They are numbered column by column,
// so name_0 and name_1 form the first column and name_2 starts the second.
const std::vector<SourceKey>& InstanceKeys()
{
    static const std::vector<SourceKey> keys = {
        {"name", "string", "the instance's name within the level (required)"},
        {"class", "class name", "the class of content/classes/ it is made from (required)"},
        {"layer", "layer name", "its layer (default: the level's default layer)"},
        {"at", "[x, y]", "its centre in pixels, within the level's \"size\" or its layer's own; a background "
                         "drifter's x may lie beyond, as it wraps round (required)"},
        {"grid", "[columns, rows]", "places that many copies, named name_0, name_1, ... column by column"},
        {"step", "[x, y]", "with \"grid\": pixels from one copy to the next"},
        {"behaviours", "table", "parameters for the class's behaviours: [instance.behaviours.NAME] (below)"},
    };
    return keys;
}

} // namespace

// The switch has no default label, so that a compiler can warn when a new table kind lacks a case.
const std::vector<SourceKey>& KeysOf(SourceTableKind table)
{
    switch (table) {
    case SourceTableKind::Texture:
        return TextureKeys();
    case SourceTableKind::AnimationSet:
        return AnimationSetKeys();
    case SourceTableKind::Animation:
        return AnimationKeys();
    case SourceTableKind::Group:
        return GroupKeys();
    case SourceTableKind::Sound:
        return SoundKeys();
    case SourceTableKind::Voice:
        return VoiceKeys();
    case SourceTableKind::Music:
        return MusicKeys();
    case SourceTableKind::Track:
        return TrackKeys();
    case SourceTableKind::Object:
        return ObjectKeys();
    case SourceTableKind::Class:
        return ClassKeys();
    case SourceTableKind::Behaviour:
        return BehaviourKeys();
    case SourceTableKind::Level:
        return LevelKeys();
    case SourceTableKind::Layer:
        return LayerKeys();
    case SourceTableKind::Backdrop:
        return BackdropKeys();
    case SourceTableKind::TileSet:
        return TileSetKeys();
    case SourceTableKind::Chain:
        return ChainKeys();
    case SourceTableKind::Instance:
        return InstanceKeys();
    }
    // Reached only for a value without a case above. It gives the function a result on every path,
    // but a kind forgotten in the switch would quietly get the object keys.
    return ObjectKeys();
}

// Names come in list order and duplicates are kept. KeyNames(SourceTableKind::Class,
// KeyNames(SourceTableKind::Object)) yields "behaviour", "particles" and then "kind" and the other
// object keys.
std::vector<std::string_view> KeyNames(SourceTableKind table, std::vector<std::string_view> more)
{
    std::vector<std::string_view> names;
    for (const SourceKey& key : KeysOf(table)) {
        names.push_back(key.name);
    }
    // Copies the views, not the characters, so the text behind `more` must outlive the returned
    // names. The listed keys are literals and need no such care.
    names.insert(names.end(), more.begin(), more.end());
    return names;
}

} // namespace Content

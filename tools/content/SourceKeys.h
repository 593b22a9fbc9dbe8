#pragma once

#include <string_view>
#include <vector>

namespace Content {

// One key of a table of a source file: its name, the kind of value it takes
// and what it does, as the key reference (content/KEYS.md) shows them.
struct SourceKey {
    std::string_view name;
    std::string_view type;
    std::string_view meaning;
};

// The tables of the source files whose keys are fixed. Each reader allows
// exactly the keys listed here for its table, so that the reference written
// from these lists is the keys the tool reads.
enum class SourceTableKind {
    Texture,      // textures/*.toml
    AnimationSet, // anims/*.toml
    Animation,    // anims/*.toml [[animation]]
    Group,        // groups/*.toml
    Sound,        // sounds/*.toml
    Voice,        // sounds/*.toml [[voice]]
    Music,        // music/*.toml
    Track,        // music/*.toml [[track]]
    Object,       // the keys of a class file and of an [[instance]] alike
    Class,        // the keys of a class file beside the object keys
    Behaviour,    // classes/*.toml [[behaviour]], beside its type's parameters
    Level,        // levels/*.toml, beside the level parameters
    Layer,        // levels/*.toml [[layer]]
    Backdrop,     // levels/*.toml [backdrop]
    TileSet,      // levels/*.toml [[backdrop.tiles]]
    Chain,        // levels/*.toml [[chain]]
    Instance      // levels/*.toml [[instance]], beside the object keys
};

const std::vector<SourceKey>& KeysOf(SourceTableKind table);

// The names of the table's keys, with those of `more` after them.
std::vector<std::string_view> KeyNames(SourceTableKind table, std::vector<std::string_view> more = {});

} // namespace Content

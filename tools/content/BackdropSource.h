#pragma once

#include "tools/content/SourceTable.h"
#include "tools/datawriter/BackdropWriter.h"

#include <box2d/b2_collision.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Content {

// One tile set of a level's backdrop: quads of one texture on one layer.
//   [[backdrop.tiles]]
//   layer = "main"            default: the level's default layer
//   texture = "grass"         a texture of the backdrop's list
//   depth = -10   blend = false
// and either rectangles, each showing the whole texture once, or once every
// "repeat" pixels:
//   rects = [[0, 0, 416, 32]]   repeat = [32, 32]
// or a map of tiles cut from the texture in cells of "cell" texels:
//   tile = [16, 16]           pixels a map character covers
//   cell = [16, 16]           texels of a tile in the texture (default: tile)
//   origin = [0, 0]           the bottom-left corner of the map's last row
//   map = """ ... """         rows top to bottom; a space is no tile
//   [backdrop.tiles.key]      "#" = 0  ... the cell of each character, left
//                             to right from the texture's top row
struct TileSetSource {
    SourcePlace place;
    std::string layer;
    SourcePlace layerPlace;
    std::string texture;
    SourcePlace texturePlace;
    std::int32_t depth = 0;
    bool blend = false;
    std::vector<b2AABB> rects;
    std::optional<b2Vec2> repeat;
    std::vector<std::string> mapRows;
    b2Vec2 tile{16.0f, 16.0f};
    b2Vec2 cell{16.0f, 16.0f};
    b2Vec2 origin{0.0f, 0.0f};
    std::map<char, int> key;
};

// The textures a backdrop draws with: a texture group of content/groups/
// ("group") or its own list ("textures"), then its tile sets.
struct BackdropSource {
    SourcePlace place;
    std::string group;
    std::vector<std::string> textures;
    std::vector<TileSetSource> tileSets;
};

BackdropSource ReadBackdropSource(const SourceTable& table);

// The tile set's quads over a texture of that many texels; a map cell that
// does not fit the texture is refused at the tile set's line.
std::vector<DataWriter::TileQuad> MakeTileQuads(const TileSetSource& tiles, int textureWidth, int textureHeight);

} // namespace Content

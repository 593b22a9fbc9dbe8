/*
 * Reads a backdrop table with its tile sets, and turns a tile set into quads with texture
 * coordinates. A tile set is either a list of rectangles or a map of characters whose key gives
 * the texture's cell for each. Reading checks all that can be known without the texture;
 * MakeTileQuads is given the texture's size and checks the cells against it. Map rows and texture
 * cells are counted from the top, while positions and v coordinates grow upwards, so both are
 * turned over there.
 */
#include "tools/content/BackdropSource.h"
#include "tools/content/SourceKeys.h"

#include <cmath>
#include <sstream>

namespace Content {

namespace {

std::vector<b2AABB> Rects(const SourceTable& source)
{
    std::vector<b2AABB> rects;
    const toml::node* node = source.Find("rects");
    const toml::array* array = node != nullptr ? node->as_array() : nullptr;
    if (array == nullptr || array->empty()) {
        source.Fail("rects", "\"rects\" must be an array of [x0, y0, x1, y1]");
    }
    for (const toml::node& element : *array) {
        const toml::array* rect = element.as_array();
        if (rect == nullptr || rect->size() != 4) {
            source.GetFile().Fail(element, "a rectangle must be [x0, y0, x1, y1]");
        }
        float v[4];
        for (std::size_t i = 0; i < 4; ++i) {
            // The size check above makes sure that get(i) finds an element for each of the four
            // indices.
            v[i] = static_cast<float>(NumberOf(source.GetFile(), *rect->get(i), "a rectangle's corner"));
        }
        // Written as a negated comparison so that a nan, which TOML allows, is refused too.
        // Rectangles of no width or height are refused as well.
        if (!(v[2] > v[0]) || !(v[3] > v[1])) {
            source.GetFile().Fail(element, "a rectangle's upper corner must lie above and right of its lower one");
        }
        rects.push_back({{v[0], v[1]}, {v[2], v[3]}});
    }
    return rects;
}

// Blank rows at the end are dropped, but those at the top or in the middle stay. The last row
// rests on the origin, so a leftover blank one, such as the indent before the closing quotes,
// would lift the whole map by a tile.
std::vector<std::string> MapRows(const SourceTable& source)
{
    std::istringstream text(source.String("map"));
    std::vector<std::string> rows;
    for (std::string row; std::getline(text, row);) {
        rows.push_back(row);
    }
    // A map written as a multi-line string begins on the line after its quotes.
    while (!rows.empty() && rows.back().find_first_not_of(' ') == std::string::npos) {
        rows.pop_back();
    }
    if (rows.empty()) {
        source.Fail("map", "\"map\" has no rows");
    }
    return rows;
}

std::map<char, int> Key(const SourceTable& source)
{
    const std::optional<SourceTable> table = source.Table("key");
    if (!table) {
        source.Fail("map", "a map needs a \"key\" table from characters to cells");
    }
    std::map<char, int> key;
    for (const auto& [name, value] : table->GetTable()) {
        // The size is in bytes, so a letter that takes several bytes in UTF-8 is refused. A space
        // is kept for places without a tile.
        if (name.str().size() != 1 || name.str()[0] == ' ') {
            table->Fail(name.str(), "a map key must be one character other than a space");
        }
        const std::int64_t cell = table->Integer(name.str());
        if (cell < 0 || cell > 4095) {
            table->Fail(name.str(), "a cell must be from 0 to 4095");
        }
        key[name.str()[0]] = static_cast<int>(cell);
    }
    return key;
}

b2Vec2 PositiveSize(const SourceTable& source, const char* key, const b2Vec2& fallback)
{
    const b2Vec2 size = source.Vec2(key, fallback);
    // The negated form also refuses nan. No result is below 1, so callers can divide by it.
    if (!(size.x >= 1.0f) || !(size.y >= 1.0f)) {
        source.Fail(key, "\"" + std::string(key) + "\" must be at least [1, 1]");
    }
    return size;
}

TileSetSource ReadTileSet(const SourceTable& source)
{
    source.AllowOnly(KeyNames(SourceTableKind::TileSet));
    TileSetSource tiles;
    tiles.place = source.Place();
    tiles.layer = source.String("layer", "");
    tiles.layerPlace = source.PlaceOf("layer");
    tiles.texture = source.String("texture");
    tiles.texturePlace = source.PlaceOf("texture");
    tiles.depth = static_cast<std::int32_t>(source.Integer("depth", 0));
    tiles.blend = source.Bool("blend", false);
    // Equal answers mean both or neither, and one comparison refuses the two cases.
    if (source.Has("rects") == source.Has("map")) {
        throw ContentError(tiles.place, "a tile set has either \"rects\" or a \"map\"");
    }
    if (source.Has("rects")) {
        tiles.rects = Rects(source);
        if (source.Has("repeat")) {
            tiles.repeat = PositiveSize(source, "repeat", b2Vec2(1.0f, 1.0f));
        }
        return tiles;
    }
    tiles.mapRows = MapRows(source);
    tiles.key = Key(source);
    tiles.tile = PositiveSize(source, "tile", b2Vec2(16.0f, 16.0f));
    // Falls back to the tile's size, so "tile" has to be read first.
    tiles.cell = PositiveSize(source, "cell", tiles.tile);
    tiles.origin = source.Vec2("origin", b2Vec2(0.0f, 0.0f));
    // Each character used is looked up now, so that key.at() in MakeTileQuads finds an entry for
    // it.
    for (const std::string& row : tiles.mapRows) {
        for (const char c : row) {
            if (c != ' ' && tiles.key.find(c) == tiles.key.end()) {
                source.Fail("map", "the map uses '" + std::string(1, c) + "', which \"key\" lacks");
            }
        }
    }
    return tiles;
}

b2AABB Box(float x0, float y0, float x1, float y1)
{
    return {{x0, y0}, {x1, y1}};
}

} // namespace

BackdropSource ReadBackdropSource(const SourceTable& table)
{
    table.AllowOnly(KeyNames(SourceTableKind::Backdrop));
    BackdropSource backdrop;
    backdrop.place = table.Place();
    backdrop.group = table.String("group", "");
    backdrop.textures = table.Strings("textures");
    if (!backdrop.group.empty() && !backdrop.textures.empty()) {
        table.Fail("textures", "a backdrop takes its textures from a \"group\" or lists its own, not both");
    }
    for (const SourceTable& tiles : table.Tables("tiles")) {
        backdrop.tileSets.push_back(ReadTileSet(tiles));
    }
    return backdrop;
}

std::vector<DataWriter::TileQuad> MakeTileQuads(const TileSetSource& tiles, int textureWidth, int textureHeight)
{
    std::vector<DataWriter::TileQuad> quads;
    if (!tiles.rects.empty()) {
        for (const b2AABB& rect : tiles.rects) {
            const b2Vec2 extent = rect.upperBound - rect.lowerBound;
            // With "repeat" the texture coordinates count copies: a rectangle of 64 by 32 and a
            // repeat of [16, 16] run to 4 and 2. Without it one copy is stretched over the
            // rectangle.
            const b2Vec2 copies = tiles.repeat ? b2Vec2(extent.x / tiles.repeat->x, extent.y / tiles.repeat->y)
                                               : b2Vec2(1.0f, 1.0f);
            quads.push_back({rect, Box(0.0f, 0.0f, copies.x, copies.y)});
        }
        return quads;
    }
    // Only whole cells count, as the cast drops the fraction. A cell wider than the texture gives
    // 0 columns.
    const int columns = static_cast<int>(textureWidth / tiles.cell.x);
    const int rows = static_cast<int>(textureHeight / tiles.cell.y);
    const int rowCount = static_cast<int>(tiles.mapRows.size());
    for (int r = 0; r < rowCount; ++r) {
        for (std::size_t c = 0; c < tiles.mapRows[r].size(); ++c) {
            const char character = tiles.mapRows[r][c];
            if (character == ' ') {
                continue;
            }
            const int cell = tiles.key.at(character);
            // The test for columns also protects the division and remainder by it below. Cells are
            // numbered from 0, so 4 columns and 2 rows allow 0 to 7.
            if (columns < 1 || cell >= columns * rows) {
                throw ContentError(tiles.place, "the key's cell " + std::to_string(cell) +
                                                    " lies outside the texture");
            }
            // For cell 5 of a 64 by 32 texture with cells of 16, the column is 5 % 4 = 1, so u
            // runs from 0.25 to 0.5. The row is 5 / 4 = 1 by whole division, so v runs from 0 to
            // 0.5.
            const float u0 = (cell % columns) * tiles.cell.x / textureWidth;
            const float u1 = u0 + tiles.cell.x / textureWidth;
            const float v1 = 1.0f - (cell / columns) * tiles.cell.y / textureHeight;
            const float v0 = v1 - tiles.cell.y / textureHeight;
            const float x0 = tiles.origin.x + c * tiles.tile.x;
            // With three rows, tiles 16 high and an origin at 0, the first row starts at y 32 and
            // the last at 0.
            const float y0 = tiles.origin.y + (rowCount - 1 - r) * tiles.tile.y;
            quads.push_back({Box(x0, y0, x0 + tiles.tile.x, y0 + tiles.tile.y), Box(u0, v0, u1, v1)});
        }
    }
    return quads;
}

} // namespace Content

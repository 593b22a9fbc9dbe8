/*
 * Reads a texture's source file into a TextureSource and turns that into the record to be written.
 * ReadTextureSource builds the image first, from character grids and a palette or from a
 * procedural pattern, and then settles filtering and storage. ReadFilter has to run before
 * ReadStorage, which adjusts the filter and mipmap choice it finds. MakeTextureRecord relies on
 * the combinations these checks let through and produces either a compressed record or a raw one
 * with its levels.
 */
#include "tools/content/TextureSource.h"
#include "tools/content/SourceKeys.h"

#include "tools/content/SourceTable.h"
#include "tools/content/TexturePattern.h"

#include <GL/glext.h>

#include <map>
#include <sstream>
#include <vector>

namespace Content {

namespace {

bool IsPowerOfTwo(std::int64_t value)
{
    // A power of two has a single bit set, so clearing the lowest one leaves 0: 8 & 7 is 0, but 12
    // & 11 is 8. Zero would pass that test and is excluded first.
    return value > 0 && (value & (value - 1)) == 0;
}

std::vector<std::string> RowsOf(const SourceTable& source, const std::string& text)
{
    std::istringstream lines(text);
    std::vector<std::string> rows;
    for (std::string row; std::getline(lines, row);) {
        // getline splits at the line feed only, so a CRLF file would leave a carriage return as an
        // extra pixel in each row.
        if (!row.empty() && row.back() == '\r') {
            row.pop_back();
        }
        // Blank lines are dropped wherever they stand, so a multi-line string may begin and end on
        // lines of its own. Row numbers in the message below count only the rows kept.
        if (!row.empty()) {
            rows.push_back(row);
        }
    }
    if (rows.empty()) {
        source.Fail("grid", "a \"grid\" has no rows");
    }
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (rows[r].size() != rows.front().size()) {
            source.Fail("grid", "row " + std::to_string(r + 1) + " of a \"grid\" is " + std::to_string(rows[r].size()) +
                                    " long and its first row " + std::to_string(rows.front().size()));
        }
    }
    return rows;
}

// One grid, or an array of grids of one size set side by side (the frames of
// an animation sheet, left to right).
std::vector<std::string> GridRows(const SourceTable& source)
{
    // The node is used without a null test: callers must know that "grid" is present, as
    // ReadTextureSource does before it calls PixelArt.
    const toml::node* node = source.Find("grid");
    if (node->as_string() != nullptr) {
        return RowsOf(source, source.String("grid"));
    }
    const toml::array* grids = node->as_array();
    if (grids == nullptr || grids->empty()) {
        source.Fail("grid", "\"grid\" must be a string of rows or an array of them");
    }
    std::vector<std::string> rows;
    std::size_t frameWidth = 0;
    for (const toml::node& grid : *grids) {
        const auto* text = grid.as_string();
        if (text == nullptr) {
            source.Fail("grid", "\"grid\" must be a string of rows or an array of them");
        }
        const std::vector<std::string> frame = RowsOf(source, text->get());
        // RowsOf never returns an empty list, so empty rows can only mean the first frame. It sets
        // the size that the others must match.
        if (rows.empty()) {
            rows = frame;
            frameWidth = frame.front().size();
            continue;
        }
        // Compared with frameWidth and not with rows.front(), which grows with each frame added.
        if (frame.size() != rows.size() || frame.front().size() != frameWidth) {
            source.GetFile().Fail(grid, "the grids of an array must all have the same size");
        }
        for (std::size_t r = 0; r < rows.size(); ++r) {
            // Row r of each frame continues row r of the sheet: three 8 x 8 grids give 8 rows of
            // 24 characters.
            rows[r] += frame[r];
        }
    }
    return rows;
}

std::map<char, Rgba> Palette(const SourceTable& source)
{
    const std::optional<SourceTable> table = source.Table("palette");
    if (!table) {
        source.Fail("palette", "pixel art needs a \"palette\"");
    }
    std::map<char, Rgba> palette;
    for (const auto& [key, value] : table->GetTable()) {
        // The size is in bytes, so a character outside ASCII, which takes several in UTF-8, is
        // refused. Grid rows are looked up byte by byte in the same way.
        if (key.str().size() != 1) {
            table->Fail(key.str(), "a palette key must be one character");
        }
        palette[key.str()[0]] = ColourOf(source.GetFile(), value, "palette colour");
    }
    return palette;
}

PixelImage PixelArt(const SourceTable& source)
{
    const std::vector<std::string> rows = GridRows(source);
    const std::map<char, Rgba> palette = Palette(source);
    const std::int64_t scale = source.Integer("scale", 1);
    // Checked while still 64-bit, so the narrowing to int below cannot change the value.
    if (scale < 1 || scale > 64) {
        source.Fail("scale", "\"scale\" must be from 1 to 64");
    }
    const int s = static_cast<int>(scale);
    const int width = static_cast<int>(rows.front().size()) * s;
    const int height = static_cast<int>(rows.size()) * s;
    // Tested on the sheet after scaling, with its frames joined: three 8-wide frames make 24 and
    // are refused, four make 32 and pass. A scale of 3 can never pass, whatever the grid.
    if (!IsPowerOfTwo(width) || !IsPowerOfTwo(height)) {
        source.Fail("grid", "the texture is " + std::to_string(width) + " x " + std::to_string(height) +
                                "; its width and height must be powers of two");
    }
    PixelImage image(width, height);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            const auto colour = palette.find(rows[r][c]);
            // Only characters the grid uses need a colour; unused palette entries do no harm.
            if (colour == palette.end()) {
                source.Fail("grid", "the grid uses '" + std::string(1, rows[r][c]) + "', which the palette lacks");
            }
            // Grid rows run top to bottom; the image's rows bottom to top.
            const int y0 = height - static_cast<int>(r + 1) * s;
            // Fills the s x s block of one grid character. With 8 rows at scale 4 the height is
            // 32, so row 0 covers y 28 to 31 and row 7 covers y 0 to 3.
            for (int dy = 0; dy < s; ++dy) {
                for (int dx = 0; dx < s; ++dx) {
                    image.Set(static_cast<int>(c) * s + dx, y0 + dy, colour->second);
                }
            }
        }
    }
    return image;
}

PixelImage Pattern(const SourceTable& source)
{
    const std::int64_t width = source.Integer("width");
    const std::int64_t height = source.Integer("height");
    if (!IsPowerOfTwo(width) || !IsPowerOfTwo(height) || width > 4096 || height > 4096) {
        // Blames the height only when the width is fine by itself; if both are wrong, the error is
        // placed at the width.
        source.Fail(IsPowerOfTwo(width) && width <= 4096 ? "height" : "width",
                    "the texture is " + std::to_string(width) + " x " + std::to_string(height) +
                        "; its width and height must be powers of two up to 4096");
    }
    return MakePatternImage(source, static_cast<int>(width), static_cast<int>(height));
}

void ReadFilter(const SourceTable& source, TextureSource& texture)
{
    const std::string filter = source.String("filter", "nearest");
    if (filter == "nearest") {
        texture.magFilter = texture.minFilter = GL_NEAREST;
    } else if (filter == "linear") {
        texture.magFilter = texture.minFilter = GL_LINEAR;
    } else if (filter == "mipmap") {
        texture.magFilter = GL_LINEAR;
        // Only the minifying filter may name mipmaps; OpenGL accepts just GL_NEAREST or GL_LINEAR
        // for magnifying.
        texture.minFilter = GL_LINEAR_MIPMAP_LINEAR;
        texture.mipmaps = true;
    } else {
        source.Fail("filter", "\"filter\" must be \"nearest\", \"linear\" or \"mipmap\"");
    }
}

void ReadStorage(const SourceTable& source, TextureSource& texture)
{
    const std::string storage = source.String("storage", "raw");
    if (storage == "raw") {
        texture.storage = TextureStorage::Raw;
    } else if (storage == "dxt1") {
        texture.storage = TextureStorage::Dxt1;
    } else if (storage == "dxt5") {
        texture.storage = TextureStorage::Dxt5;
    } else {
        source.Fail("storage", "\"storage\" must be \"raw\", \"dxt1\" or \"dxt5\"");
    }
    const std::string format = source.String("format", "rgba");
    if (format != "rgba" && format != "rgb") {
        source.Fail("format", "\"format\" must be \"rgba\" or \"rgb\"");
    }
    // Writing "rgba" with compressed storage passes, since it equals the default and cannot be
    // told from an absent key.
    if (format == "rgb" && texture.storage != TextureStorage::Raw) {
        source.Fail("format", "\"format\" is for raw textures only");
    }
    texture.rgb = format == "rgb";
    // Compressed records always hold the whole chain.
    if (texture.storage != TextureStorage::Raw && !texture.mipmaps) {
        // A texture with mipmaps needs a minifying filter that samples them, so the one from
        // ReadFilter is replaced by its mipmapped counterpart. "nearest" with "dxt1" ends as
        // GL_NEAREST_MIPMAP_NEAREST and keeps its hard pixels.
        texture.minFilter = texture.magFilter == GL_NEAREST ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR;
        texture.mipmaps = true;
    }
}

// Copies three bytes of every four, so 16 bytes of RGBA become 12 of RGB.
std::vector<unsigned char> WithoutAlpha(const std::vector<unsigned char>& rgba)
{
    std::vector<unsigned char> rgb;
    rgb.reserve(rgba.size() / 4 * 3);
    for (std::size_t at = 0; at + 3 < rgba.size(); at += 4) {
        rgb.insert(rgb.end(), {rgba[at], rgba[at + 1], rgba[at + 2]});
    }
    return rgb;
}

} // namespace

TextureSource ReadTextureSource(const SourceFile& file, const std::string& name)
{
    const SourceTable source(file, file.GetRoot());
    // Runs before any value is read, so a misspelt key is reported as unknown and not as a missing
    // one or by its default taking effect.
    source.AllowOnly(KeyNames(SourceTableKind::Texture));
    TextureSource texture;
    texture.name = name;
    texture.place = file.PlaceOfFile();
    // Equal answers mean both keys or neither, and either case is refused. Past this point exactly
    // one is present, which the choice below depends on.
    if (source.Has("grid") == source.Has("pattern")) {
        throw ContentError(file.PlaceOfFile(), "a texture is either pixel art (\"grid\") or a \"pattern\"");
    }
    texture.image = source.Has("grid") ? PixelArt(source) : Pattern(source);
    ReadFilter(source, texture);
    ReadStorage(source, texture);
    return texture;
}

// Compressed textures get the full-size RGBA image and no level list; only the raw path builds its
// levels here.
DataWriter::TextureRecord MakeTextureRecord(const TextureSource& texture)
{
    const PixelImage& image = texture.image;
    if (texture.storage == TextureStorage::Dxt1) {
        return DataWriter::MakeDxtTexture(image.width, image.height, GL_COMPRESSED_RGB_S3TC_DXT1_EXT, image.rgba,
                                          texture.magFilter, texture.minFilter);
    }
    if (texture.storage == TextureStorage::Dxt5) {
        return DataWriter::MakeDxtTexture(image.width, image.height, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, image.rgba,
                                          texture.magFilter, texture.minFilter);
    }
    std::vector<std::vector<unsigned char>> levels =
        texture.mipmaps ? DataWriter::MakeMipmapChain(image.width, image.height, 4, image.rgba)
                        : std::vector<std::vector<unsigned char>>{image.rgba};
    // Alpha goes only after the chain is built, because MakeMipmapChain is told to expect 4
    // channels. Each level has to be stripped, since the record declares a single format for them
    // all.
    if (texture.rgb) {
        for (auto& level : levels) {
            level = WithoutAlpha(level);
        }
    }
    return DataWriter::MakeRawTexture(image.width, image.height, texture.rgb ? GL_RGB : GL_RGBA, GL_UNSIGNED_BYTE,
                                      levels, texture.magFilter, texture.minFilter);
}

} // namespace Content

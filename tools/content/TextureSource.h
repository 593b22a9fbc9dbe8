#pragma once

#include "tools/content/PixelImage.h"
#include "tools/content/SourceFile.h"
#include "tools/datawriter/TextureWriter.h"

#include <string>

namespace Content {

// How a texture is stored in the data files.
enum class TextureStorage {
    Raw,  // raw pixels, "format" "rgba" (default) or "rgb"
    Dxt1, // S3TC DXT1, opaque
    Dxt5  // S3TC DXT5, with alpha
};

// One texture of content/textures/: its pixels and how the game is to store
// and filter it. A source is either pixel art:
//   palette = { "." = "transparent", "o" = "#ff8c00" }   one character a colour
//   grid = """ ... """                                    rows top to bottom, or an
//                                                         array of such grids set side by side
//   scale = 2                                             texels a grid cell (default 1)
// or a pattern (see TexturePattern.h) with width and height. Then
//   filter = "nearest" | "linear" | "mipmap" (linear with the full mipmap chain)
//   storage = "raw" | "dxt1" | "dxt5"
// Width and height must be powers of two.
struct TextureSource {
    std::string name;
    SourcePlace place;
    PixelImage image;
    TextureStorage storage = TextureStorage::Raw;
    bool rgb = false;
    bool mipmaps = false;
    int magFilter = GL_NEAREST;
    int minFilter = GL_NEAREST;
};

// Reads the source, refusing what the game cannot load at its line.
TextureSource ReadTextureSource(const SourceFile& file, const std::string& name);

// The texture record the game reads.
DataWriter::TextureRecord MakeTextureRecord(const TextureSource& texture);

} // namespace Content

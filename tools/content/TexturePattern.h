#pragma once

#include "tools/content/PixelImage.h"
#include "tools/content/SourceTable.h"

namespace Content {

// A procedural image described by a texture source's "pattern" key:
//   "solid"    one colour ("colours" = [c])
//   "gradient" from the first colour at the bottom (or left, with
//              direction = "horizontal") to the second at the top (or right)
//   "checker"  squares of "cell" pixels in the two colours
//   "stripes"  bands of "cell" pixels in the two colours, horizontal bands
//              unless direction = "vertical"
//   "noise"    each pixel a seeded random mix of the two colours ("seed")
//   "bricks"   bricks of "brick" = [w, h] pixels in the first colour, mortar
//              lines of one pixel in the second, every other row shifted
//   "disc"     the colour in a round spot with a soft edge fading to
//              transparent, for particles
// Refuses an unknown pattern or a wrong number of colours at their line.
PixelImage MakePatternImage(const SourceTable& source, int width, int height);

// A colour as the texture sources write it: "#rrggbb", "#rrggbbaa" or
// "transparent".
Rgba ColourOf(const SourceFile& file, const toml::node& node, const std::string& what);

} // namespace Content

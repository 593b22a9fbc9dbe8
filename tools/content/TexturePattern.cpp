/*
 * Draws procedural textures pixel by pixel from the keys of a texture source. MakePatternImage
 * picks a painter by the "pattern" key; the painter reads its colours and options first, then
 * fills an image of the requested size. ColourOf turns one written colour into bytes and also
 * serves the palette of pixel art. Bad input goes to Fail, and the code relies on Fail not
 * returning: Colours, for one, goes on to use the array it has just checked.
 */
#include "tools/content/TexturePattern.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace Content {

namespace {

// Gives 0 to 15 for a hex digit in either case and -1 for other characters, which ColourOf tests
// for.
int Hex(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// The count must match exactly, so callers can index the result up to count - 1 without a check of
// their own.
std::vector<Rgba> Colours(const SourceTable& source, std::size_t count)
{
    const toml::node* node = source.Find("colours");
    const toml::array* array = node != nullptr ? node->as_array() : nullptr;
    if (array == nullptr || array->size() != count) {
        source.Fail("colours", "pattern \"" + source.String("pattern") + "\" takes \"colours\" = an array of " +
                                   std::to_string(count) + (count == 1 ? " colour" : " colours"));
    }
    std::vector<Rgba> colours;
    for (const toml::node& element : *array) {
        colours.push_back(ColourOf(source.GetFile(), element, "a colour"));
    }
    return colours;
}

bool Horizontal(const SourceTable& source, const char* fallback)
{
    const std::string direction = source.String("direction", fallback);
    if (direction != "horizontal" && direction != "vertical") {
        source.Fail("direction", "\"direction\" must be \"horizontal\" or \"vertical\"");
    }
    return direction == "horizontal";
}

int Cell(const SourceTable& source)
{
    const std::int64_t cell = source.Integer("cell", 4);
    // The painters divide by the cell size, so 0 has to be refused here.
    if (cell < 1) {
        source.Fail("cell", "\"cell\" must be at least 1");
    }
    return static_cast<int>(cell);
}

PixelImage Gradient(const SourceTable& source, int width, int height)
{
    const std::vector<Rgba> c = Colours(source, 2);
    const bool horizontal = Horizontal(source, "vertical");
    PixelImage image(width, height);
    // Dividing by the extent less one lets the last row or column reach exactly 1: a height of 8
    // gives 7 steps, from 0/7 to 7/7. The lower limit of 1 avoids a division by zero in an image
    // one pixel across.
    const int steps = std::max(1, (horizontal ? width : height) - 1);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.Set(x, y, Mix(c[0], c[1], static_cast<float>(horizontal ? x : y) / steps));
        }
    }
    return image;
}

PixelImage Checker(const SourceTable& source, int width, int height)
{
    const std::vector<Rgba> c = Colours(source, 2);
    const int cell = Cell(source);
    PixelImage image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The parity of the cell's column plus its row picks the colour. With cell = 4, pixel
            // (5, 2) has 1 + 0 = 1 and takes the second colour; pixel (5, 6) has 1 + 1 = 2 and
            // takes the first.
            image.Set(x, y, c[(x / cell + y / cell) % 2]);
        }
    }
    return image;
}

PixelImage Stripes(const SourceTable& source, int width, int height)
{
    const std::vector<Rgba> c = Colours(source, 2);
    const int cell = Cell(source);
    // Here the direction says how the bands lie, so vertical bands change along x. In Gradient it
    // names the axis along which the colour changes.
    const bool vertical = !Horizontal(source, "horizontal");
    PixelImage image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.Set(x, y, c[((vertical ? x : y) / cell) % 2]);
        }
    }
    return image;
}

PixelImage Noise(const SourceTable& source, int width, int height)
{
    const std::vector<Rgba> c = Colours(source, 2);
    // The engine's sequence is fixed by the standard, so a seed always gives
    // the same image.
    std::mt19937 random(static_cast<std::uint32_t>(source.Integer("seed", 1)));
    PixelImage image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The remainder runs from 0 to 255, so dividing by 255 can reach both pure colours.
            // One number is drawn per pixel, row by row, so another loop order would change the
            // image a seed gives.
            image.Set(x, y, Mix(c[0], c[1], static_cast<float>(random() % 256) / 255.0f));
        }
    }
    return image;
}

PixelImage Bricks(const SourceTable& source, int width, int height)
{
    const std::vector<Rgba> c = Colours(source, 2);
    const b2Vec2 brick = source.Vec2("brick", b2Vec2(16.0f, 8.0f));
    // The casts drop fractions, so a width of 16.9 counts as 16, and the check below sees the
    // whole numbers.
    const int bw = static_cast<int>(brick.x);
    const int bh = static_cast<int>(brick.y);
    // At a size of 1 the mortar test below would hold for every pixel and no brick would show.
    if (bw < 2 || bh < 2) {
        source.Fail("brick", "\"brick\" must be at least [2, 2]");
    }
    PixelImage image(width, height);
    for (int y = 0; y < height; ++y) {
        const int row = y / bh;
        for (int x = 0; x < width; ++x) {
            // Odd rows move by half a brick. At the default 16 x 8 the upright joints fall at x =
            // 15, 31 and so on in even rows, and at x = 7, 23 and so on in odd ones.
            const int shifted = x + (row % 2) * (bw / 2);
            // Mortar takes the last pixel row and column of the brick's own size, so a 16 x 8
            // brick shows 15 x 7 pixels of the first colour.
            const bool mortar = y % bh == bh - 1 || shifted % bw == bw - 1;
            image.Set(x, y, c[mortar ? 1 : 0]);
        }
    }
    return image;
}

PixelImage Disc(const SourceTable& source, int width, int height)
{
    const Rgba colour = Colours(source, 1)[0];
    PixelImage image(width, height);
    const float cx = 0.5f * width;
    const float cy = 0.5f * height;
    const float radius = 0.5f * std::min(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Measured from pixel centres, hence the 0.5, so that the spot is symmetric. The
            // distance is 0 in the middle and 1 at the nearest image edge; at 0.7 about half of
            // the alpha is left.
            const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy) / radius;
            // Full colour in the middle, then a soft fall to nothing at the rim.
            const float t = d <= 0.4f ? 0.0f : std::min(1.0f, (d - 0.4f) / 0.6f);
            Rgba pixel = colour;
            // Only alpha fades, starting from the colour's own alpha. Red, green and blue stay the
            // same out to the corners, so filtering does not blend another hue into the rim.
            pixel[3] = static_cast<unsigned char>(std::lround(colour[3] * (1.0f - t)));
            image.Set(x, y, pixel);
        }
    }
    return image;
}

} // namespace

Rgba ColourOf(const SourceFile& file, const toml::node& node, const std::string& what)
{
    const auto* text = node.as_string();
    if (text != nullptr && text->get() == "transparent") {
        return {0, 0, 0, 0};
    }
    // A node that is not a string leaves the value empty; it then fails the shape test, skips the
    // loop and is refused below.
    const std::string value = text != nullptr ? text->get() : std::string();
    const bool shaped = (value.size() == 7 || value.size() == 9) && value[0] == '#';
    Rgba colour{0, 0, 0, 255};
    // Each pass reads two digits into one channel. "#ff8c00" gives 255, 8 * 16 + 12 = 140 and 0,
    // and alpha keeps its preset 255; the nine-character form overwrites alpha in a fourth pass.
    for (std::size_t i = 0; shaped && 1 + 2 * i < value.size(); ++i) {
        const int high = Hex(value[1 + 2 * i]);
        const int low = Hex(value[2 + 2 * i]);
        if (high < 0 || low < 0) {
            file.Fail(node, what + " must be \"#rrggbb\", \"#rrggbbaa\" or \"transparent\"");
        }
        colour[i] = static_cast<unsigned char>(high * 16 + low);
    }
    if (!shaped) {
        file.Fail(node, what + " must be \"#rrggbb\", \"#rrggbbaa\" or \"transparent\"");
    }
    return colour;
}

PixelImage MakePatternImage(const SourceTable& source, int width, int height)
{
    const std::string pattern = source.String("pattern");
    if (pattern == "solid") {
        return PixelImage(width, height, Colours(source, 1)[0]);
    }
    if (pattern == "gradient") {
        return Gradient(source, width, height);
    }
    if (pattern == "checker") {
        return Checker(source, width, height);
    }
    if (pattern == "stripes") {
        return Stripes(source, width, height);
    }
    if (pattern == "noise") {
        return Noise(source, width, height);
    }
    if (pattern == "bricks") {
        return Bricks(source, width, height);
    }
    if (pattern == "disc") {
        return Disc(source, width, height);
    }
    // A new pattern needs a branch above and its name in this message.
    source.Fail("pattern", "unknown pattern \"" + pattern +
                               "\"; it must be solid, gradient, checker, stripes, noise, bricks or disc");
}

} // namespace Content

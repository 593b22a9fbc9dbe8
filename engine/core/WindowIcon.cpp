/*
 * Draws the window icon from a 16 by 16 grid of letters held in the code, so no image file is
 * read. ScaleArt turns the grid into RGBA bytes, asking PaletteColour for each pixel.
 * MakeWindowIcons collects the sizes largest first, while SetWindowIcon builds its own 256 pixel
 * image.
 */
#include "engine/core/WindowIcon.h"

#include <SFML/Window/Window.hpp>

#include <array>
#include <cstddef>

namespace TorvEngine {

namespace {

constexpr unsigned ArtSize = 16;

// The bird, one character a pixel; see PaletteColour for the letters.
constexpr std::array<const char*, ArtSize> Art = {
    "................",
    ".....kkkkk......",
    "...kkyyyyykk....",
    "..kyyyyyyyyyk...",
    "..kyyyyyywbyk...",
    ".kyyyyyyywwyko..",
    ".kdyyyyyyyyykoo.",
    ".kddyyyyyyyykooo",
    ".kdddyyyyllyko..",
    ".kddyyylllllk...",
    "..kdylllllllk...",
    "..kkyllllllk....",
    "...kkkkkkkk.....",
    ".....o...o......",
    "....oo..oo......",
    "................",
};

struct Rgba {
    std::uint8_t r, g, b, a;
};

Rgba PaletteColour(char letter)
{
    switch (letter) {
    case 'k': return {58, 36, 24, 255};    // outline
    case 'y': return {242, 193, 46, 255};  // feathers
    case 'd': return {208, 140, 26, 255};  // feathers in shade
    case 'l': return {251, 233, 166, 255}; // breast
    case 'w': return {255, 255, 255, 255}; // eye
    case 'b': return {16, 16, 16, 255};    // pupil
    case 'o': return {240, 106, 30, 255};  // beak and feet
    // The dots of the art end up here: alpha 0 keeps the background transparent.
    default: return {0, 0, 0, 0};
    }
}

// Pixel art keeps its hard edges: every art pixel becomes a square block.
IconImage ScaleArt(unsigned size)
{
    IconImage image{size, std::vector<std::uint8_t>(std::size_t(size) * size * 4)};
    // The size must be a multiple of 16. Below 16 the scale is 0 and the division fails; at 40 the
    // scale is 2, and row 39 would read art row 19, past the end.
    const unsigned scale = size / ArtSize;
    for (unsigned y = 0; y < size; ++y) {
        for (unsigned x = 0; x < size; ++x) {
            const Rgba colour = PaletteColour(Art[y / scale][x / scale]);
            // Four bytes a pixel: at size 32, x 3 and y 1 start at byte (32 + 3) * 4 = 140.
            std::uint8_t* pixel = &image.pixels[(std::size_t(y) * size + x) * 4];
            pixel[0] = colour.r;
            pixel[1] = colour.g;
            pixel[2] = colour.b;
            pixel[3] = colour.a;
        }
    }
    return image;
}

} // namespace

std::vector<IconImage> MakeWindowIcons()
{
    std::vector<IconImage> icons;
    for (unsigned size : {256u, 128u, 64u, 32u, 16u})
        icons.push_back(ScaleArt(size));
    return icons;
}

void SetWindowIcon(sf::Window& window)
{
    const IconImage largest = ScaleArt(256);
    window.setIcon(largest.size, largest.size, largest.pixels.data());
}

} // namespace TorvEngine

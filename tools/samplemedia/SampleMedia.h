#pragma once

#include <boost/filesystem/path.hpp>

// A small project that exercises every kind of data file the game reads at
// start: the project file, one level with a camera, a sprite with its
// animation set, a text in the default font, a backdrop from a texture group
// and a floor, one sound sample and the level's music. It stands in for the game's data until the
// real levels exist.
namespace SampleMedia {

// The level's file name under "Media/Levels/".
constexpr const char* LevelFileName = "Nest.plevel";
// The colours the start level shows, as 8-bit RGB: the sky behind the level,
// the ground under the floor, and the sprite.
constexpr unsigned char SkyColour[3] = {90, 160, 220};
constexpr unsigned char GroundColour[3] = {120, 80, 40};
constexpr unsigned char SpriteColour[3] = {255, 140, 0};

// Writes every file of the project into `media` (the "Media" folder),
// creating the folders it needs and replacing files already there. The font
// folder is not touched. Throws std::ios_base::failure naming a file that
// cannot be written.
void WriteSampleMedia(const boost::filesystem::path& media);

} // namespace SampleMedia

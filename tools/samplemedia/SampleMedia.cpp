/*
 * Builds records for a tiny project in memory and hands them to the DataWriter functions, which
 * turn them into a project file, a level file, an animation set and a texture group; two sounds
 * are synthesised and written here directly. WriteSampleMedia drives it all and makes the folders
 * before any file is opened. The files refer to one another by numeric id, by file name and by
 * position in a list, so the shared constants and the order of the textures keep them consistent.
 */
#include "tools/samplemedia/SampleMedia.h"

#include "tools/datawriter/AnimationSetWriter.h"
#include "tools/datawriter/LevelFileWriter.h"
#include "tools/datawriter/ProjectFileWriter.h"
#include "tools/datawriter/TextureGroupWriter.h"
#include "tools/datawriter/TextureWriter.h"

#include <boost/filesystem/operations.hpp>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <ios>
#include <string>
#include <vector>

namespace SampleMedia {

namespace {

// Parameters carry ids as decimal text, while records hold them as numbers. The project's
// "startLevel" is "100", for example, and matches the level record's id 100, so both sides must
// come from the same constant.
constexpr std::uint64_t ProjectId = 1;
constexpr std::uint64_t LevelId = 100;
constexpr std::uint64_t MainLayerId = 10;
constexpr std::uint64_t BirdClassId = 200;
constexpr std::uint64_t CameraInstanceId = 20;
constexpr std::uint64_t BirdInstanceId = 21;
constexpr std::uint64_t TitleInstanceId = 22;
constexpr std::uint64_t MusicId = 300;
constexpr std::uint64_t SampleId = 400;
constexpr std::uint64_t IdleAnimationId = 900;

// Each name is used twice, once in the record that refers to the file and once in the path it is
// written to.
const char* const AnimationSetName = "Bird.panim";
const char* const TextureGroupFile = "Nest.ptex";
const char* const MusicFile = "Nest.wav";
const char* const SampleFile = "bird_jump.wav";

constexpr float LevelWidth = 1024.0f;
constexpr float LevelHeight = 768.0f;
// An integer because the chain's points are built from it unconverted; the ground tile casts it to
// float, so the drawn ground ends exactly at the floor.
constexpr std::int32_t FloorHeight = 64;
// Low in the level, so that the view around it takes in the ground too.
const b2Vec2 CameraPosition(512.0f, 200.0f);
// With a half size of 16 the bird's lower edge starts at 104, which is 40 above the floor at 64.
const b2Vec2 BirdPosition(512.0f, 120.0f);
const b2Vec2 TitlePosition(512.0f, 300.0f);
constexpr float BirdHalfSize = 16.0f;

// The lower left corner must come first, as the values are not sorted.
b2AABB Box(float x0, float y0, float x1, float y1)
{
    return {{x0, y0}, {x1, y1}};
}

DataWriter::TextureRecord PlainTexture(const unsigned char (&rgb)[3])
{
    // Gives 16 opaque texels of four bytes, 64 bytes in all.
    constexpr int side = 4;
    std::vector<unsigned char> pixels;
    for (int i = 0; i < side * side; ++i) {
        pixels.insert(pixels.end(), {rgb[0], rgb[1], rgb[2], 255});
    }
    return DataWriter::MakeRawTexture(side, side, GL_RGBA, GL_UNSIGNED_BYTE, {pixels}, GL_NEAREST, GL_NEAREST);
}

DataWriter::AnimationSetFile BirdAnimations()
{
    DataWriter::AnimationSetFile set;
    set.textures = {PlainTexture(SpriteColour)};
    DataWriter::AnimationRecord idle;
    // The bird's "defaultAnimation" parameter names this same id.
    idle.id = IdleAnimationId;
    idle.name = "idle";
    idle.rate = 10;
    idle.frames = {{1, 0, DataWriter::RectangleTexCoords(0.0f, 0.0f, 1.0f, 1.0f)}};
    set.animations = {idle};
    return set;
}

// Turns a centre and half size into corners: the bird at (512, 120) with 16 becomes (496, 104) to
// (528, 136).
DataWriter::InstanceRecord Placed(std::uint64_t id, std::uint64_t classId, std::uint64_t kind, b2Vec2 centre,
                                  float halfSize)
{
    DataWriter::InstanceRecord record;
    record.object.id = id;
    record.object.classId = classId;
    record.object.componentKind = kind;
    record.object.rectangle = Box(centre.x - halfSize, centre.y - halfSize, centre.x + halfSize, centre.y + halfSize);
    record.layerId = MainLayerId;
    return record;
}

// Used for both the project file and the level file, so that the two descriptions of the level
// cannot differ.
DataWriter::LevelRecord StartLevelRecord()
{
    DataWriter::LevelRecord level;
    level.id = LevelId;
    level.parameters = {{"prettyName", "The Nest"}, {"music", std::to_string(MusicId)}};
    level.fileName = LevelFileName;
    level.width = LevelWidth;
    level.height = LevelHeight;
    return level;
}

// The sky over the whole level and the ground under the floor, both from the
// texture group; the floor runs right to left, the side from which the
// physics library holds bodies up; the bird's sprite and the level's title.
DataWriter::LevelFile StartLevel()
{
    DataWriter::LevelFile file;
    file.level = StartLevelRecord();
    DataWriter::LayerRecord main;
    main.id = MainLayerId;
    file.layers = {main};

    file.backdrop.textureGroup = DataWriter::TextureGroupReference{"nest", TextureGroupFile};
    const b2AABB whole = Box(0.0f, 0.0f, 1.0f, 1.0f);
    // The indices 0 and 1 follow the order in which WriteSampleMedia passes the sky and ground
    // textures.
    file.backdrop.tileSets = {
        DataWriter::MakeTileSet(MainLayerId, 0, {{Box(0.0f, 0.0f, LevelWidth, LevelHeight), whole}}, -20),
        DataWriter::MakeTileSet(MainLayerId, 1, {{Box(0.0f, 0.0f, LevelWidth, float(FloorHeight)), whole}}, -10),
    };
    // Runs from (1024, 64) to (0, 64); swapping the points would move the holding side underneath.
    file.staticPhysics.chains = {{DataWriter::StaticPhysicsChain::kSolid, false,
                                  {{std::int32_t(LevelWidth), FloorHeight}, {0, FloorHeight}}}};

    DataWriter::InstanceRecord camera = Placed(CameraInstanceId, 0, 4, CameraPosition, 8.0f);
    // The kind 1 is also the componentKind of the bird's class in Project, so change both
    // together.
    DataWriter::InstanceRecord bird = Placed(BirdInstanceId, BirdClassId, 1, BirdPosition, BirdHalfSize);
    bird.object.animationSet = AnimationSetName;
    bird.object.parameters = {{"defaultAnimation", std::to_string(IdleAnimationId)}};
    // Drawn in the font of "Media/Font", so the level needs that folder too.
    DataWriter::InstanceRecord title = Placed(TitleInstanceId, 0, 3, TitlePosition, 12.0f);
    // Widens the 24 x 24 square to 144 x 24, still centred on x = 512.
    title.object.rectangle.lowerBound.x -= 60.0f;
    title.object.rectangle.upperBound.x += 60.0f;
    title.object.parameters = {
        {"text", "The Nest"}, {"fontSize", "12"}, {"anchorX", "0.5"}, {"colour", "rgba(255,255,255,255)"}};
    file.instances = {camera, bird, title};
    return file;
}

DataWriter::ProjectFile Project()
{
    DataWriter::ProjectFile project;
    project.project = {ProjectId, {{"startLevel", std::to_string(LevelId)}}};
    DataWriter::ClassRecord bird;
    bird.id = BirdClassId;
    bird.parameters = {{"name", "Bird"}};
    bird.componentKind = 1;
    project.classes = {bird};
    project.levels = {StartLevelRecord()};
    project.samples = {{SampleId, {{"name", "bird_jump"}}, SampleFile}};
    project.music = {{MusicId, {{"name", "Nest"}}, MusicFile}};
    return project;
}

// Emits the lowest byte first whatever the machine's own byte order: 22050, or 0x5622, in four
// bytes gives 22 56 00 00. At most four bytes may be asked for, since a shift by 32 is undefined.
void WriteLittleEndian(std::ofstream& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) {
        out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

// A quiet sine tone as 16-bit mono PCM, which the audio library reads.
void WriteTone(const boost::filesystem::path& path, float frequency, float seconds)
{
    constexpr std::uint32_t rate = 22050;
    const auto count = static_cast<std::uint32_t>(seconds * rate);
    std::ofstream out(path.string(), std::ios::binary | std::ios::trunc);
    if (!out) {
        throw std::ios_base::failure("Cannot write \"" + path.string() + "\"");
    }
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 36 bytes of remaining headers plus two per
    // sample, so one second gives 36 + 44100 = 44136.
    WriteLittleEndian(out, 36 + count * 2, 4);
    out.write("WAVEfmt ", 8);
    WriteLittleEndian(out, 16, 4);
    WriteLittleEndian(out, 1, 2);  // PCM
    WriteLittleEndian(out, 1, 2);  // mono
    WriteLittleEndian(out, rate, 4);
    WriteLittleEndian(out, rate * 2, 4);
    WriteLittleEndian(out, 2, 2);
    WriteLittleEndian(out, 16, 2);
    out.write("data", 4);
    WriteLittleEndian(out, count * 2, 4);
    for (std::uint32_t i = 0; i < count; ++i) {
        // Time comes from the index rather than a running sum, so rounding errors do not build up.
        const double t = static_cast<double>(i) / rate;
        const auto sample = static_cast<std::int16_t>(2000.0 * std::sin(2.0 * M_PI * frequency * t));
        // The cast to unsigned keeps the two's complement bits, so -2000 becomes 0xF830 and is
        // stored as 30 F8.
        WriteLittleEndian(out, static_cast<std::uint16_t>(sample), 2);
    }
    // Stream errors persist, so this one check also catches a failed write earlier on, besides
    // data still buffered.
    if (!out.flush()) {
        throw std::ios_base::failure("Cannot write \"" + path.string() + "\"");
    }
}

}  // namespace

void WriteSampleMedia(const boost::filesystem::path& media)
{
    // Must come first, because an output stream does not create missing folders; folders that
    // already exist are no error.
    for (const char* folder : {"Levels", "Anims", "Texture Groups", "Samples", "Music"}) {
        boost::filesystem::create_directories(media / folder);
    }
    DataWriter::WriteProjectFile(media / "project.pgame", Project());
    DataWriter::WriteLevelFile(media / "Levels" / LevelFileName, StartLevel());
    DataWriter::WriteAnimationSetFile(media / "Anims" / AnimationSetName, BirdAnimations());
    DataWriter::WriteTextureGroupFile(media / "Texture Groups" / TextureGroupFile,
                                      {PlainTexture(SkyColour), PlainTexture(GroundColour)});
    // Both tones last a whole number of cycles, 220 here and 88 for the sample, so they end close
    // to zero without a click.
    WriteTone(media / "Music" / MusicFile, 220.0f, 1.0f);
    WriteTone(media / "Samples" / SampleFile, 880.0f, 0.1f);
}

}  // namespace SampleMedia

// The content tool's own encodings, each against figures worked out by hand:
// the ids, the parameter texts, the waves, the notes, the pixel rows and the
// texture coordinates of frames and tiles.
#include "tools/content/BackdropSource.h"
#include "tools/content/MusicRecipe.h"
#include "tools/content/SourceParameter.h"
#include "tools/content/StableId.h"
#include "tools/content/TextureSource.h"
#include "tools/content/WavFile.h"

#include "support/HandBytes.h"

#include <boost/filesystem/operations.hpp>
#include <boost/lexical_cast.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <vector>

namespace {

using HandBytes::Hex;
using HandBytes::ToHex;

TEST(ContentPieces, StableIdsAreTheFnv1aHashesOfTheQualifiedNames)
{
    // The empty name hashes to the starting value of 64-bit FNV-1a, since no byte is mixed in. The
    // hash works on raw bytes, so names that differ only in case get different ids.
    EXPECT_EQ(Content::StableId(""), 0xcbf29ce484222325ULL);
    EXPECT_EQ(Content::StableId("a"), 0xaf63dc4c8601ec8cULL);
    EXPECT_EQ(Content::StableId("foobar"), 0x85944171f73967e8ULL);
    EXPECT_NE(Content::StableId("class:Bird"), Content::StableId("class:bird"));
}

TEST(ContentPieces, FloatTextReadsBackAsExactlyTheSameFloat)
{
    const float values[] = {0.1f, 1.0f / 3.0f, -0.0f, 1e-7f, 123456.789f, std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::denorm_min()};
    for (const float value : values) {
        const std::string text = Content::FloatText(value);
        SCOPED_TRACE(text);
        EXPECT_EQ(text.find(' '), std::string::npos);
        const float read = boost::lexical_cast<float>(text);
        // The sign is compared separately because -0.0f == 0.0f holds, and a lost minus would
        // otherwise go unnoticed.
        EXPECT_EQ(std::signbit(read), std::signbit(value));
        EXPECT_EQ(read, value);
    }
    EXPECT_EQ(Content::FloatText(150.0f), "150");
}

TEST(ContentPieces, AWaveIsAMono16BitPcmFileOfTheClampedSamples)
{
    // Five samples of two bytes make 10 data bytes (0a), and 36 + 10 = 46 (2e) is the RIFF size.
    // The rate 22050 is 0x5622, and two bytes per sample give 44100 (0xac44) bytes per second.
    // Full scale is 32767 both ways, so -1 becomes 0x8001 rather than 0x8000; 2 is clamped to
    // 0x7fff, and 0.5 gives 16383.5, stored as 0x4000.
    const std::string bytes = Content::MakeWav({0.0f, 1.0f, -1.0f, 2.0f, 0.5f}, 22050);
    EXPECT_EQ(ToHex(bytes), ToHex(Hex("52 49 46 46  2e 00 00 00  57 41 56 45  66 6d 74 20"
                                      "10 00 00 00  01 00  01 00  22 56 00 00  44 ac 00 00  02 00  10 00"
                                      "64 61 74 61  0a 00 00 00"
                                      "00 00  ff 7f  01 80  ff 7f  00 40")));
}

TEST(ContentPieces, NotesHaveTheirEqualTemperedFrequencies)
{
    struct Note {
        const char* name;
        float hertz;
    };
    // A semitone is a factor of 2^(1/12) counted from A4. C4 lies nine below it: 440 * 2^(-9/12) =
    // 261.6256. C#4 and Db4 are the same pitch.
    for (const Note& note : {Note{"A4", 440.0f}, Note{"A5", 880.0f}, Note{"C4", 261.6256f}, Note{"C#4", 277.1826f},
                             Note{"Db4", 277.1826f}, Note{"B3", 246.9417f}, Note{"G#2", 103.8262f}}) {
        EXPECT_NEAR(Content::NoteFrequency(note.name), note.hertz, 0.001f) << note.name;
    }
    // A frequency of 0 is the answer for a name that is not a note; no exception is thrown.
    for (const char* wrong : {"H4", "A", "A9", "a4", "A44", "A#", ""}) {
        EXPECT_EQ(Content::NoteFrequency(wrong), 0.0f) << wrong;
    }
}

// A source file of its own for the readers that take one.
class SourceFileOnDisk {
public:
    // The random part of the name keeps tests that run in parallel from writing to the same file.
    explicit SourceFileOnDisk(const std::string& text)
        : m_path(boost::filesystem::temp_directory_path() / boost::filesystem::unique_path("content-%%%%%%.toml"))
    {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the next one opens the file.
        std::ofstream(m_path.string()) << text;
        m_file = std::make_unique<Content::SourceFile>(m_path, "test.toml");
    }
    ~SourceFileOnDisk() { boost::filesystem::remove(m_path); }

    // The reference is valid only while this object lives, so tests keep it in a named variable.
    const Content::SourceFile& Get() const { return *m_file; }

private:
    boost::filesystem::path m_path;
    std::unique_ptr<Content::SourceFile> m_file;
};

TEST(ContentPieces, AMusicLoopLastsItsBeatsAndItsNotesFadeWithinThem)
{
    // At a tempo of 60 a beat lasts one second, or 22050 samples. The notes take 1 + 1 + 2 = 4
    // beats, which puts the rest in the second beat and the last note in the third and fourth.
    const SourceFileOnDisk source("tempo = 60\n[[track]]\nwave = \"square\"\nattack = 0\nrelease = 0.5\n"
                                  "notes = \"A4 - A4*2\"\n");
    const std::vector<float> samples = Content::Synthesize(Content::ReadMusicRecipe(source.Get(), "loop"));
    ASSERT_EQ(samples.size(), 4u * 22050u) << "four beats of one second";
    EXPECT_NE(samples[100], 0.0f) << "the first note";
    EXPECT_EQ(samples[22050 + 100], 0.0f) << "the rest";
    EXPECT_NE(samples[2 * 22050 + 100], 0.0f) << "the last note";
    EXPECT_LT(std::fabs(samples.back()), 0.01f) << "faded out by the loop's end";
    // The release covers the last half second, 11025 samples. This sample lies 100 before it and
    // must still be at full strength.
    EXPECT_GT(std::fabs(samples[samples.size() - 22050 / 2 - 100]), 0.45f) << "and not before its release";
}

TEST(ContentPieces, PixelArtRowsAreStoredBottomFirstAsTexturesAreUploaded)
{
    // The grid is written top row first. Stored bottom first, the transparent and blue pixels come
    // before the two red ones, at four bytes per pixel.
    const SourceFileOnDisk source("palette = { \"r\" = \"#ff0000\", \"b\" = \"#0000ff\", \".\" = \"transparent\" }\n"
                                  "grid = \"\"\"\nrr\n.b\n\"\"\"\n");
    const Content::TextureSource texture = Content::ReadTextureSource(source.Get(), "art");
    const DataWriter::TextureRecord record = Content::MakeTextureRecord(texture);
    ASSERT_EQ(record.levels.size(), 1u);
    EXPECT_EQ(record.width, 2);
    EXPECT_EQ(record.height, 2);
    EXPECT_EQ(record.magFilter, GL_NEAREST);
    EXPECT_EQ(ToHex(std::string(record.levels[0].begin(), record.levels[0].end())),
              ToHex(Hex("00 00 00 00  00 00 ff ff  ff 00 00 ff  ff 00 00 ff")));
}

TEST(ContentPieces, AnArrayOfGridsIsSetSideBySide)
{
    const SourceFileOnDisk source("palette = { \"r\" = \"#ff0000\", \"b\" = \"#0000ff\" }\n"
                                  "grid = [\"\"\"\nr\nb\n\"\"\", \"\"\"\nb\nr\n\"\"\"]\n");
    const Content::TextureSource texture = Content::ReadTextureSource(source.Get(), "sheet");
    EXPECT_EQ(texture.image.width, 2);
    EXPECT_EQ(texture.image.height, 2);
    const Content::Rgba red{255, 0, 0, 255};
    const Content::Rgba blue{0, 0, 255, 255};
    // Get counts y from the bottom, so y = 1 is the top row of these two-pixel-high grids.
    EXPECT_EQ(texture.image.Get(0, 1), red) << "the first grid's top";
    EXPECT_EQ(texture.image.Get(1, 1), blue) << "the second grid's top";
    EXPECT_EQ(texture.image.Get(1, 0), red);
}

TEST(ContentPieces, AMapOfTilesPutsEachCharactersCellAtItsPlace)
{
    Content::TileSetSource tiles;
    // The rows run from the top and the origin is the map's lower left corner, so the bottom row
    // lies at y = 50 and the top one at 50 + 16 = 66. The space has no key and leaves its place
    // empty, hence three quads from four characters.
    tiles.mapRows = {"ab", " a"};
    tiles.key = {{'a', 0}, {'b', 3}};
    tiles.tile = b2Vec2(16.0f, 16.0f);
    tiles.cell = b2Vec2(8.0f, 8.0f);
    tiles.origin = b2Vec2(100.0f, 50.0f);
    // A 16 x 16 texture of four 8 x 8 cells: 0 and 1 on the top row.
    const std::vector<DataWriter::TileQuad> quads = Content::MakeTileQuads(tiles, 16, 16);
    ASSERT_EQ(quads.size(), 3u);
    struct Expected {
        float x0, y0, u0, v0;
    };
    // Texture coordinates also start at the bottom: cell 0, at the top left, begins at (0, 0.5),
    // and cell 3, at the bottom right, at (0.5, 0).
    const Expected expected[] = {{100, 66, 0.0f, 0.5f}, {116, 66, 0.5f, 0.0f}, {116, 50, 0.0f, 0.5f}};
    for (std::size_t i = 0; i < quads.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(quads[i].area.lowerBound, b2Vec2(expected[i].x0, expected[i].y0));
        EXPECT_EQ(quads[i].area.upperBound, b2Vec2(expected[i].x0 + 16, expected[i].y0 + 16));
        EXPECT_EQ(quads[i].texCoords.lowerBound, b2Vec2(expected[i].u0, expected[i].v0));
        EXPECT_EQ(quads[i].texCoords.upperBound, b2Vec2(expected[i].u0 + 0.5f, expected[i].v0 + 0.5f));
    }
}

TEST(ContentPieces, RepeatedRectanglesScaleTheirTextureCoordinates)
{
    Content::TileSetSource tiles;
    tiles.rects = {{{0.0f, 0.0f}, {96.0f, 16.0f}}};
    // The rectangle is measured in repeats: 96 / 32 = 3 across and 16 / 32 = 0.5 up. The texture's
    // own 8 pixels play no part, or the result would be 12 and 2.
    tiles.repeat = b2Vec2(32.0f, 32.0f);
    const std::vector<DataWriter::TileQuad> quads = Content::MakeTileQuads(tiles, 8, 8);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].texCoords.upperBound, b2Vec2(3.0f, 0.5f));
}

}  // namespace

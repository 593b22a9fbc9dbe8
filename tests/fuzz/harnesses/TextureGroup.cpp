// Texture-group files: the skipped header, the count and the texture records,
// read through the level host (here the test host, which reads groups as the
// project runtime does). The input is the decompressed file; it is stored
// gzip-compressed under "Media/Texture Groups/" for each run.
#include "FuzzHarness.h"
#include "LevelFixture.h"
#include "SeedFolder.h"

#include "tools/datawriter/BinaryWriter.h"
#include "tools/datawriter/GzipFile.h"
#include "tools/datawriter/TextureGroupWriter.h"
#include "tools/datawriter/TextureWriter.h"

#include <GL/gl.h>

#include <string>
#include <vector>

namespace {

const char* const kInputFile = "fuzz-input.ptg";

void WriteSeeds(Fuzz::SeedFolder& seeds)
{
    using namespace DataWriter;
    BinaryWriter writer;
    const TextureRecord small = MakeRawTexture(2, 2, GL_RGBA, GL_UNSIGNED_BYTE, {std::vector<unsigned char>(16, 9)});
    const TextureRecord alpha = MakeRawTexture(4, 1, GL_ALPHA, GL_UNSIGNED_BYTE, {std::vector<unsigned char>(4, 7)});
    WriteTextureGroup(writer, {small, alpha}, {'a', 'n', 'y', ' ', 'h', 'e', 'a', 'd', 'e', 'r'});
    seeds.Add("two-textures", writer.GetBytes());
}

void ReadInput(const std::uint8_t* data, std::size_t size)
{
    DataWriter::WriteGzipFile(std::string("Media/Texture Groups/") + kInputFile,
                              std::string(reinterpret_cast<const char*>(data), size));
    Fuzz::LevelFixture fixture;
    fixture.GetHost().GetTextureGroup("fuzz", kInputFile);
}

} // namespace

const Fuzz::Harness Fuzz::kHarness = {Fuzz::UseGlAndLevelMedia, WriteSeeds, ReadInput};

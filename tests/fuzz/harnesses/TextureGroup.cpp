// Texture-group files as the project runtime reads them for a backdrop: the
// skipped header, the count and the texture records. The input is the
// decompressed file; it is stored gzip-compressed under
// "Media/Texture Groups/" for each run. One project runtime serves every
// input; each input names the group under a key other than the last one, so
// that the file is read again (and the previous group released first).
#include "FuzzHarness.h"
#include "ProjectFixture.h"
#include "SeedFolder.h"

#include "game/runtime/ProjectRuntime.h"
#include "tools/datawriter/BinaryWriter.h"
#include "tools/datawriter/GzipFile.h"
#include "tools/datawriter/TextureGroupWriter.h"
#include "tools/datawriter/TextureWriter.h"

#include <GL/gl.h>

#include <string>
#include <vector>

namespace {

const char* const kInputFile = "fuzz-input.ptg";

App::ProjectRuntime* g_project = nullptr;

void SetUp()
{
    Fuzz::UseGlAndProjectMedia();
    DataWriter::BinaryWriter project;
    DataWriter::WriteProjectFile(project, Fuzz::SampleProject());
    Fuzz::ProjectFixture::WriteProjectFile(project.GetBytes());
    // Kept for the whole run, as the application is.
    g_project = Fuzz::ProjectFixture().ReadProject().release();
}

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
    static bool odd = false;
    odd = !odd;
    g_project->GetTextureGroup(odd ? "odd" : "even", kInputFile);
}

} // namespace

const Fuzz::Harness Fuzz::kHarness = {SetUp, WriteSeeds, ReadInput};

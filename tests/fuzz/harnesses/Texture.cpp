// Texture records, one after another, uploaded into the OpenGL test context.
// Every level's bytes reach OpenGL, whose driver copies them with memcpy,
// which the address sanitizer checks: a record whose bytes fall short of the
// image it describes shows as a read past the end of them.
#include "FuzzHarness.h"
#include "SeedFolder.h"

#include "engine/core/BinaryReader.h"
#include "engine/renderer/OpenGLESTexture2D.h"
#include "tools/datawriter/BinaryWriter.h"
#include "tools/datawriter/TextureWriter.h"

#include <GL/gl.h>

#include <vector>

namespace {

std::vector<unsigned char> Checkerboard(int width, int height, int components)
{
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width * height * components));
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = static_cast<unsigned char>(((i / components) % 2) * 255);
    }
    return pixels;
}

void WriteSeeds(Fuzz::SeedFolder& seeds)
{
    using namespace DataWriter;
    const auto one = [&](const char* name, const TextureRecord& texture) {
        BinaryWriter writer;
        WriteTexture(writer, texture);
        seeds.Add(name, writer.GetBytes());
    };
    one("rgba-mipmapped", MakeRawTexture(4, 2, GL_RGBA, GL_UNSIGNED_BYTE, MakeMipmapChain(4, 2, 4, Checkerboard(4, 2, 4)),
                                         GL_NEAREST, GL_NEAREST_MIPMAP_NEAREST));
    one("rgb-padded-rows", MakeRawTexture(2, 2, GL_RGB, GL_UNSIGNED_BYTE, {Checkerboard(2, 2, 3)}));
    one("luminance-alpha", MakeRawTexture(2, 1, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, {Checkerboard(2, 1, 2)}));
    one("rgb565", MakeRawTexture(2, 2, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, {std::vector<unsigned char>(8, 0x5a)}));
    one("dxt1", MakeDxtTexture(8, 4, GL_COMPRESSED_RGB_S3TC_DXT1_EXT, Checkerboard(8, 4, 4)));
    one("dxt5", MakeDxtTexture(4, 4, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, Checkerboard(4, 4, 4)));
    TextureRecord empty;
    empty.width = 16;
    empty.height = 16;
    one("no-levels", empty);
}

void ReadInput(const std::uint8_t* data, std::size_t size)
{
    auto reader = Fuzz::ReaderOverInput(data, size);
    for (;;) {
        TorvRenderer::OpenGLESTexture2D texture(*reader);
    }
}

} // namespace

const Fuzz::Harness Fuzz::kHarness = {Fuzz::UseGl, WriteSeeds, ReadInput};

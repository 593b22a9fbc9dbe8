/*
 * Checks the frame of a texture group, a 16-byte header, a 32-bit count and the texture records
 * back to back, first in memory and then through a file read by the engine's reader. RecordsOf
 * builds the expected records with WriteTexture itself, so these tests cover how records are
 * joined and not what is inside one. TwoTextures supplies both with the same input.
 */
#include "engine/core/BinaryReader.h"
#include "tools/datawriter/BinaryWriter.h"
#include "tools/datawriter/TextureGroupWriter.h"
#include "tools/datawriter/TextureWriter.h"

#include <boost/filesystem.hpp>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace DataWriter;

namespace {

// One raw and one compressed texture give records of different length, so a group writer that
// assumed a fixed record size would fail.
std::vector<TextureRecord> TwoTextures()
{
    return { MakeRawTexture(1, 1, GL_LUMINANCE, GL_UNSIGNED_BYTE, { { 9 } }),
        MakeDxtTexture(4, 4, GL_COMPRESSED_RGB_S3TC_DXT1_EXT, std::vector<unsigned char>(64, 0)) };
}

std::string RecordsOf(const std::vector<TextureRecord>& textures)
{
    BinaryWriter writer;
    for (const TextureRecord& texture : textures)
        WriteTexture(writer, texture);
    return writer.GetBytes();
}

} // namespace

TEST(TextureGroupWriter, HeaderThenCountThenRecords)
{
    const std::vector<TextureRecord> textures = TwoTextures();
    BinaryWriter writer;
    WriteTextureGroup(writer, textures);
    // The explicit length of 4 is needed because the literal contains zero bytes, at which a plain
    // conversion to string would stop.
    EXPECT_EQ(writer.GetBytes(), std::string(16, '\0') + std::string("\x02\0\0\0", 4) + RecordsOf(textures));

    BinaryWriter empty;
    // A header filled with 0xAB shows that the caller's header is written as given; the call above
    // without one expects sixteen zero bytes.
    std::array<unsigned char, 16> header {};
    header.fill(0xAB);
    WriteTextureGroup(empty, {}, header);
    EXPECT_EQ(empty.GetBytes(), std::string(16, '\xAB') + std::string(4, '\0'));
}

TEST(TextureGroupWriter, FileReadsBackThroughTheGameReader)
{
    // HOME is a folder of this test process, so the file does not collide with one from a test
    // running in parallel.
    const boost::filesystem::path path = boost::filesystem::path(std::getenv("HOME")) / "group.ptex";
    const std::vector<TextureRecord> textures = TwoTextures();
    WriteTextureGroupFile(path, textures);

    const auto reader = TorvUtil::OpenReader(path);
    // Starting from 'x' makes sure that the zeros compared below were really read from the file.
    std::string header(16, 'x');
    reader->Read(header.data(), 16);
    EXPECT_EQ(header, std::string(16, '\0'));
    EXPECT_EQ(reader->ReadInt32(), 2);
    const std::string expected = RecordsOf(textures);
    std::string records(expected.size(), '\0');
    reader->Read(records.data(), static_cast<int>(records.size()));
    EXPECT_EQ(records, expected);
    // Another read must hit the end of the file, which shows that no further word follows the last
    // record.
    EXPECT_THROW(reader->ReadInt32(), TorvUtil::UnexpectedEndOfFileException);
    boost::filesystem::remove(path);
}

/*
 * Writes small files and reads them back through OpenReader, which decompresses gzip data. A
 * missing file fails on opening, whereas plain, empty or cut data opens and fails once more bytes
 * are read than can be had.
 */
#include "engine/core/BinaryReader.h"
#include "engine/core/DataFileSignature.h"
#include "tools/datawriter/BinaryWriter.h"
#include "tools/datawriter/GzipFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

using namespace TorvUtil;

namespace {

class OpenReaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // HOME must be set, since a path cannot be built from a null pointer. The test's name
        // gives each test a folder of its own.
        m_folder = std::filesystem::path(std::getenv("HOME"))
                   / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::create_directories(m_folder);
    }

    // Goes through a string because the reader and the gzip writer take boost paths, while the
    // fixture works with the standard library's.
    boost::filesystem::path PathOf(const std::string& name) const { return (m_folder / name).string(); }

    void WritePlain(const std::string& name, const std::string& bytes) const
    {
        // The temporary stream closes at the end of the statement, so the bytes are in the file
        // before a reader opens it.
        std::ofstream(m_folder / name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    std::filesystem::path m_folder;
};

} // namespace

TEST_F(OpenReaderTest, ReadsDecompressedValues)
{
    DataWriter::BinaryWriter writer;
    writer.WriteInt32(-5);
    writer.WriteString("Media");
    DataWriter::WriteGzipFile(PathOf("values.gz"), writer.GetBytes());

    auto reader = OpenReader(PathOf("values.gz"));
    EXPECT_EQ(reader->ReadInt32(), -5);
    std::string text;
    reader->ReadString(text);
    EXPECT_EQ(text, "Media");
    // The integer and the string were the whole content, so a further read has to throw instead of
    // returning a made-up value.
    EXPECT_THROW(reader->ReadInt32(), UnexpectedEndOfFileException);
}

TEST_F(OpenReaderTest, MissingFileThrowsAStreamFailureNamingIt)
{
    const boost::filesystem::path missing = PathOf("no such file.pgame");
    try {
        OpenReader(missing);
        FAIL() << "no exception";
    } catch (const std::ios_base::failure& failure) {
        // Looks for the path within the message, leaving the rest of the wording open.
        EXPECT_NE(std::string(failure.what()).find(missing.string()), std::string::npos) << failure.what();
    }
}

// The data must be refused, not read through as if it were uncompressed.
TEST_F(OpenReaderTest, DataThatIsNotGzipRunsShort)
{
    DataWriter::BinaryWriter plain;
    plain.WriteSignature(LevelFileSignature);
    plain.WriteInt32(1);
    WritePlain("plain.level", plain.GetBytes());
    WritePlain("empty.level", "");

    for (const char* name : {"plain.level", "empty.level"}) {
        auto reader = OpenReader(PathOf(name));
        // Opening succeeds for both files; the failure comes with the first read, here of the
        // signature.
        EXPECT_THROW(CheckSignature(*reader, LevelFileSignature), UnexpectedEndOfFileException) << name;
    }
}

TEST_F(OpenReaderTest, DataShorterThanItsSignatureIsAnEndOfFile)
{
    // The explicit length matters, as the signature is raw bytes and a zero among them would
    // otherwise end the string.
    const std::string fifteen(reinterpret_cast<const char*>(LevelFileSignature.bytes.data()), 15);
    DataWriter::WriteGzipFile(PathOf("short.level"), fifteen);
    auto reader = OpenReader(PathOf("short.level"));
    try {
        CheckSignature(*reader, LevelFileSignature);
        FAIL() << "no exception";
    } catch (const InvalidDataException& e) {
        // Caught by the general type for bad data, so the text tells that the end of the file was
        // the cause and not a signature that differs.
        EXPECT_STREQ(e.what(), "UnexpectedEndOfFileException");
    }
}

TEST_F(OpenReaderTest, TruncatedCompressedDataRunsShort)
{
    DataWriter::BinaryWriter writer;
    for (int i = 0; i < 4096; ++i) {
        // Varied values keep the data from shrinking to almost nothing. The largest, 4095 x 7919 =
        // 32428305, fits an int.
        writer.WriteInt32(i * 7919);
    }
    const std::string compressed = DataWriter::GzipCompress(writer.GetBytes());
    WritePlain("cut.gz", compressed.substr(0, compressed.size() / 2));

    auto reader = OpenReader(PathOf("cut.gz"));
    // Asks for the full 16384 bytes that were written, more than half of the compressed stream can
    // give.
    EXPECT_THROW(reader->ReadBytes(4096 * 4), UnexpectedEndOfFileException);
}

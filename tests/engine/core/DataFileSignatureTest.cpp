/*
 * Checks that CheckSignature accepts the 16 bytes of the expected kind of file and refuses those
 * of the other kinds with the expected kind's message. The table kCases pairs each signature
 * object with bytes and a message written independently of it, and the tests run the bytes through
 * a BinaryReader. Altered and shortened signatures are then used to separate a mismatch from an
 * end of file.
 */
#include "engine/core/DataFileSignature.h"

#include "engine/core/BinaryReader.h"
#include "support/HandBytes.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using namespace TorvUtil;

namespace {

// The pointer identifies the signature object itself, which lets the tests recognise a case by
// address.
struct SignatureCase {
    const DataFileSignature* signature;
    std::vector<unsigned char> stored;
    std::string message;
};

// The stored bytes, written out by hand from each GUID.
const std::vector<SignatureCase> kCases = {
    {&ProjectFileSignature,
     {0x49, 0xED, 0xD5, 0xF7, 0x2B, 0x4E, 0x7B, 0x45, 0xAD, 0x7D, 0x51, 0x00, 0xDC, 0x53, 0x65, 0x34},
     "Supplied file is not a project for this platform."},
    {&LevelFileSignature,
     {0xB4, 0x59, 0x77, 0xA9, 0xA4, 0xA9, 0xAC, 0x48, 0x91, 0x4C, 0x49, 0xC6, 0x91, 0xB3, 0x01, 0x6E},
     "Supplied file is not a level for this platform."},
    {&LevelBackdropSignature,
     {0xD5, 0xEE, 0x91, 0x8F, 0x62, 0x28, 0xE1, 0x47, 0xBF, 0xC7, 0x70, 0x7A, 0x08, 0x8F, 0x4E, 0x80},
     "Supplied file is not a level backdrop for this platform."},
    {&LevelStaticPhysicsSignature,
     {0xAB, 0x37, 0xD2, 0xEC, 0xB6, 0x12, 0xF2, 0x40, 0xBE, 0x43, 0xD9, 0xE2, 0x9E, 0x56, 0x0A, 0x24},
     "Supplied file is not a level for this platform."},
    {&AnimationSetFileSignature,
     {0xA8, 0x60, 0xD1, 0x81, 0x3F, 0x0F, 0x30, 0x4C, 0x88, 0xA7, 0xD7, 0x6B, 0x1A, 0x5D, 0x47, 0x46},
     "Supplied file is not an animation set for this platform."},
    {&TextureSignature,
     {0xDA, 0xDA, 0xBB, 0xD9, 0x7A, 0xED, 0xF4, 0x4B, 0x9C, 0x91, 0xB4, 0x4F, 0xFA, 0x4B, 0x84, 0xD1},
     "Supplied file is not a texture for this platform."},
};

// Building the string from iterators keeps zero bytes, such as the one inside the project
// signature, which a C string would stop at.
std::unique_ptr<BinaryReader> ReaderOver(const std::vector<unsigned char>& bytes, const std::string& tail = "")
{
    return HandBytes::ReaderOver(std::string(bytes.begin(), bytes.end()) + tail);
}

} // namespace

TEST(DataFileSignature, EachKindAcceptsOnlyItsOwnBytes)
{
    for (const auto& own : kCases) {
        SCOPED_TRACE(own.message);
        // This compares the table with the signature's own bytes, so an error in either is found
        // before the reader is involved.
        EXPECT_TRUE(std::equal(own.stored.begin(), own.stored.end(), own.signature->bytes.begin()));

        // The extra four bytes must still be readable after the check, which shows that it
        // consumes the signature and no more.
        auto reader = ReaderOver(own.stored, "next");
        EXPECT_NO_THROW(CheckSignature(*reader, *own.signature));
        EXPECT_EQ(reader->ReadBytes(4), (std::vector<unsigned char>{'n', 'e', 'x', 't'}));

        for (const auto& other : kCases) {
            // Addresses are compared because messages are not unique: the level and its static
            // physics share the same text.
            if (other.signature == own.signature) {
                continue;
            }
            try {
                CheckSignature(*ReaderOver(other.stored), *own.signature);
                ADD_FAILURE() << "accepted the bytes of: " << other.message;
            } catch (const InvalidDataException& e) {
                // The message names the kind that was wanted, not the kind that was supplied.
                EXPECT_EQ(std::string(e.what()), own.message);
            }
        }
    }
}

TEST(DataFileSignature, OneDifferentByteIsAMismatch)
{
    for (std::size_t i = 0; i < 16; ++i) {
        std::vector<unsigned char> bytes = kCases[1].stored;
        // Flipping the lowest bit guarantees a different value at that position, for example B4
        // becomes B5 at byte 0. Taking a new copy on each pass keeps it to one changed byte.
        bytes[i] ^= 0x01;
        EXPECT_THROW(CheckSignature(*ReaderOver(bytes), LevelFileSignature), InvalidDataException) << "byte " << i;
    }
}

TEST(DataFileSignature, ShortDataIsAnEndOfFileNotAMismatch)
{
    // The fifteen bytes all match, so only the missing last one can cause the failure. The derived
    // exception type is required below because a mismatch throws its base, InvalidDataException.
    const std::vector<unsigned char> fifteen(kCases[0].stored.begin(), kCases[0].stored.end() - 1);
    EXPECT_THROW(CheckSignature(*ReaderOver(fifteen), ProjectFileSignature), UnexpectedEndOfFileException);
}

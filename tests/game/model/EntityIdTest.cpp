/*
 * Exercises the 64-bit id as a plain value, with no level or runtime behind it. The ordering, hash
 * and print cases walk tables of hand-computed values, many chosen around bit 32 so that code
 * looking at one half alone gives itself away. The read cases pass literal bytes through an
 * in-memory reader. The cases share no mutable state, so they can run in any order.
 */
#include "game/model/EntityId.h"

#include "support/HandBytes.h"
#include "engine/core/BinaryReader.h"
#include "engine/core/Exceptions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <sstream>
#include <vector>

namespace {

using App::EntityId;

constexpr std::uint64_t MaxId = std::numeric_limits<std::uint64_t>::max();

TEST(EntityId, NullIdsNeverCompareEqual)
{
    // Null acts like a floating-point NaN: == is false and != is true even against itself. Code
    // must ask IsNull instead of comparing with a null id.
    const EntityId null;
    const EntityId zero(0);
    EXPECT_TRUE(null.IsNull());
    EXPECT_TRUE(zero.IsNull());
    EXPECT_FALSE(null == zero);
    EXPECT_FALSE(null == null);
    EXPECT_TRUE(null != null);
    EXPECT_FALSE(null == EntityId(7));
    EXPECT_FALSE(EntityId(7) == null);
}

TEST(EntityId, EqualityComparesBothHalves)
{
    EXPECT_TRUE(EntityId(7) == EntityId(7));
    // Differs from 7 in bit 32 alone, so comparing just the low halves would call these equal.
    EXPECT_FALSE(EntityId(7) == EntityId(7 + (std::uint64_t{1} << 32)));
    EXPECT_FALSE(EntityId(std::uint64_t{1} << 32).IsNull());
}

TEST(EntityId, OrdersAsUnsigned64BitValues)
{
    // Each id sorts strictly before the next.
    const std::vector<std::uint64_t> ascending = {
        0, 1, 0xffffffffu, std::uint64_t{1} << 32, (std::uint64_t{1} << 32) + 1, std::uint64_t{1} << 63, MaxId};
    // Testing i + 1 against the size keeps the last pair in range. A signed comparison would fail
    // here, because 1 << 63 would then sort below 1.
    for (std::size_t i = 0; i + 1 < ascending.size(); ++i) {
        SCOPED_TRACE(ascending[i]);
        EXPECT_TRUE(EntityId(ascending[i]) < EntityId(ascending[i + 1]));
        EXPECT_FALSE(EntityId(ascending[i + 1]) < EntityId(ascending[i]));
        EXPECT_FALSE(EntityId(ascending[i]) < EntityId(ascending[i]));
    }
}

TEST(EntityId, HashFoldsTheHighHalfIntoTheLow)
{
    struct Case {
        std::uint64_t value;
        std::uint32_t hash;
    };
    // Expected values follow hi ^ (lo + (hi << 6) + (hi >> 2)) in 32-bit arithmetic. With hi 0
    // this reduces to lo, so the first three hash to themselves.
    const std::vector<Case> cases = {
        {0, 0},
        {42, 42},
        {0xffffffffu, 0xffffffffu},
        // hi 1, lo 2: 1 ^ (2 + 64 + 0)
        {(std::uint64_t{1} << 32) + 2, 67},
        // hi 0xffffffff, lo 0: the sum wraps: 0xffffffc0 + 0x3fffffff = 0x3fffffbf
        {0xffffffff00000000u, 0xffffffffu ^ 0x3fffffbfu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(EntityId(c.value).GetHash(), c.hash);
        // Both routes to the hash must agree.
        EXPECT_EQ(std::hash<EntityId>()(EntityId(c.value)), c.hash);
    }
}

TEST(EntityId, PrintsUnsignedDecimal)
{
    struct Case {
        std::uint64_t value;
        const char* text;
    };
    const std::vector<Case> cases = {
        {0, "0"},
        {42, "42"},
        {1234567, "1234567"},
        {MaxId, "18446744073709551615"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(EntityId(c.value).ToString(), c.text);
        // Print wraps the number in single quotes, which ToString leaves out.
        std::ostringstream out;
        EntityId(c.value).Print(out);
        EXPECT_EQ(out.str(), std::string("'") + c.text + "'");
    }
}

TEST(EntityId, ReadsOne64BitLittleEndianValue)
{
    // Two ids and an int: reaching 42 at the end proves each id took exactly eight bytes.
    auto reader = HandBytes::ReaderOver(HandBytes::Hex("01 00 00 00 02 00 00 00  ff ff ff ff ff ff ff ff  2a 00 00 00"));
    EXPECT_EQ(EntityId(*reader).GetValue(), 0x0000000200000001u);
    EntityId id(5);
    id.Read(*reader);
    EXPECT_EQ(id.GetValue(), MaxId);
    EXPECT_EQ(reader->ReadInt32(), 42);
}

TEST(EntityId, ShortReadThrows)
{
    // Seven bytes, one short of an id.
    auto reader = HandBytes::ReaderOver(HandBytes::Hex("01 00 00 00 02 00 00"));
    EXPECT_THROW(EntityId{*reader}, TorvUtil::UnexpectedEndOfFileException);
}

}  // namespace

/*
 * Builds parameter records by hand in memory, reads them through ParameterSet::Read and checks
 * what the typed getters make of the stored text. A record is a count followed by entries, each a
 * name, a type number and a value, both texts being length-prefixed. Getter tests go through
 * SetWithValue, which wraps one entry "v" and hands it to ReadSet. Tests that care where reading
 * stops keep their own reader and look for a marker number behind the record.
 */
#include "game/model/ParameterSet.h"

#include "support/HandBytes.h"
#include "engine/core/BinaryReader.h"
#include "engine/core/Exceptions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

using App::ParameterSet;
using HandBytes::Int32;
using HandBytes::String;
using Colour = ParameterSet::Colour;

// The order name, type, value has to match the order in which Read consumes them. The count is not
// part of an entry, so callers put Int32(n) in front of n entries.
std::string Entry(const std::string& name, std::int32_t type, const std::string& value)
{
    return String(name) + Int32(type) + String(value);
}

// The reader ends with this call, so a caller cannot see how far Read got; tests that check the
// position, or the state after an exception, build the reader themselves.
ParameterSet ReadSet(const std::string& bytes)
{
    auto reader = HandBytes::ReaderOver(bytes);
    ParameterSet set;
    set.Read(*reader);
    return set;
}

// A set holding one parameter "v" with the given text.
ParameterSet SetWithValue(const std::string& value)
{
    return ReadSet(Int32(1) + Entry("v", 0, value));
}

TEST(ParameterSetRead, NonPositiveCountConsumesOnlyTheCount)
{
    // A negative count is treated like zero: with -5 the next number read is still 1234, so no
    // entry bytes were taken.
    for (const std::int32_t count : {0, -5}) {
        SCOPED_TRACE(count);
        auto reader = HandBytes::ReaderOver(Int32(count) + Int32(1234));
        ParameterSet set;
        set.Read(*reader);
        EXPECT_EQ(set.GetString("anything", "none"), "none");
        EXPECT_EQ(reader->ReadInt32(), 1234);
    }
}

TEST(ParameterSetRead, ReadsEveryEntryAndStopsAfterTheLast)
{
    // The empty name is a key like any other, and 77 would come back wrong if Read took one byte
    // too many or too few.
    auto reader = HandBytes::ReaderOver(
        Int32(3) + Entry("speed", 2, "4.5") + Entry("name", 4, "bird_jump") + Entry("", 0, "nameless") + Int32(77));
    ParameterSet set;
    set.Read(*reader);
    EXPECT_FLOAT_EQ(set.GetFloat("speed", 0.0f), 4.5f);
    EXPECT_EQ(set.GetString("name", ""), "bird_jump");
    EXPECT_EQ(set.GetString("", ""), "nameless");
    EXPECT_EQ(reader->ReadInt32(), 77);
}

TEST(ParameterSetRead, LaterEntriesReplaceEarlierOnes)
{
    // Two records lie back to back and are read into the same set. "a" goes from "first" to
    // "second" within the first record and to "third" with the second one; its type changes each
    // time and does not stop the replacement.
    auto reader = HandBytes::ReaderOver(Int32(2) + Entry("a", 1, "first") + Entry("a", 2, "second") +
                                        Int32(2) + Entry("b", 0, "kept") + Entry("a", 3, "third"));
    ParameterSet set;
    set.Read(*reader);
    EXPECT_EQ(set.GetString("a", ""), "second");
    set.Read(*reader);
    EXPECT_EQ(set.GetString("a", ""), "third");
    EXPECT_EQ(set.GetString("b", ""), "kept");
}

TEST(ParameterSetRead, NamesAreCaseSensitive)
{
    const ParameterSet set = ReadSet(Int32(1) + Entry("Speed", 0, "1"));
    EXPECT_EQ(set.GetInt("Speed", 0), 1);
    EXPECT_EQ(set.GetInt("speed", 0), 0);
}

TEST(ParameterSetRead, ShortRecordThrowsAndKeepsTheEntriesRead)
{
    // The cut takes the single character of b's value, so its name, type and value length are
    // complete but the text is not. An entry counts only once it is read whole: "a" stays, "b"
    // falls back to the default 0.
    const std::string full = Int32(2) + Entry("a", 0, "1") + Entry("b", 0, "2");
    ParameterSet set;
    auto reader = HandBytes::ReaderOver(full.substr(0, full.size() - 1));
    EXPECT_THROW(set.Read(*reader), TorvUtil::UnexpectedEndOfFileException);
    EXPECT_EQ(set.GetInt("a", 0), 1);
    EXPECT_EQ(set.GetInt("b", 0), 0);
}

TEST(ParameterSetRead, OverlongNameThrowsInvalidData)
{
    // 1048577 is 2^20 + 1 and stands where the name's length belongs, with no text behind it.
    // InvalidDataException instead of an end-of-file error shows that the length is refused before
    // any text is read.
    auto reader = HandBytes::ReaderOver(Int32(1) + Int32(1048577));
    ParameterSet set;
    EXPECT_THROW(set.Read(*reader), TorvUtil::InvalidDataException);
}

TEST(ParameterSetGetters, AbsentNameGivesEveryDefault)
{
    // The stored "5" would convert for the number getters, so a default here can only come from
    // the name "x" not being found.
    const ParameterSet set = SetWithValue("5");
    EXPECT_EQ(set.GetString("x", "dflt"), "dflt");
    EXPECT_EQ(set.GetFloat("x", 2.5f), 2.5f);
    EXPECT_EQ(set.GetInt("x", -3), -3);
    EXPECT_EQ(set.GetUInt64("x", 9), 9u);
    EXPECT_TRUE(set.GetEntityId("x").IsNull());
    EXPECT_EQ(set.GetColour("x", Colour{1, 2, 3, 4}), (Colour{1, 2, 3, 4}));
}

TEST(ParameterSetGetters, EmptyValueIsReturnedAsTextButGivesEveryTypedDefault)
{
    // Only GetString tells an empty value from an absent one: it returns the empty text, while the
    // typed getters fall back in both cases.
    const ParameterSet set = SetWithValue("");
    EXPECT_EQ(set.GetString("v", "dflt"), "");
    EXPECT_EQ(set.GetFloat("v", 2.5f), 2.5f);
    EXPECT_EQ(set.GetInt("v", -3), -3);
    EXPECT_EQ(set.GetUInt64("v", 9), 9u);
    EXPECT_TRUE(set.GetEntityId("v").IsNull());
    EXPECT_EQ(set.GetColour("v", Colour{1, 2, 3, 4}), (Colour{1, 2, 3, 4}));
}

TEST(ParameterSetGetters, StringIsReturnedUnchanged)
{
    // The last text needs its explicit length of 8, because building it from the literal alone
    // would stop at the zero byte after "nul".
    for (const std::string& text : std::vector<std::string>{" padded ", "0", "rgba(1,2,3,4)", std::string("nul\0byte", 8)}) {
        EXPECT_EQ(SetWithValue(text).GetString("v", "dflt"), text);
    }
}

TEST(ParameterSetGetters, IntConvertsOnlyWholeDecimalIntegers)
{
    // No text in the table converts to -999, so a fallback cannot pass for a conversion.
    constexpr int Default = -999;
    // The whole text has to be the number: one space on either side is enough for the default.
    // 2147483647 is the largest 32-bit int; one more gives the default and does not wrap.
    const std::vector<std::pair<std::string, int>> cases = {
        {"12", 12},
        {"-7", -7},
        {"+3", 3},
        {"0", 0},
        {"2", 2},
        {"2147483647", 2147483647},
        {"2147483648", Default},
        {"12.5", Default},
        {"1e2", Default},
        {" 1", Default},
        {"1 ", Default},
        {"true", Default},
        {"0x10", Default},
        {"", Default},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE("'" + text + "'");
        EXPECT_EQ(SetWithValue(text).GetInt("v", Default), expected);
    }
}

// "Whole" refers to the text, not to the value: "12.5" converts, while "1 " and "1,5" do not,
// although both begin with a number.
TEST(ParameterSetGetters, FloatConvertsWholeNumbersOnly)
{
    constexpr float Default = -999.0f;
    const std::vector<std::pair<std::string, float>> cases = {
        {"1e2", 100.0f},
        {"12.5", 12.5f},
        {"-0.25", -0.25f},
        {"7", 7.0f},
        {" 1", Default},
        {"1 ", Default},
        {"1,5", Default},
        {"abc", Default},
        {"", Default},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE("'" + text + "'");
        // Exact comparison works because 100, 12.5, -0.25 and 7 have exact binary representations.
        EXPECT_EQ(SetWithValue(text).GetFloat("v", Default), expected);
    }
}

TEST(ParameterSetGetters, UInt64WrapsNegativeTextAndRejectsFractions)
{
    constexpr std::uint64_t Default = 5;
    constexpr std::uint64_t Max = std::numeric_limits<std::uint64_t>::max();
    // A minus sign is accepted and wraps, so "-1" becomes 2^64 - 1, the same as the largest value
    // written out. One above that maximum does not wrap but gives the default.
    const std::vector<std::pair<std::string, std::uint64_t>> cases = {
        {"42", 42},
        {"18446744073709551615", Max},
        {"-1", Max},
        {"18446744073709551616", Default},
        {"1.0", Default},
        {" 1", Default},
        {"", Default},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE("'" + text + "'");
        EXPECT_EQ(SetWithValue(text).GetUInt64("v", Default), expected);
    }
}

TEST(ParameterSetGetters, EntityIdOfUnusableTextIsNull)
{
    // 4294967297 is 2^32 + 1; an id cut to 32 bits would come back as 1.
    EXPECT_EQ(SetWithValue("4294967297").GetEntityId("v").GetValue(), 4294967297u);
    for (const std::string text : {"", "letters", "12.0", "0"}) {
        SCOPED_TRACE("'" + text + "'");
        const App::EntityId id = SetWithValue(text).GetEntityId("v");
        EXPECT_TRUE(id.IsNull());
        // A null id does not even equal a default-constructed one, so code that looks for "no
        // entity" has to ask IsNull and not compare.
        EXPECT_FALSE(id == App::EntityId());
    }
}

TEST(ParameterSetGetters, ColourNeedsTheWholeTextToBeOneColour)
{
    const Colour Default{9, 9, 9, 9};
    // Components outside 0 to 255 keep their low eight bits: 256 becomes 0 and -1 becomes 255.
    // Spaces are accepted before the colour and inside the brackets, but anything after the
    // closing bracket, even one space, gives the default.
    const std::vector<std::pair<std::string, Colour>> cases = {
        {"rgba(255,128,0,255)", {255, 128, 0, 255}},
        {"rgba( 1 , 2 , 3 , 4 )", {1, 2, 3, 4}},
        {" rgba(1,2,3,4)", {1, 2, 3, 4}},
        {"rgba(256,-1,0,0)", {0, 255, 0, 0}},
        {"rgba(1,2,3,4) ", Default},
        {"rgba(1,2,3,4)x", Default},
        {"RGBA(1,2,3,4)", Default},
        {"rgba(1,2,3)", Default},
        {"", Default},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE("'" + text + "'");
        EXPECT_EQ(SetWithValue(text).GetColour("v", Default), expected);
    }
}

TEST(ParameterSetGetters, TypeTagIsNotConsulted)
{
    // The same text "12" is read under several tags, among them a negative and a large one; the
    // getter that is called decides the conversion, not the tag.
    for (const std::int32_t type : {0, 1, 2, 3, -1, 1000}) {
        const ParameterSet set = ReadSet(Int32(1) + Entry("v", type, "12"));
        EXPECT_EQ(set.GetInt("v", 0), 12);
        EXPECT_EQ(set.GetFloat("v", 0.0f), 12.0f);
        EXPECT_EQ(set.GetString("v", ""), "12");
    }
}

TEST(ParameterSet, EmptySetIsSharedAndEmpty)
{
    // Both calls have to give the same address, so callers may hold on to the reference. The empty
    // name is absent here, although a set that was read can contain it.
    EXPECT_EQ(&ParameterSet::GetEmpty(), &ParameterSet::GetEmpty());
    EXPECT_EQ(ParameterSet::GetEmpty().GetString("", "dflt"), "dflt");
}

}  // namespace

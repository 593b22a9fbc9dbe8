/*
 * Parses colours written as rgba(r,g,b,a) from streams and checks the result, the stream state and
 * the position where reading stops. A failed read has to leave the target colour as it was. The
 * same operator is run directly and through boost::lexical_cast, which adds the demand that no
 * text remains. The small steps SkipWhitespace and ExpectChar are also checked alone.
 */
#include "engine/core/Colour.h"

#include <boost/lexical_cast.hpp>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using TorvUtil::Colour;
using Colour8 = Colour<unsigned char>;

namespace {

// Serves as both the starting value and the expected value of failing cases, so a partly assigned
// colour is noticed.
const Colour8 kUntouched{9, 8, 7, 6};

struct ColourCase {
    std::string text;
    bool succeeds;
    Colour8 expected;
};

} // namespace

TEST(ColourReader, ReadsOrFailsLeavingTheColourUnchanged)
{
    // Components outside 0 to 255 wrap modulo 256 instead of failing: 300 gives 300 - 256 = 44, -1
    // gives 255 and 511 gives 255. 4294967296 is 2^32, too large for a 32-bit integer, and is a
    // failure.
    const std::vector<ColourCase> cases = {
        {"rgba(255,128,0,255)", true, {255, 128, 0, 255}},
        {" rgba ( 255 , 128 , 0 , 255 ) ", true, {255, 128, 0, 255}},
        {"\trgba\n(\n1,\t2 ,3,4\n)", true, {1, 2, 3, 4}},
        {"rgba(256,-1,0,0)", true, {0, 255, 0, 0}},
        {"rgba(300,+5,-256,511)", true, {44, 5, 0, 255}},
        {"RGBA(1,2,3,4)", false, kUntouched},
        {"Rgba(1,2,3,4)", false, kUntouched},
        {"rgba(1,2,3)", false, kUntouched},
        {"rgba(1;2;3;4)", false, kUntouched},
        {"rgba(1,2,3,4", false, kUntouched},
        {"rgba(1,2,3,4,5)", false, kUntouched},
        {"rgba(1,2,x,4)", false, kUntouched},
        {"rgba(1,2,3,4294967296)", false, kUntouched},
        {"rgba[1,2,3,4]", false, kUntouched},
        {"rgb(1,2,3)", false, kUntouched},
        {"rgb", false, kUntouched},
        {"", false, kUntouched},
        {"   ", false, kUntouched},
    };
    // Results must not depend on the stream's skipws flag. lexical_cast clears it, so the reader
    // has to skip white space itself.
    for (const bool skipws : {true, false}) {
        for (const auto& c : cases) {
            std::istringstream in(c.text);
            if (!skipws) {
                in.unsetf(std::ios::skipws);
            }
            Colour8 colour = kUntouched;
            in >> colour;
            EXPECT_EQ(!in.fail(), c.succeeds) << '"' << c.text << "\" skipws " << skipws;
            EXPECT_EQ(colour, c.expected) << '"' << c.text << "\" skipws " << skipws;
        }
    }
}

TEST(ColourReader, StopsAfterTheClosingParenthesis)
{
    std::istringstream in("rgba(1,2,3,4) tail");
    Colour8 colour = kUntouched;
    in >> colour;
    ASSERT_TRUE(in);
    std::string rest;
    // getline keeps leading blanks, so the space before "tail" proves that nothing after the
    // parenthesis was taken.
    std::getline(in, rest);
    EXPECT_EQ(rest, " tail");
}

// Parameter sets convert their text with lexical_cast, which must consume the whole text.
TEST(ColourReader, WholeTextConversionRejectsTrailingCharacters)
{
    EXPECT_EQ(boost::lexical_cast<Colour8>("rgba(1,2,3,4)"), (Colour8{1, 2, 3, 4}));
    // White space in front and inside is accepted because the reader skips it, while a single
    // space at the end, as in the first text below, is left over and makes the conversion fail.
    EXPECT_EQ(boost::lexical_cast<Colour8>(" rgba( 1 ,2,3,4 )"), (Colour8{1, 2, 3, 4}));
    for (const char* text : {"rgba(1,2,3,4) ", "rgba(1,2,3,4)x", "rgba(1,2,3,4)\n", "", "rgba(1,2,3)"}) {
        EXPECT_THROW(boost::lexical_cast<Colour8>(std::string(text)), boost::bad_lexical_cast) << '"' << text << '"';
    }
}

TEST(ColourReader, StreamSteps)
{
    {
        std::istringstream in("   ");
        TorvUtil::SkipWhitespace(in);
        EXPECT_FALSE(in.fail()) << "running out of white space is not a failure";
    }
    {
        std::istringstream in("");
        TorvUtil::ExpectChar(in, '(');
        EXPECT_TRUE(in.fail());
        EXPECT_TRUE(in.eof());
    }
    {
        std::istringstream in(" (");
        TorvUtil::ExpectChar(in, '(');
        EXPECT_TRUE(in.fail()) << "ExpectChar does not skip white space";
    }
    {
        std::istringstream in("abc");
        TorvUtil::ExpectLiteral(in, "");
        EXPECT_FALSE(in.fail());
        EXPECT_EQ(in.get(), 'a') << "an empty literal reads nothing";
    }
}

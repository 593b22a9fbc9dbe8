// Word wrap and placement of text blocks.
#include "FontReference.h"

#include "engine/core/Exceptions.h"
#include "engine/renderer/Font.h"
#include "engine/renderer/FontCharacters.h"
#include "engine/renderer/TextBlock.h"
#include "engine/renderer/TextLine.h"
#include "support/GlTestContext.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using TorvEngine::Font;
using TorvEngine::TextBlock;
using TorvEngine::TextLine;
using Lines = std::vector<std::string>;

constexpr int PixelSize = 20;
// Large enough that no text in these tests wraps on its own, so with this width only line feeds
// break lines.
constexpr float Wide = 10000;

class TextBlockTest : public ::testing::Test {
protected:
    // Runs once before the first fixture object is built, so the GL context is current by the time
    // the `font` member is initialised.
    static void SetUpTestSuite() { TestSupport::ActivateGlTestContext(); }

    // Asks the block for its count first, so lines left over from a longer earlier text do not
    // show up in the result.
    static Lines LinesOf(const TextBlock& block)
    {
        Lines lines;
        for (int i = 0; i < block.GetLineCount(); ++i)
            lines.push_back(block.GetLine(i).GetText());
        return lines;
    }

    // The result is in font pixels. It equals layout units only at scale 1, which is why the cases
    // at scale 2 halve it before using it as a width.
    float Measure(const std::string& text) const { return font->MeasureText(text); }

    std::shared_ptr<Font> font = Font::Get(FontReference::VeraBdPath, PixelSize, TorvEngine::FontCharacters);
};

TEST_F(TextBlockTest, WordsWrapAtTheWidthAndLineFeedsEndLines)
{
    // `width` is in layout units and `scale` is font pixels per layout unit. `lines` holds the
    // expected text of each line, with in-line codes still in it and the spaces at its end
    // removed.
    struct Case {
        const char* name;
        std::string text;
        float width;
        float scale;
        Lines lines;
    };
    // The fit test has to include equality: "aaa bbb" at exactly its own measured width stays on
    // one line. At scale 2, a width of Measure("aaa") / 2 stands for Measure("aaa") font pixels,
    // so only the first word fits and "bbb" moves down.
    const std::vector<Case> cases = {
        {"an empty text is one empty line", "", Wide, 1, {""}},
        {"a width that holds one word", "aaa bbb", Measure("aaa"), 1, {"aaa", "bbb"}},
        {"a width that holds both words exactly", "aaa bbb", Measure("aaa bbb"), 1, {"aaa bbb"}},
        {"a width of 0 puts every word on a line of its own", "aaa bbb ccc", 0, 1, {"aaa", "bbb", "ccc"}},
        {"a word wider than the block starts no empty line", "aaaaaaaa b", Measure("aaa"), 1, {"aaaaaaaa", "b"}},
        {"the width is in layout units", "aaa bbb", Measure("aaa") / 2, 2, {"aaa", "bbb"}},
        {"the width is in layout units (both fit)", "aaa bbb", Measure("aaa bbb") / 2, 2, {"aaa bbb"}},
        {"spaces inside a line stay", "a  b", Wide, 1, {"a  b"}},
        {"leading spaces stay", "  a", Wide, 1, {"  a"}},
        {"spaces at a wrap go", "aaa   bbb", Measure("aaa"), 1, {"aaa", "bbb"}},
        {"spaces before a line feed go", "a  \nb", Wide, 1, {"a", "b"}},
        {"a line feed ends a line", "a\nb", Wide, 1, {"a", "b"}},
        {"two line feeds leave an empty line", "a\n\nb", Wide, 1, {"a", "", "b"}},
        {"a final line feed leaves an empty last line", "a\n", Wide, 1, {"a", ""}},
        {"colour codes are measured as nothing", "|FF0000|aaa |00FF00|bbb", Measure("aaa bbb"), 1,
         {"|FF0000|aaa |00FF00|bbb"}},
        {"UTF-8 bytes are word characters", "caf\xC3\xA9 ok", Wide, 1, {"caf\xC3\xA9 ok"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextBlock block(font, c.scale);
        block.SetWidth(c.width);
        block.SetText(c.text);
        EXPECT_EQ(LinesOf(block), c.lines);
        // The block reports the width it was given, not that of its longest line: the case of
        // width 0 expects 0 although its words stick out.
        EXPECT_FLOAT_EQ(block.GetSize().x, c.width);
        // Empty lines count in full, so "a\n\nb" is three line heights tall. At scale 2 the two
        // lines of "aaa" and "bbb" together measure one font line height in layout units.
        EXPECT_FLOAT_EQ(block.GetSize().y, font->GetLineHeight() * static_cast<float>(c.lines.size()) / c.scale);
    }
}

// A block must be laid out from construction on, without waiting for SetText. Its width starts at
// 0.
TEST_F(TextBlockTest, ANewBlockHasOneEmptyLineOfOneLineHeight)
{
    TextBlock block(font, 1);
    EXPECT_EQ(LinesOf(block), Lines{""});
    EXPECT_EQ(block.GetSize().x, 0);
    EXPECT_EQ(block.GetSize().y, font->GetLineHeight());
}

TEST_F(TextBlockTest, ControlCharactersOtherThanLineFeedsAreRefused)
{
    // The explicit length of 9 keeps the zero byte and the "cc" after it in the string; built from
    // the bare literal, it would end at "bb" and hold nothing to refuse.
    for (const std::string& text : Lines{"aaa\nbb\tcc", "aaa\nbb\rcc", std::string("aaa\nbb\0cc", 9)}) {
        TextBlock block(font, 1);
        block.SetWidth(Wide);
        try {
            block.SetText(text);
            ADD_FAILURE() << "no exception";
        } catch (const TorvUtil::NotSupportedException& e) {
            EXPECT_STREQ(e.what(), "Invalid whitespace character.");
        }
        // The refused character sits in the middle of the second line, so "bb" is lost with it and
        // only the finished first line remains.
        EXPECT_EQ(LinesOf(block), Lines{"aaa"}) << "the lines before the character are kept";
    }
}

// y grows upwards and the block's position is its bottom-left corner. With three lines the last
// sits at y 40, the middle one line height above it and the first two above.
TEST_F(TextBlockTest, LinesStackDownFromTheTopAndAlignWithinTheWidth)
{
    const float width = 200;
    const float lineHeight = font->GetLineHeight();
    for (const float alignment : {0.0f, 0.5f, 1.0f}) {
        SCOPED_TRACE(alignment);
        TextBlock block(font, 1);
        block.SetWidth(width);
        block.SetAlignment(alignment);
        block.SetPosition(30, 40);
        block.SetText("aaa\nbbbbbb\nc");
        ASSERT_EQ(block.GetLineCount(), 3);
        for (int i = 0; i < 3; ++i) {
            const TextLine& line = block.GetLine(i);
            EXPECT_FLOAT_EQ(line.GetPosition().x, 30 + (width - line.GetSize().x) * alignment) << "line " << i;
            EXPECT_FLOAT_EQ(line.GetPosition().y, 40 + lineHeight * static_cast<float>(2 - i)) << "line " << i;
        }
    }
}

// The text is set while the width is still 0, so the later SetWidth and SetAlignment must move a
// line that already exists. The free space is then one line width, and half of it lies to the
// left.
TEST_F(TextBlockTest, CentredLineHalfAsWideAsTheBlockStartsAQuarterIn)
{
    TextBlock block(font, 1);
    block.SetText("aaa");
    const float lineWidth = block.GetLine(0).GetSize().x;
    block.SetWidth(2 * lineWidth);
    block.SetAlignment(0.5f);
    EXPECT_FLOAT_EQ(block.GetLine(0).GetPosition().x, lineWidth / 2);
    EXPECT_FLOAT_EQ(block.GetLine(0).GetPosition().y, 0);
}

// Each setter has to take effect at once, with no new SetText. Scale 2 also checks that the step
// between lines is the font's line height divided by the scale.
TEST_F(TextBlockTest, MovingAndRealigningPlaceTheLinesAgain)
{
    TextBlock block(font, 2);
    block.SetWidth(100);
    block.SetText("a\nb");
    block.SetPosition(5, 7);
    EXPECT_FLOAT_EQ(block.GetLine(1).GetPosition().x, 5);
    EXPECT_FLOAT_EQ(block.GetLine(1).GetPosition().y, 7);
    EXPECT_FLOAT_EQ(block.GetLine(0).GetPosition().y, 7 + font->GetLineHeight() / 2);
    block.SetPosition(5, 9);
    EXPECT_FLOAT_EQ(block.GetLine(1).GetPosition().y, 9);
    block.SetAlignment(1);
    EXPECT_FLOAT_EQ(block.GetLine(1).GetPosition().x, 5 + 100 - block.GetLine(1).GetSize().x);
}

TEST_F(TextBlockTest, TheColourReachesEveryLineIncludingLaterOnes)
{
    const TorvUtil::Colour<unsigned char> red{255, 0, 0, 200};
    TextBlock block(font, 1);
    block.SetWidth(Wide);
    block.SetText("a\nb");
    block.SetColour(red);
    block.SetText("a\nb\nc\nd");
    ASSERT_EQ(block.GetLineCount(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(block.GetLine(i).GetColour(), red) << "line " << i;
}

// The count goes from three to one and then to four, past the earlier maximum, so both shrinking
// and growing again are covered. The height follows the lines in use.
TEST_F(TextBlockTest, FewerLinesAfterAReWrapLeaveTheRestUnused)
{
    TextBlock block(font, 1);
    block.SetWidth(Wide);
    block.SetText("a\nb\nc");
    block.SetText("d");
    EXPECT_EQ(LinesOf(block), Lines{"d"});
    EXPECT_EQ(block.GetSize().y, font->GetLineHeight());
    block.SetText("e\nf\ng\nh");
    // The extra parentheses keep the preprocessor from splitting the braced list at its commas
    // into several macro arguments.
    EXPECT_EQ(LinesOf(block), (Lines{"e", "f", "g", "h"}));
}

} // namespace

// Fonts built from VeraBd against a real OpenGL context, checked against
// FreeType called directly.
#include "FontReference.h"
#include "TextureGLCalls.h"

#include "engine/core/Exceptions.h"
#include "engine/renderer/Font.h"
#include "engine/renderer/FontCache.h"
#include "engine/renderer/FontCharacters.h"
#include "support/BoundedRun.h"
#include "support/GlTestContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

using FontReference::VeraBdPath;
using TorvEngine::Font;
using TorvEngine::FontCache;
using TorvEngine::FontCharacters;
using TorvEngine::Glyph;

// Activates the OpenGL context once before the first test, since building a font creates a
// texture.
class FontTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { TestSupport::ActivateGlTestContext(); }
};

// What the atlas of a character string must look like: every printable
// character of the set in ascending order, cell after cell, a later image
// overwriting an earlier one where they overlap, nothing outside the texture.
struct ExpectedAtlas {
    std::vector<unsigned char> texels;
    std::vector<std::pair<char, std::pair<int, int>>> cells; // character, top-left texel
};

// The set sorts the characters and drops repeats. The space and the question mark are added
// because a font holds them even when not asked for: "a" alone yields ' ', '?' and 'a'. Where char
// is signed, bytes above 127 are negative and sort first.
std::string SetOf(const std::string& characters)
{
    std::set<char> set(characters.begin(), characters.end());
    set.insert(' ');
    set.insert('?');
    return {set.begin(), set.end()};
}

// Rebuilds the atlas from FreeType's own images, using the size of the real texture. The number of
// columns follows from that width, so a 4096-texel texture at 40 px has 102 columns and the 92
// printable text characters fit in one row.
ExpectedAtlas Expect(const std::string& characters, int pixelSize, int width, int height)
{
    ExpectedAtlas expected;
    expected.texels.assign(static_cast<size_t>(width * height), 0);
    const int columns = width / pixelSize;
    int cell = 0;
    for (const char c : SetOf(characters)) {
        // The space takes no cell, so the counter must not advance for it, or every later
        // character would be expected one cell too far along.
        if (c == ' ')
            continue;
        const int x0 = cell % columns * pixelSize;
        const int y0 = cell / columns * (pixelSize + 1);
        expected.cells.push_back({c, {x0, y0}});
        const FontReference::Rendered image = FontReference::Render(c, pixelSize);
        // Images may be larger than their cell. Parts beyond the texture are dropped, and the rest
        // replaces whatever an earlier character left there.
        for (int r = 0; r < image.rows; ++r)
            for (int j = 0; j < image.width; ++j)
                if (x0 + j < width && y0 + r < height)
                    expected.texels[static_cast<size_t>((y0 + r) * width + x0 + j)] = image.At(j, r);
        ++cell;
    }
    return expected;
}

TEST_F(FontTest, VeraBdAtNinePixelsHasItsMeasuredMetrics)
{
    const auto font = Font::Get(VeraBdPath, 9, FontCharacters);
    EXPECT_EQ(font->GetAscender(), 9);
    EXPECT_EQ(font->GetDescender(), -3);
    EXPECT_EQ(font->GetLineHeight(), 10);
    const Glyph& a = font->GetGlyph('A');
    EXPECT_EQ(a.right - a.left, 7);
    EXPECT_EQ(a.top - a.bottom, 7);
    EXPECT_EQ(a.advance, 7);
    // 'A' is the 33rd printable character in ascending order: ! to / (15),
    // the digits (10) and : to @ (7) come before it.
    EXPECT_EQ(a.u0, 32 * 9 / 1024.0f);
    // The cell starts at texel 32 * 9 = 288 and the image is 7 wide, so the right edge is 295 /
    // 1024. It uses the top 7 of the 16 rows, with v counted downwards from the atlas's first row.
    EXPECT_EQ(a.u1, (32 * 9 + 7) / 1024.0f);
    EXPECT_EQ(a.vTop, 0);
    EXPECT_EQ(a.vBottom, 7 / 16.0f);
}

TEST_F(FontTest, AtlasHoldsEveryPrintableCharacterWhereItsGlyphPoints)
{
    struct Case {
        const char* name;
        std::string characters;
        int pixelSize, width, height;
    };
    // The text characters include 92 printable ones: at 9 px they need 828 texels, so 1024, and
    // rows of 10, so 16. "a" alone needs two cells, because '?' is always added. "a\xE9" needs
    // three cells of 12 px, 36 texels, hence 64.
    const std::vector<Case> cases = {
        {"the text characters at 9 px", FontCharacters, 9, 1024, 16},
        {"the text characters at 40 px", FontCharacters, 40, 4096, 64},
        {"at 2 px", FontCharacters, 2, 256, 4},
        {"at 1 px glyphs are taller than the atlas", FontCharacters, 1, 128, 2},
        {"a two-texel atlas", "a", 1, 2, 2},
        {"a byte above 127 sorts first and is rendered", "a\xE9", 12, 64, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Constructed directly, so the cache plays no part and the font goes away at the end of
        // each case.
        const auto font = std::make_shared<Font>(VeraBdPath, c.pixelSize, c.characters);
        int width = 0;
        int height = 0;
        const std::vector<unsigned char> texels = FontReference::ReadAlphaTexture(font->GetTexture(), width, height);
        ASSERT_EQ(width, c.width);
        ASSERT_EQ(height, c.height);
        const ExpectedAtlas expected = Expect(c.characters, c.pixelSize, width, height);
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing the texel vectors.
        EXPECT_TRUE(texels == expected.texels) << "the atlas differs from FreeType's images";

        for (const auto& [character, cell] : expected.cells) {
            SCOPED_TRACE(std::string("character ") + character);
            const FontReference::Rendered image = FontReference::Render(character, c.pixelSize);
            const Glyph& glyph = font->GetGlyph(character);
            // The expected coordinates span the whole image, even where it was cut off at the
            // texture's edge, so they can exceed 1 when a glyph is taller than the atlas.
            EXPECT_EQ(glyph.u0, static_cast<float>(cell.first) / width);
            EXPECT_EQ(glyph.u1, static_cast<float>(cell.first + image.width) / width);
            EXPECT_EQ(glyph.vTop, static_cast<float>(cell.second) / height);
            EXPECT_EQ(glyph.vBottom, static_cast<float>(cell.second + image.rows) / height);
            // These are offsets from the pen position on the baseline, with y upwards: an image of
            // 7 rows whose top is 7 has its bottom at 0.
            EXPECT_EQ(glyph.left, image.left);
            EXPECT_EQ(glyph.right, image.left + image.width);
            EXPECT_EQ(glyph.top, image.top);
            EXPECT_EQ(glyph.bottom, image.top - image.rows);
            EXPECT_EQ(glyph.advance, image.advance);
        }
    }
}

TEST_F(FontTest, TheSpaceHasMetricsButNoImage)
{
    const auto font = Font::Get(VeraBdPath, 9, FontCharacters);
    const Glyph& space = font->GetGlyph(' ');
    EXPECT_EQ(space.advance, FontReference::Render(' ', 9).advance);
    EXPECT_GT(space.advance, 0);
    // With all four texture coordinates zero, the space refers to an empty area, yet its advance
    // still moves the pen.
    EXPECT_EQ(space.u0, 0);
    EXPECT_EQ(space.u1, 0);
    EXPECT_EQ(space.vTop, 0);
    EXPECT_EQ(space.vBottom, 0);
}

TEST_F(FontTest, CharactersOutsideTheSetAreLookedUpAsTheQuestionMark)
{
    const auto font = Font::Get(VeraBdPath, 9, FontCharacters);
    // Covers characters absent from the set, a control character and bytes that are negative where
    // char is signed. Comparing addresses shows that the very same glyph is returned, not an equal
    // copy.
    for (const char c : {'~', '`', '\t', '\x80', '\xE9'}) {
        SCOPED_TRACE(static_cast<int>(c));
        EXPECT_EQ(&font->GetGlyph(c), &font->GetGlyph('?'));
        EXPECT_EQ(font->GetKerning(c, 'A'), font->GetKerning('?', 'A'));
        EXPECT_EQ(font->GetKerning('A', c), font->GetKerning('A', '?'));
    }
}

// Whatever it was asked for, a font can lay out a space and show the
// question mark that stands in for every character it lacks.
TEST_F(FontTest, EveryCharacterSetHoldsTheSpaceAndTheQuestionMark)
{
    const int size = 12;
    const FontReference::Rendered space = FontReference::Render(' ', size);
    const FontReference::Rendered question = FontReference::Render('?', size);
    for (const std::string characters : {"a", "a b", "?", "ab?", "  "}) {
        SCOPED_TRACE("\"" + characters + "\"");
        const auto font = std::make_shared<Font>(VeraBdPath, size, characters);
        const Glyph& blank = font->GetGlyph(' ');
        EXPECT_NE(&blank, &font->GetGlyph('?')) << "the space is not a glyph of its own";
        EXPECT_EQ(blank.advance, space.advance);
        EXPECT_EQ(blank.u0, 0);
        EXPECT_EQ(blank.u1, 0);
        const Glyph& mark = font->GetGlyph('?');
        EXPECT_EQ(mark.advance, question.advance);
        EXPECT_EQ(mark.right - mark.left, question.width);
        EXPECT_GT(mark.u1, mark.u0);
        EXPECT_EQ(&font->GetGlyph('~'), &mark);
        EXPECT_EQ(font->GetKerning(' ', '?'), FontReference::Kerning(' ', '?', size));
    }
}

TEST_F(FontTest, KerningOfEachPairIsFreeTypes)
{
    const int size = 20;
    const auto font = Font::Get(VeraBdPath, size, FontCharacters);
    // Without this guard, a face with no kerning would let every comparison below pass as 0 == 0.
    ASSERT_NE(FontReference::Kerning('A', 'V', size), 0) << "the face should kern A and V";
    for (const char* pair : {"AV", "VA", "AT", "Ty", "LT", "Yo", "AA", "  ", "a?", "?!"})
        EXPECT_EQ(font->GetKerning(pair[0], pair[1]), FontReference::Kerning(pair[0], pair[1], size)) << pair;
}

TEST_F(FontTest, MeasuringSpansFromTheFirstBoxToTheLastAndSkipsCodes)
{
    const int size = 20;
    const auto font = Font::Get(VeraBdPath, size, FontCharacters);
    const auto a = FontReference::Render('A', size);
    const auto v = FontReference::Render('V', size);
    const auto question = FontReference::Render('?', size);
    // The pen moves on by A's advance plus the kerning, and the text ends at V's right edge, left
    // + width. Subtracting A's left makes the span start at its box and not at the pen. For a
    // single letter this reduces to the width of its image, as in the "A" case.
    const float av = a.advance + FontReference::Kerning('A', 'V', size) + v.left + v.width - a.left;
    struct Case {
        std::string text;
        float width;
    };
    // A code between two bars adds no width and does not break kerning, so "A|FF0000|V" measures
    // the same as "AV". A bar that is never closed swallows the rest of the text, while "||" is an
    // empty code. The tilde is outside the set and measures as the question mark.
    const std::vector<Case> cases = {
        {"", 0},
        {"A", static_cast<float>(a.width)},
        {"AV", av},
        {"|FF0000|A", static_cast<float>(a.width)},
        {"A|FF0000|V", av},
        {"A|x", static_cast<float>(a.width)},
        {"A|unclosed V", static_cast<float>(a.width)},
        {"||A", static_cast<float>(a.width)},
        {"~", static_cast<float>(question.width)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(font->MeasureText(c.text), c.width) << '"' << c.text << '"';
}

TEST_F(FontTest, BadArgumentsAndFilesAreRefusedWithoutACacheEntry)
{
    // HOME has to be set, since a path cannot be built from a null pointer.
    const std::filesystem::path home = std::getenv("HOME");
    const std::string notAFont = (home / "not-a-font.ttf").string();
    // The temporary stream is closed at the end of this statement, so the text is on disk before a
    // font is built from it.
    std::ofstream(notAFont) << "plain text";
    const std::string missing = (home / "missing.ttf").string();

    struct Case {
        const char* name;
        std::string path;
        int pixelSize;
        std::string characters;
        std::function<void(const std::exception&)> check;
    };
    // Distinguishes the default message, used for invalid sizes or an empty character string, from
    // the atlas's own "Too many characters.", as both share one exception type.
    const auto argument = [](const std::exception& e) {
        EXPECT_NE(dynamic_cast<const TorvUtil::ArgumentException*>(&e), nullptr);
        EXPECT_STREQ(e.what(), "ArgumentException");
    };
    const auto tooMany = [](const std::exception& e) {
        EXPECT_NE(dynamic_cast<const TorvUtil::ArgumentException*>(&e), nullptr);
        EXPECT_STREQ(e.what(), "Too many characters.");
    };
    // Builds a check for one path. The path is captured by value so that the returned function
    // owns its copy.
    const auto dataNaming = [](const std::string& path) {
        return [path](const std::exception& e) {
            EXPECT_NE(dynamic_cast<const TorvUtil::InvalidDataException*>(&e), nullptr);
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        };
    };
    // With a texture limit of 16384, 2000 px leaves 8 columns and so 12 rows of 2001 texels, which
    // is too tall; at 40000 px not even one column fits.
    const std::vector<Case> cases = {
        {"no pixels", VeraBdPath, 0, FontCharacters, argument},
        {"negative pixels", VeraBdPath, -3, FontCharacters, argument},
        {"no characters", VeraBdPath, 9, "", argument},
        {"a missing file", missing, 9, FontCharacters, dataNaming(missing)},
        {"a file that is no font", notAFont, 9, FontCharacters, dataNaming(notAFont)},
        {"an atlas taller than any texture", VeraBdPath, 2000, FontCharacters, tooMany},
        {"a glyph wider than any texture", VeraBdPath, 40000, FontCharacters, tooMany},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Counted anew for each case, because the cache is shared and other tests leave entries in
        // it. A refused font must not add one.
        const size_t entries = FontCache::Instance().GetEntryCount();
        try {
            Font::Get(c.path, c.pixelSize, c.characters);
            ADD_FAILURE() << "no exception";
        } catch (const std::exception& e) {
            c.check(e);
        }
        EXPECT_EQ(FontCache::Instance().GetEntryCount(), entries);
    }
}

// FreeType opens by name, and an open of a named pipe waits for a writer for
// ever: the face is refused before that, naming the file.
TEST_F(FontTest, ANamedPipeOrAFolderIsRefusedNamingItWithoutWaiting)
{
    const std::filesystem::path home = std::getenv("HOME");
    const std::string pipe = (home / "pipe.ttf").string();
    std::filesystem::remove(pipe);
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string folder = (home / "folder.ttf").string();
    std::filesystem::create_directories(folder);
    for (const std::string& path : {pipe, folder}) {
        SCOPED_TRACE(path);
        const std::string message = TestSupport::OpenFailure([&] { Font::Get(path, 9, FontCharacters); });
        EXPECT_NE(message.find("Cannot open font file \"" + path + "\": it is a "), std::string::npos) << message;
    }
}

TEST_F(FontTest, TheCacheSharesLiveFontsAndForgetsReleasedOnes)
{
    const std::string characters = "cache";
    auto first = Font::Get(VeraBdPath, 11, characters);
    const size_t entries = FontCache::Instance().GetEntryCount();
    EXPECT_EQ(Font::Get(VeraBdPath, 11, characters), first);
    // The two fonts requested here are temporaries and are released at once, but their entries
    // stay, which accounts for the entries + 2 below. Size and character string are both part of
    // the key.
    EXPECT_NE(Font::Get(VeraBdPath, 12, characters), first);
    EXPECT_NE(Font::Get(VeraBdPath, 11, characters + "x"), first);
    EXPECT_EQ(FontCache::Instance().GetEntryCount(), entries + 2);

    const std::weak_ptr<Font> released = first;
    // Saved now, because the name can no longer be asked for once the font is gone.
    const unsigned texture = first->GetTexture();
    first.reset();
    EXPECT_TRUE(released.expired()) << "the cache must not keep a font alive";
    // Looks through the recorded texture deletions, since an expired font alone would not prove
    // that its OpenGL texture was freed.
    const auto& deleted = TextureGLCalls::Deleted();
    EXPECT_NE(std::find(deleted.begin(), deleted.end(), texture), deleted.end()) << "the atlas was not deleted";

    const auto again = Font::Get(VeraBdPath, 11, characters);
    ASSERT_NE(again, nullptr);
    // Only checked for being non-zero: OpenGL may hand out a deleted name again, so it could equal
    // the old one.
    EXPECT_NE(again->GetTexture(), 0u);
    EXPECT_EQ(FontCache::Instance().GetEntryCount(), entries + 2) << "the expired entry is reused";
}

TEST(FontCharacters, HoldTheTextCharactersAndSortBytesAbove127AsPrintable)
{
    // ASCII 32 to 126 is 95 characters; leaving out the backquote and the tilde makes 93. The set
    // further down has the same size, which rules out repeats.
    EXPECT_EQ(FontCharacters.size(), 93u);
    EXPECT_EQ(FontCharacters.back(), ' ');
    EXPECT_EQ(FontCharacters.find('`'), std::string::npos);
    EXPECT_EQ(FontCharacters.find('~'), std::string::npos);
    EXPECT_EQ(std::set<char>(FontCharacters.begin(), FontCharacters.end()).size(), 93u);

    struct Case {
        char c;
        bool printable;
    };
    // '\x80' and '\xff' are negative where char is signed, so a plain comparison with ' ' would
    // wrongly reject them. Code 127 is a control character and does not count as printable.
    for (const Case& c : std::vector<Case>{{'a', true}, {'|', true}, {' ', false}, {'\n', false}, {'\t', false},
                                           {'\0', false}, {'\x7f', false}, {'\x80', true}, {'\xff', true}})
        EXPECT_EQ(TorvEngine::IsPrintableCharacter(c.c), c.printable) << static_cast<int>(c.c);
}

} // namespace

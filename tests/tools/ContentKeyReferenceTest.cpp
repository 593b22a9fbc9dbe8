// content/KEYS.md, the reference of every key of the sources, is the one the
// content tool writes from the key lists its readers check against, and
// those lists are the keys the readers take: a key listed is read, and a key
// left out of a list is refused.
#include "tools/ContentTestSources.h"
#include "tools/content/ContentCompiler.h"
#include "tools/content/ContentError.h"
#include "tools/content/ContentSet.h"
#include "tools/content/KeyReference.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string SourceFolder()
{
    const char* folder = std::getenv("TORV_SOURCE_DIR");
    return folder != nullptr ? folder : ".";
}

TEST(ContentKeyReference, ContentHoldsTheReferenceThatTheToolWrites)
{
    const std::string path = SourceFolder() + "/content/KEYS.md";
    std::ifstream file(path, std::ios_base::binary);
    ASSERT_TRUE(file) << "cannot read " << path;
    std::ostringstream text;
    text << file.rdbuf();
    EXPECT_TRUE(text.str() == Content::KeyReference())
        << path << " differs from the keys the content tool reads; write it again with\n"
        << "    build/torv_contenttool --keys > content/KEYS.md";
}

// A key of each reader's list that the small set does not use, and one the
// lists lack: the first is read (and checked), the second refused.
TEST(ContentKeyReference, TheReadersTakeTheKeysOfTheReferenceAndNoOthers)
{
    struct Case {
        const char* file;
        const char* text;
        const char* refusal; // empty: accepted
    };
    const Case cases[] = {
        {"groups/tiles.toml", "textures = [\"floor\"]\n", ""},
        {"groups/tiles.toml", "textures = [\"floor\"]\nrepeat = true\n", "content/groups/tiles.toml:2: unknown key \"repeat\""},
        {"levels/two.toml", "size = [64, 64]\nprettyName = \"Two\"\n\n[[layer]]\nname = \"main\"\nalpha = 0.5\n", ""},
        {"levels/two.toml", "size = [64, 64]\n\n[[layer]]\nname = \"main\"\nopacity = 0.5\n",
         "content/levels/two.toml:5: unknown key \"opacity\""},
        {"levels/two.toml", "size = [64, 64]\ntitle = \"Two\"\n\n[[layer]]\nname = \"main\"\n",
         "content/levels/two.toml:2: unknown key \"title\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const ContentTest::SourceFolder folder;
        folder.Write(c.file, c.text);
        std::string refusal;
        try {
            Content::Compile(Content::LoadContent(folder.GetContent()));
        } catch (const Content::ContentError& error) {
            refusal = error.what();
        }
        EXPECT_EQ(refusal, c.refusal);
    }
}

}  // namespace

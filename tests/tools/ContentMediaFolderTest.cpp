// The Media folder follows content/: what the content tool wrote for a
// source since deleted goes with the next build, and nothing that the tool
// did not write there is ever removed, however it is named or linked.
#include "tools/ContentTestSources.h"
#include "tools/content/MediaBuild.h"

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

namespace fs = boost::filesystem;

void WriteFile(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path.string(), std::ios_base::binary) << text;
}

// The sources added to the small set for one build and deleted before the
// next, with the files the tool writes for them.
const char* const LevelTwo = "levels/two.toml";
const char* const SoundTwo = "sounds/boop.toml";
const char* const MusicTwo = "music/hum.toml";

TEST(ContentMediaFolder, WhatNoSourceWritesAnyMoreIsRemovedAndNothingElse)
{
    const ContentTest::SourceFolder folder;
    folder.Write(LevelTwo, "size = [320, 240]\n\n[[layer]]\nname = \"main\"\n");
    folder.Write(SoundTwo, ContentTest::SmallSet().at("sounds/beep.toml"));
    folder.Write(MusicTwo, ContentTest::SmallSet().at("music/tune.toml"));
    const fs::path media = folder.GetRoot() / "Media";
    Content::BuildMedia(folder.GetContent(), media);
    for (const char* written : {"Levels/two.plevel", "Samples/boop.wav", "Music/hum.wav"}) {
        ASSERT_TRUE(fs::is_regular_file(media / written)) << written;
    }

    // What a person or another program put beside the tool's files.
    const fs::path outside = folder.GetRoot() / "outside";
    WriteFile(outside / "kept.plevel", "not the tool's");
    WriteFile(outside / "Music" / "stale.wav", "not the tool's");
    const char* const others[] = {"Levels/notes.txt", "Levels/old/three.plevel", "Samples/boop.wav.txt",
                                  "four.plevel"};
    for (const char* other : others) {
        WriteFile(media / other, "not the tool's");
    }
    fs::create_symlink(outside / "kept.plevel", media / "Levels" / "linked.plevel");
    // A folder of the tool's that leads out of Media: nothing in it is removed.
    fs::remove_all(media / "Music");
    fs::create_symlink(outside / "Music", media / "Music");

    folder.Remove(LevelTwo);
    folder.Remove(SoundTwo);
    folder.Remove(MusicTwo);
    Content::BuildMedia(folder.GetContent(), media);

    EXPECT_FALSE(fs::exists(media / "Levels" / "two.plevel"));
    EXPECT_FALSE(fs::exists(media / "Samples" / "boop.wav"));
    for (const char* kept : {"Levels/one.plevel", "Samples/beep.wav", "Anims/spot.panim", "project.pgame",
                             "Music/tune.wav", "Font/VeraBd.ttf"}) {
        EXPECT_TRUE(fs::is_regular_file(media / kept)) << kept;
    }
    for (const char* other : others) {
        EXPECT_TRUE(fs::is_regular_file(media / other)) << other;
    }
    EXPECT_TRUE(fs::is_symlink(media / "Levels" / "linked.plevel"));
    EXPECT_TRUE(fs::is_regular_file(outside / "kept.plevel"));
    EXPECT_TRUE(fs::is_regular_file(outside / "Music" / "stale.wav"));
}

}  // namespace

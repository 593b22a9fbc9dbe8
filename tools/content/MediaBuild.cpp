#include "tools/content/MediaBuild.h"

#include "tools/content/ContentSet.h"
#include "tools/content/FontFiles.h"
#include "tools/content/Waveform.h"
#include "tools/content/WavFile.h"
#include "tools/datawriter/TextureGroupWriter.h"

#include <boost/filesystem/operations.hpp>

#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace Content {

namespace {

namespace fs = boost::filesystem;

// A folder of Media that the tool fills, and the ending of its files.
struct OwnedFolder {
    const char* name;
    const char* extension;
};

const OwnedFolder OwnedFolders[] = {
    {"Levels", ".plevel"}, {"Anims", ".panim"}, {"Texture Groups", ".ptex"}, {"Samples", ".wav"}, {"Music", ".wav"}};

template <typename Files>
std::set<std::string> NamesOf(const Files& files)
{
    std::set<std::string> names;
    for (const auto& [name, file] : files) {
        names.insert(name);
    }
    return names;
}

// Removes the files of one owned folder that the tool wrote before and no
// longer writes. Only plain files with the folder's ending are the tool's:
// links (never followed), sub-folders and other files stay. A folder that is
// itself a link leads out of Media and is left alone.
void RemoveStaleFiles(const fs::path& folder, const char* extension, const std::set<std::string>& written)
{
    if (fs::symlink_status(folder).type() != fs::directory_file) {
        return;
    }
    std::vector<fs::path> stale;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const fs::path& path = entry.path();
        if (entry.symlink_status().type() == fs::regular_file && path.extension() == extension &&
            written.count(path.filename().string()) == 0) {
            stale.push_back(path);
        }
    }
    for (const fs::path& path : stale) {
        fs::remove(path);
    }
}

void RemoveStaleMedia(const CompiledMedia& media, const fs::path& mediaFolder)
{
    const std::set<std::string> written[] = {NamesOf(media.levels), NamesOf(media.animationSets),
                                             NamesOf(media.textureGroups), NamesOf(media.samples),
                                             NamesOf(media.music)};
    for (std::size_t i = 0; i < std::size(OwnedFolders); ++i) {
        RemoveStaleFiles(mediaFolder / OwnedFolders[i].name, OwnedFolders[i].extension, written[i]);
    }
}

} // namespace

void WriteMedia(const CompiledMedia& media, const boost::filesystem::path& mediaFolder)
{
    for (const OwnedFolder& folder : OwnedFolders) {
        fs::create_directories(mediaFolder / folder.name);
    }
    for (const auto& [name, level] : media.levels) {
        DataWriter::WriteLevelFile(mediaFolder / "Levels" / name, level);
    }
    for (const auto& [name, set] : media.animationSets) {
        DataWriter::WriteAnimationSetFile(mediaFolder / "Anims" / name, set);
    }
    for (const auto& [name, textures] : media.textureGroups) {
        DataWriter::WriteTextureGroupFile(mediaFolder / "Texture Groups" / name, textures);
    }
    for (const auto& [name, samples] : media.samples) {
        WriteWavFile(mediaFolder / "Samples" / name, samples, SynthRate);
    }
    for (const auto& [name, samples] : media.music) {
        WriteWavFile(mediaFolder / "Music" / name, samples, SynthRate);
    }
    // Last, so that a project file never names files not yet written.
    DataWriter::WriteProjectFile(mediaFolder / "project.pgame", media.project);
    // After the project, which names none of them any more.
    RemoveStaleMedia(media, mediaFolder);
}

void BuildMedia(const boost::filesystem::path& contentFolder, const boost::filesystem::path& mediaFolder,
                const boost::filesystem::path& fontFolder)
{
    // Keep this first: both calls below write to the Media folder.
    const CompiledMedia media = Compile(LoadContent(contentFolder));
    CopyFonts(fontFolder, mediaFolder);
    WriteMedia(media, mediaFolder);
}

void BuildMedia(const boost::filesystem::path& contentFolder, const boost::filesystem::path& mediaFolder)
{
    BuildMedia(contentFolder, mediaFolder, SystemFontFolder);
}

} // namespace Content

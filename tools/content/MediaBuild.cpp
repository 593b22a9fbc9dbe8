/*
 * Runs the whole build: load, compile, copy the fonts, then write the files. Loading and compiling
 * finish in memory before the Media folder is touched, so a source they refuse leaves the earlier
 * output as it was. WriteMedia can also be called alone with media that is already compiled.
 */
#include "tools/content/MediaBuild.h"

#include "tools/content/ContentSet.h"
#include "tools/content/FontFiles.h"
#include "tools/content/Waveform.h"
#include "tools/content/WavFile.h"
#include "tools/datawriter/TextureGroupWriter.h"

#include <boost/filesystem/operations.hpp>

namespace Content {

void WriteMedia(const CompiledMedia& media, const boost::filesystem::path& mediaFolder)
{
    namespace fs = boost::filesystem;
    // The folders must exist before the writers below open files in them; create_directories
    // accepts those already there.
    for (const char* folder : {"Levels", "Anims", "Texture Groups", "Samples", "Music"}) {
        fs::create_directories(mediaFolder / folder);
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
        // SynthRate is also the rate that music is synthesised at; a different rate here would
        // change its pitch and length.
        WriteWavFile(mediaFolder / "Samples" / name, samples, SynthRate);
    }
    for (const auto& [name, samples] : media.music) {
        WriteWavFile(mediaFolder / "Music" / name, samples, SynthRate);
    }
    // Last, so that a project file never names files not yet written.
    DataWriter::WriteProjectFile(mediaFolder / "project.pgame", media.project);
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

/*
 * Reads a content folder into a ContentSet, one sub-folder at a time. Loader finds the files,
 * checks their names and hands each one to a callback, which stores the parsed source under the
 * file's name. Classes must be loaded before levels, because the level reader is given the class
 * map. Reading stops at the first fault that throws.
 */
#include "tools/content/ContentSet.h"
#include "tools/content/SourceKeys.h"

#include "tools/content/SourceTable.h"
#include "tools/content/TexturePattern.h"

#include <boost/filesystem/operations.hpp>

#include <algorithm>
#include <functional>

namespace Content {

namespace {

namespace fs = boost::filesystem;

// The ranges are spelled out so that the result does not depend on the locale. A file "a.b.toml"
// has the stem "a.b" and is refused for its dot; an empty name is refused as well.
bool IsName(const std::string& name)
{
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

// The ".toml" files of a sub-folder, by name; a missing folder has none.
std::vector<fs::path> SourceFiles(const fs::path& folder)
{
    std::vector<fs::path> files;
    if (!fs::is_directory(folder)) {
        return files;
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        // Only this folder is listed, not the folders below it, and the extension is compared with
        // its case, so "x.TOML" is passed over.
        if (entry.path().extension() == ".toml") {
            files.push_back(entry.path());
        }
    }
    // A directory iterator gives no fixed order. Sorting makes each run read the files, and so
    // meet the first fault, in the same order.
    std::sort(files.begin(), files.end());
    return files;
}

class Loader {
public:
    // Only the last part of the folder's path is kept for messages, so places read "content/..."
    // wherever the folder lies on disk.
    explicit Loader(const fs::path& folder) : m_folder(folder), m_shown(folder.filename().string()) {}

    // Reads every file of the sub-folder with `read` (file, name).
    void EachFile(const char* sub, const std::function<void(const SourceFile&, const std::string&)>& read) const
    {
        for (const fs::path& path : SourceFiles(m_folder / sub)) {
            // The SourceFile lives for one turn of the loop, so the callback must not keep
            // references to it. It is built before the name check because the error takes its
            // place from it.
            const SourceFile file(path, m_shown + "/" + sub + "/" + path.filename().string());
            const std::string name = path.stem().string();
            if (!IsName(name)) {
                throw ContentError(file.PlaceOfFile(), "a source's name may hold only letters, digits, '_' and '-'");
            }
            read(file, name);
        }
    }

    bool HasFile(const char* name) const { return fs::is_regular_file(m_folder / name); }
    // Reads a file of the folder itself; a missing one is refused as unreadable.
    SourceFile Open(const char* name) const { return SourceFile(m_folder / name, m_shown + "/" + name); }

private:
    fs::path m_folder;
    std::string m_shown;
};

void ReadProject(const Loader& loader, ContentSet& content)
{
    const SourceFile file = loader.Open("project.toml");
    content.projectPlace = file.PlaceOfFile();
    // The lookup is limited to the project scope, which sets the parameters this file may use
    // apart from those of other scopes.
    content.project = ReadParameters(SourceTable(file, file.GetRoot()), [](std::string_view name) {
        return FindParameter(ParameterScope::Project, name);
    });
}

void ReadKeyColours(const Loader& loader, ContentSet& content)
{
    // The file is optional at this stage: without it keyColours stays empty, and judging that is
    // left to CheckKeyColours when the content is compiled.
    if (!loader.HasFile("key-colours.toml")) {
        return;
    }
    const SourceFile file = loader.Open("key-colours.toml");
    for (const auto& [key, value] : file.GetRoot()) {
        // The key is taken as a texture name without looking it up, as no textures are loaded yet.
        // The place is that of the value, so a later fault can point at the colour's own line.
        content.keyColours[std::string(key.str())] = {ColourOf(file, value, "a key colour"), file.PlaceOf(value)};
    }
}

void ReadGroup(const SourceFile& file, const std::string& name, ContentSet& content)
{
    const SourceTable source(file, file.GetRoot());
    source.AllowOnly(KeyNames(SourceTableKind::Group));
    // The group's place is its "textures" entry, so a texture name that Compile cannot find is
    // reported at the list itself. The names are only stored here.
    GroupSource group{name, source.PlaceOf("textures"), source.Strings("textures")};
    if (group.textures.empty()) {
        throw ContentError(group.place, "a texture group needs at least one texture in \"textures\"");
    }
    content.groups[name] = std::move(group);
}

} // namespace

ContentSet LoadContent(const boost::filesystem::path& folder)
{
    const Loader loader(folder);
    ContentSet content;
    ReadProject(loader, content);
    ReadKeyColours(loader, content);
    loader.EachFile("textures", [&](const SourceFile& file, const std::string& name) {
        content.textures[name] = ReadTextureSource(file, name);
    });
    loader.EachFile("anims", [&](const SourceFile& file, const std::string& name) {
        content.animationSets[name] = ReadAnimationSetSource(file, name);
    });
    loader.EachFile("groups", [&](const SourceFile& file, const std::string& name) { ReadGroup(file, name, content); });
    loader.EachFile("sounds", [&](const SourceFile& file, const std::string& name) {
        content.sounds[name] = ReadSoundRecipe(file, name);
    });
    loader.EachFile("music", [&](const SourceFile& file, const std::string& name) {
        content.music[name] = ReadMusicRecipe(file, name);
    });
    loader.EachFile("classes", [&](const SourceFile& file, const std::string& name) {
        content.classes[name] = ReadClassSource(file, name);
    });
    // content.classes must be complete by now, since it is passed to each level's reader.
    loader.EachFile("levels", [&](const SourceFile& file, const std::string& name) {
        content.levels[name] = ReadLevelSource(file, name, content.classes);
    });
    return content;
}

} // namespace Content

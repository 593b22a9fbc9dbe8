#include "tools/levelprobe/MediaView.h"

#include "engine/core/Exceptions.h"
#include "tools/datawriter/ProjectFileWriter.h"

#include <boost/filesystem/operations.hpp>

namespace Probe {

namespace {

namespace fs = boost::filesystem;

const char* const ProjectFileName = "project.pgame";

// The name as typed, without the separators at its end that would double
// the one the game puts after it.
std::string WithoutTrailingSeparators(std::string text)
{
    while (text.size() > 1 && text.back() == '/') {
        text.pop_back();
    }
    return text;
}

}  // namespace

MediaView::MediaView(const fs::path& mediaFolder)
    : m_mediaFolder(fs::absolute(mediaFolder)), m_userMediaText(WithoutTrailingSeparators(mediaFolder.string()))
{
    if (!fs::is_directory(m_mediaFolder)) {
        throw TorvUtil::ArgumentException("Media folder \"" + mediaFolder.string() + "\" is not a folder");
    }
    m_root = fs::temp_directory_path() / fs::unique_path("levelprobe-%%%%-%%%%-%%%%");
    m_resources = m_root / "game";
    m_media = m_resources / "Media";
    m_user = m_root / "user";
    try {
        fs::create_directories(m_media);
        fs::create_directories(m_user);
        LinkEntries();
        if (!fs::exists(m_media / ProjectFileName)) {
            WriteEmptyProject();
        }
    } catch (...) {
        boost::system::error_code ignored;
        fs::remove_all(m_root, ignored);
        throw;
    }
}

MediaView::~MediaView()
{
    // Removes the links, never what they point to.
    boost::system::error_code ignored;
    fs::remove_all(m_root, ignored);
}

// Linking the entries rather than the folder itself leaves room for the
// stand-in project beside them.
void MediaView::LinkEntries()
{
    for (const fs::directory_entry& entry : fs::directory_iterator(m_mediaFolder)) {
        fs::create_symlink(entry.path(), m_media / entry.path().filename());
    }
}

void MediaView::WriteEmptyProject() const
{
    DataWriter::WriteProjectFile(m_media / ProjectFileName, DataWriter::ProjectFile());
}

std::string MediaView::ToUserPaths(std::string text) const
{
    const std::string viewText = m_media.string();
    for (std::size_t at = text.find(viewText); at != std::string::npos;
         at = text.find(viewText, at + m_userMediaText.size())) {
        text.replace(at, viewText.size(), m_userMediaText);
    }
    return text;
}

}  // namespace Probe

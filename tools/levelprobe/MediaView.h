#pragma once

#include <boost/filesystem/path.hpp>

#include <string>

namespace Probe {

// A resource folder of the probe's own in the system's temporary folder,
// whose "Media" shows the media folder the user named: each entry of that
// folder is linked in. The game's code finds every data file under "Media/"
// of its resource folder, so this lets it read a media folder of any name.
// An empty project stands in when the folder has no project.pgame. The view
// also holds the user folder that the game keeps its dictionary in, so a
// probe never touches the player's. Both are removed with the view.
class MediaView {
public:
    // A media folder that is not a folder throws TorvUtil::ArgumentException naming it.
    explicit MediaView(const boost::filesystem::path& mediaFolder);
    ~MediaView();

    MediaView(const MediaView&) = delete;
    MediaView& operator=(const MediaView&) = delete;

    std::string GetResourceFolder() const { return m_resources.string(); }
    std::string GetUserFolder() const { return m_user.string(); }

    // The text with every path into the view written as the path into the
    // media folder that the user gave, so that a message names their file.
    std::string ToUserPaths(std::string text) const;

private:
    void LinkEntries();
    void WriteEmptyProject() const;

    boost::filesystem::path m_mediaFolder;
    std::string m_userMediaText;
    boost::filesystem::path m_root;
    boost::filesystem::path m_resources;
    boost::filesystem::path m_media;
    boost::filesystem::path m_user;
};

}  // namespace Probe

#pragma once

#include <boost/filesystem/path.hpp>

namespace TestSupport {

// A folder of the test's own under the user folder, holding "Media/", made
// the working folder for the object's life: a level finds "Media/" there
// until the application is initialised. The previous working folder comes
// back, and the folder goes, on destruction.
class MediaFolder {
public:
    explicit MediaFolder(const char* name);
    ~MediaFolder();

    MediaFolder(const MediaFolder&) = delete;
    MediaFolder& operator=(const MediaFolder&) = delete;

    const boost::filesystem::path& GetPath() const { return m_folder; }
    // Makes "Media/" + `subfolder` if it is missing and returns its path.
    boost::filesystem::path MakeMediaFolder(const char* subfolder) const;

private:
    boost::filesystem::path m_previous;
    boost::filesystem::path m_folder;
};

}  // namespace TestSupport

/*
 * Makes a test's folder the process's working folder and undoes that on destruction.
 */
#include "support/MediaFolder.h"

#include <boost/filesystem/operations.hpp>

#include <cstdlib>

namespace TestSupport {

MediaFolder::MediaFolder(const char* name)
    : m_previous(boost::filesystem::current_path()), m_folder(boost::filesystem::path(std::getenv("HOME")) / name)
{
    // Creates the test's folder as well as "Media", and has to come first: the working folder can
    // only be set to one that exists.
    boost::filesystem::create_directories(m_folder / "Media");
    boost::filesystem::current_path(m_folder);
}

MediaFolder::~MediaFolder()
{
    // Leaves the folder before deleting it, so the process does not keep a removed working folder.
    boost::filesystem::current_path(m_previous);
    // A destructor must not throw: a folder left behind is only untidy.
    boost::system::error_code ignored;
    boost::filesystem::remove_all(m_folder, ignored);
}

boost::filesystem::path MediaFolder::MakeMediaFolder(const char* subfolder) const
{
    const boost::filesystem::path path = m_folder / "Media" / subfolder;
    boost::filesystem::create_directories(path);
    return path;
}

}  // namespace TestSupport

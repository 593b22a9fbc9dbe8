#include "support/FontMediaFolder.h"

#include <boost/filesystem/operations.hpp>

#include <cstdlib>
#include <string>

namespace TestSupport {

const char* const SystemVeraBdPath = "/usr/share/fonts/truetype/ttf-bitstream-vera/VeraBd.ttf";

FontMediaFolder::FontMediaFolder(const char* name)
    : m_previous(boost::filesystem::current_path()), m_folder(boost::filesystem::path(std::getenv("HOME")) / name)
{
    boost::filesystem::create_directories(m_folder / "Media" / "Font");
    AddFace(SystemVeraBdPath, "VeraBd");
    boost::filesystem::current_path(m_folder);
}

FontMediaFolder::~FontMediaFolder()
{
    boost::filesystem::current_path(m_previous);
    boost::system::error_code ignored;
    boost::filesystem::remove_all(m_folder, ignored);
}

void FontMediaFolder::AddFace(const boost::filesystem::path& source, const char* face) const
{
    boost::filesystem::copy_file(source, m_folder / "Media" / "Font" / (std::string(face) + ".ttf"),
                                 boost::filesystem::copy_options::overwrite_existing);
}

}  // namespace TestSupport

/*
 * Gives a test a Media/Font folder with the face VeraBd in it, copied there from the system's font
 * file during construction.
 */
#include "support/FontMediaFolder.h"

#include <boost/filesystem/operations.hpp>

#include <string>

namespace TestSupport {

const char* const SystemVeraBdPath = "/usr/share/fonts/truetype/ttf-bitstream-vera/VeraBd.ttf";

FontMediaFolder::FontMediaFolder(const char* name) : m_folder(name)
{
    AddFace(SystemVeraBdPath, "VeraBd");
}

void FontMediaFolder::AddFace(const boost::filesystem::path& source, const char* face) const
{
    // MakeMediaFolder makes the folder first, since copy_file creates none. Overwriting lets a
    // test put another font under a name already used.
    boost::filesystem::copy_file(source, m_folder.MakeMediaFolder("Font") / (std::string(face) + ".ttf"),
                                 boost::filesystem::copy_options::overwrite_existing);
}

}  // namespace TestSupport

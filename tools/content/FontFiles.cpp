/*
 * Copies a fixed list of font faces into the media folder. FontFaces holds that list, and both
 * IsFontFace and CopyFonts read it, so a new face is added in one place.
 */
#include "tools/content/FontFiles.h"

#include <boost/filesystem/operations.hpp>

#include <algorithm>
#include <ios>

namespace Content {

const char* const SystemFontFolder = "/usr/share/fonts/truetype/ttf-bitstream-vera";

const std::vector<std::string>& FontFaces()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<std::string> faces = {"VeraBd", "Vera"};
    return faces;
}

bool IsFontFace(const std::string& face)
{
    const auto& faces = FontFaces();
    return std::find(faces.begin(), faces.end(), face) != faces.end();
}

// Faces are copied one at a time, so when a later one is missing the earlier ones are already
// replaced.
void CopyFonts(const boost::filesystem::path& from, const boost::filesystem::path& mediaFolder)
{
    const boost::filesystem::path folder = mediaFolder / "Font";
    boost::filesystem::create_directories(folder);
    for (const std::string& face : FontFaces()) {
        const boost::filesystem::path source = from / (face + ".ttf");
        if (!boost::filesystem::is_regular_file(source)) {
            throw std::ios_base::failure("The font \"" + source.string() +
                                         "\" is missing: install the package ttf-bitstream-vera");
        }
        // Without overwrite_existing, copy_file fails when the target exists, as on a second run.
        boost::filesystem::copy_file(source, folder / (face + ".ttf"),
                                     boost::filesystem::copy_options::overwrite_existing);
    }
}

} // namespace Content

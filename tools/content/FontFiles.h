#pragma once

#include <boost/filesystem/path.hpp>

#include <string>
#include <vector>

namespace Content {

// The faces the tool copies into "Media/Font" as "<face>.ttf": the ones a
// text's "fontFace" may name.
const std::vector<std::string>& FontFaces();

bool IsFontFace(const std::string& face);

// The folder the faces are copied from.
extern const char* const SystemFontFolder;

// Copies every face from `from` into `mediaFolder`/Font, replacing what is
// there; a face that is missing throws std::ios_base::failure naming it.
void CopyFonts(const boost::filesystem::path& from, const boost::filesystem::path& mediaFolder);

} // namespace Content

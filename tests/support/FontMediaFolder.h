#pragma once

#include "support/MediaFolder.h"

#include <boost/filesystem/path.hpp>

namespace TestSupport {

// The system's copy of the default face.
extern const char* const SystemVeraBdPath;

// A MediaFolder holding "Media/Font/VeraBd.ttf".
class FontMediaFolder {
public:
    explicit FontMediaFolder(const char* name);

    const boost::filesystem::path& GetPath() const { return m_folder.GetPath(); }
    // Copies a font file into "Media/Font/" as `face` + ".ttf".
    void AddFace(const boost::filesystem::path& source, const char* face) const;

private:
    MediaFolder m_folder;
};

}  // namespace TestSupport

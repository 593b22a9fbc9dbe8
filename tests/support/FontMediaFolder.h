#pragma once

#include <boost/filesystem/path.hpp>

namespace TestSupport {

// The system's copy of the default face.
extern const char* const SystemVeraBdPath;

// A folder of the test's own under the user folder, made the working folder
// for the object's life (a level finds "Media/" there until the application
// is initialised), holding "Media/Font/VeraBd.ttf". The previous working
// folder comes back, and the folder goes, on destruction.
class FontMediaFolder {
public:
    explicit FontMediaFolder(const char* name);
    ~FontMediaFolder();

    FontMediaFolder(const FontMediaFolder&) = delete;
    FontMediaFolder& operator=(const FontMediaFolder&) = delete;

    const boost::filesystem::path& GetPath() const { return m_folder; }
    // Copies a font file into "Media/Font/" as `face` + ".ttf".
    void AddFace(const boost::filesystem::path& source, const char* face) const;

private:
    boost::filesystem::path m_previous;
    boost::filesystem::path m_folder;
};

}  // namespace TestSupport

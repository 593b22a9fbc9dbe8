#pragma once

// A small content folder for the content tool's tests: one level with a
// camera, a bird, an egg, a nest, a block, a text and a background, every
// file short enough to be read at a glance. Tests change one file at a time.
#include <boost/filesystem/path.hpp>

#include <map>
#include <string>

namespace ContentTest {

// The files of the small set, by path under the content folder.
const std::map<std::string, std::string>& SmallSet();

// A temporary folder holding "content/" with the small set; removed on
// destruction.
class SourceFolder {
public:
    SourceFolder();
    ~SourceFolder();

    SourceFolder(const SourceFolder&) = delete;
    SourceFolder& operator=(const SourceFolder&) = delete;

    // Writes (replaces) a file under "content/".
    void Write(const std::string& relative, const std::string& text) const;
    // Deletes a file under "content/".
    void Remove(const std::string& relative) const;

    boost::filesystem::path GetContent() const { return m_root / "content"; }
    boost::filesystem::path GetRoot() const { return m_root; }

private:
    boost::filesystem::path m_root;
};

} // namespace ContentTest

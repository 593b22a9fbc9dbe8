#pragma once

#include <boost/filesystem/path.hpp>

#include <string>

namespace Fuzz {

// The folder into which a harness writes its seed corpus.
class SeedFolder {
public:
    // Creates the folder with its missing parents.
    explicit SeedFolder(const boost::filesystem::path& folder);

    // Writes one seed input under the name, replacing a seed of that name.
    void Add(const std::string& name, const std::string& bytes) const;

private:
    boost::filesystem::path m_folder;
};

} // namespace Fuzz

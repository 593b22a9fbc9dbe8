/*
 * Writes seeds as plain binary files and throws when one cannot be stored, which makes the seed
 * run end with an error.
 */
#include "SeedFolder.h"

#include <boost/filesystem/operations.hpp>

#include <fstream>
#include <ios>

namespace Fuzz {

SeedFolder::SeedFolder(const boost::filesystem::path& folder) : m_folder(folder)
{
    boost::filesystem::create_directories(m_folder);
}

void SeedFolder::Add(const std::string& name, const std::string& bytes) const
{
    const boost::filesystem::path path = m_folder / name;
    std::ofstream file(path.string(), std::ios_base::binary | std::ios_base::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so the check below also catches a late write error, as well as a
    // failed open.
    file.close();
    if (!file) {
        throw std::ios_base::failure("Cannot write seed \"" + path.string() + "\"");
    }
}

} // namespace Fuzz

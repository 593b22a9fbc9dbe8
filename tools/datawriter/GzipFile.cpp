/*
 * Compresses a byte string in memory with Boost's gzip filter and stores the result as a file.
 */
#include "tools/datawriter/GzipFile.h"

#include <boost/iostreams/device/back_inserter.hpp>
#include <boost/iostreams/filter/gzip.hpp>
#include <boost/iostreams/filtering_stream.hpp>

#include <fstream>
#include <ios>

namespace DataWriter {

std::string GzipCompress(const std::string& bytes)
{
    namespace io = boost::iostreams;
    std::string compressed;
    {
        io::filtering_ostream out;
        out.push(io::gzip_compressor());
        // The sink must be pushed last, since it completes the chain and opens it for writing.
        out.push(io::back_inserter(compressed));
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Leaving the scope closes the chain, which writes the gzip trailer.
    }
    return compressed;
}

void WriteGzipFile(const boost::filesystem::path& path, const std::string& bytes)
{
    // Compressed before the file is opened, so an exception here leaves an existing file
    // untouched.
    const std::string compressed = GzipCompress(bytes);
    std::ofstream file(path.string(), std::ios_base::out | std::ios_base::binary | std::ios_base::trunc);
    if (file) {
        file.write(compressed.data(), static_cast<std::streamsize>(compressed.size()));
        file.close();
    }
    // One test covers a failed open, write or close.
    if (!file) {
        throw std::ios_base::failure("Cannot write data file \"" + path.string() + "\"");
    }
}

} // namespace DataWriter

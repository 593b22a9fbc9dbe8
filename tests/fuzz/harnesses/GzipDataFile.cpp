// A whole data file as OpenReader opens it: the gzip stream and, behind it,
// the reader's values and signatures.
#include "FuzzHarness.h"
#include "ReaderScript.h"
#include "SeedFolder.h"

#include "engine/core/BinaryReader.h"
#include "tools/datawriter/BinaryWriter.h"
#include "tools/datawriter/GzipFile.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include <sys/mman.h>
#include <unistd.h>

namespace {

// The input lives in one memory file for the whole run; OpenReader opens it
// afresh through /proc for every input.
int InputFile()
{
    static const int descriptor = [] {
        const int fd = ::memfd_create("fuzz-input", MFD_CLOEXEC);
        if (fd < 0) {
            std::perror("memfd_create");
            std::abort();
        }
        return fd;
    }();
    return descriptor;
}

void WriteInput(const std::uint8_t* data, std::size_t size)
{
    const int fd = InputFile();
    if (::ftruncate(fd, 0) != 0
        || ::pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) {
        std::perror("writing the input file");
        std::abort();
    }
}

void WriteSeeds(Fuzz::SeedFolder& seeds)
{
    DataWriter::BinaryWriter writer;
    Fuzz::WriteEveryStep(writer);
    seeds.Add("every-step.gz", DataWriter::GzipCompress(writer.GetBytes()));
    seeds.Add("empty.gz", DataWriter::GzipCompress(""));
    // Two gzip members one after the other.
    seeds.Add("two-members.gz",
              DataWriter::GzipCompress(writer.GetBytes()) + DataWriter::GzipCompress(writer.GetBytes()));
}

void ReadInput(const std::uint8_t* data, std::size_t size)
{
    WriteInput(data, size);
    auto reader = TorvUtil::OpenReader("/proc/self/fd/" + std::to_string(InputFile()));
    Fuzz::RunReaderScript(*reader);
}

} // namespace

const Fuzz::Harness Fuzz::kHarness = {nullptr, WriteSeeds, ReadInput};

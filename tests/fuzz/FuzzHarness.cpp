#include "FuzzHarness.h"

#include "engine/core/BinaryReader.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace Fuzz {

std::unique_ptr<TorvUtil::BinaryReader> ReaderOverInput(const std::uint8_t* data, std::size_t size)
{
    std::string bytes(reinterpret_cast<const char*>(data), size);
    return std::make_unique<TorvUtil::BinaryReader>(std::make_unique<std::istringstream>(std::move(bytes)));
}

void BrokenPromise(const std::string& promise)
{
    std::fprintf(stderr, "Broken promise: %s\n", promise.c_str());
    std::abort();
}

} // namespace Fuzz

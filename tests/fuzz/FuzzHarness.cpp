/*
 * Shared helpers for the harnesses: one wraps the fuzzer's bytes in a reader, and the checks turn
 * a broken rule into an abort, because an exception of the project's own would pass as a refused
 * input.
 */
#include "FuzzHarness.h"

#include "engine/core/BinaryReader.h"
#include "game/runtime/Runtime.h"
#include "support/GlTestContext.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace Fuzz {

std::unique_ptr<TorvUtil::BinaryReader> ReaderOverInput(const std::uint8_t* data, std::size_t size)
{
    std::string bytes(reinterpret_cast<const char*>(data), size);
    return std::make_unique<TorvUtil::BinaryReader>(std::make_unique<std::istringstream>(std::move(bytes)));
}

void UseGl()
{
    TestSupport::ActivateGlTestContext();
}

void CheckJoinedName(const std::string& fileName)
{
    const std::string folder = "/fuzz/game";
    const std::string joined = App::JoinDataPath(folder, fileName).string();
    // Resolves dots in the text alone, without looking at the disk: "/fuzz/game/../x" becomes
    // "/fuzz/x", which lacks the prefix "/fuzz/game/".
    const std::string normal = boost::filesystem::path(joined).lexically_normal().string();
    // The folder itself (an empty name) is harmless: it opens as no file.
    const bool inside = normal == folder || normal.compare(0, folder.size() + 1, folder + "/") == 0;
    if (joined.find('\0') != std::string::npos || !inside) {
        BrokenPromise("a joined file name stays inside its folder, but \"" + fileName + "\" gave \"" + joined + "\"");
    }
}

void BrokenPromise(const std::string& promise)
{
    // A NUL would end the %s output early, so it is printed as a backslash and a zero.
    std::string shown;
    for (const char c : promise) {
        shown += c == '\0' ? std::string("\\0") : std::string(1, c);
    }
    std::fprintf(stderr, "Broken promise: %s\n", shown.c_str());
    std::abort();
}

} // namespace Fuzz

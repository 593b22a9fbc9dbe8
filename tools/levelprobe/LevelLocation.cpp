/*
 * Builds an ordered list of candidate paths from the level argument, then tests them on disk in
 * that order, so the list alone decides precedence and also supplies the failure message.
 */
#include "tools/levelprobe/LevelLocation.h"

#include <boost/filesystem/operations.hpp>

#include <stdexcept>
#include <vector>

namespace Probe {

namespace {

namespace fs = boost::filesystem;

const char* const LevelsFolder = "Levels";
const char* const LevelEnding = ".plevel";

std::vector<fs::path> Candidates(const fs::path& mediaFolder, const fs::path& level)
{
    std::vector<fs::path> candidates = {level};
    if (level.is_absolute()) {
        return candidates;
    }
    candidates.push_back(mediaFolder / level);
    candidates.push_back(mediaFolder / LevelsFolder / level);
    // An argument such as "cave.v2" already counts as having an extension, ".v2", so the ending is
    // not tried for it.
    if (!level.has_extension()) {
        candidates.push_back(mediaFolder / LevelsFolder / (level.string() + LevelEnding));
    }
    return candidates;
}

}  // namespace

fs::path FindLevelFile(const fs::path& mediaFolder, const fs::path& level)
{
    const std::vector<fs::path> candidates = Candidates(mediaFolder, level);
    for (const fs::path& candidate : candidates) {
        // With an error code, a candidate that cannot be examined yields false instead of
        // throwing, and the search goes on.
        boost::system::error_code ignored;
        if (fs::is_regular_file(candidate, ignored)) {
            return candidate;
        }
    }
    std::string tried;
    for (const fs::path& candidate : candidates) {
        tried += (tried.empty() ? "" : ", ") + candidate.string();
    }
    throw std::runtime_error("No level file \"" + level.string() + "\": none of " + tried + " is a file");
}

}  // namespace Probe

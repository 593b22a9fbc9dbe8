/*
 * Turns the words of the command line into a filled ProbeArguments or an ArgumentException. One
 * pass takes out the option with its number and collects the remaining words in order; only then
 * are these counted and given their meaning by position. Both numbers go through ReadCount, so
 * they are refused in the same way.
 */
#include "tools/levelprobe/ProbeArguments.h"

#include "engine/core/Exceptions.h"

#include <charconv>

namespace Probe {

const char* const UsageText = "MEDIA_FOLDER LEVEL FRAMES [--every N]";

namespace {

const char* const EveryOption = "--every";

// The whole text as a number no smaller than `lowest`: no sign, no spaces,
// nothing after the digits.
int ReadCount(const std::string& text, int lowest, const char* what)
{
    int value = 0;
    const char* const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // "12x" stops before the end, and a number too big for int sets error.
    if (text.empty() || error != std::errc() || stop != end || value < lowest) {
        throw TorvUtil::ArgumentException(std::string(what) + " must be a whole number of at least " +
                                          std::to_string(lowest) + ", not '" + text + "'");
    }
    return value;
}

}  // namespace

ProbeArguments ParseProbeArguments(const std::vector<std::string>& arguments)
{
    ProbeArguments parsed;
    std::vector<std::string> positional;
    bool everyGiven = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == EveryOption) {
            if (everyGiven) {
                throw TorvUtil::ArgumentException("--every is given twice");
            }
            if (i + 1 == arguments.size()) {
                throw TorvUtil::ArgumentException("--every needs a number after it");
            }
            // The increment steps over the number, so the loop doesn't also take it as positional;
            // the check above keeps the index in range.
            parsed.every = ReadCount(arguments[++i], 1, "N");
            everyGiven = true;
        } else if (argument.size() > 1 && argument[0] == '-' && argument[1] == '-') {
            throw TorvUtil::ArgumentException("unknown option '" + argument + "'");
        } else {
            // Words with a single dash land here too: "-5" as FRAMES is refused by ReadCount, not
            // as an unknown option.
            positional.push_back(argument);
        }
    }
    if (positional.size() != 3) {
        throw TorvUtil::ArgumentException("expected 3 arguments, got " + std::to_string(positional.size()));
    }
    if (positional[0].empty() || positional[1].empty()) {
        throw TorvUtil::ArgumentException("a folder or file name is empty");
    }
    parsed.mediaFolder = positional[0];
    parsed.levelFile = positional[1];
    parsed.frames = ReadCount(positional[2], 0, "FRAMES");
    return parsed;
}

}  // namespace Probe

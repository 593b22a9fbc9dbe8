// The level probe: runs one level file for a number of frames in a hidden
// window (it needs an X display, but draws nothing on it) and prints where
// its instances are, as CSV on standard output. The game's own messages go
// to standard error, so that the output stays CSV.
//
//     levelprobe MEDIA_FOLDER LEVEL FRAMES [--every N]
//
// LEVEL is a level file's path, or its name in MEDIA_FOLDER ("meadow").
#include "engine/core/Exceptions.h"
#include "tools/levelprobe/LevelProbe.h"
#include "tools/levelprobe/ProbeArguments.h"

#include <exception>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    const std::string program = argc > 0 ? argv[0] : "levelprobe";
    Probe::ProbeArguments arguments;
    try {
        arguments = Probe::ParseProbeArguments(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
    } catch (const TorvUtil::ArgumentException& error) {
        std::cerr << "Usage: " << program << ' ' << Probe::UsageText << std::endl;
        std::cerr << error.what() << std::endl;
        return 2;
    }
    std::streambuf* const standardOutput = std::cout.rdbuf();
    std::ostream csv(standardOutput);
    std::cout.rdbuf(std::cerr.rdbuf());
    int status = 0;
    try {
        Probe::RunLevelProbe(arguments, csv);
    } catch (const std::exception& error) {
        std::cerr << "Error: " << error.what() << std::endl;
        status = 1;
    }
    csv.flush();
    std::cout.rdbuf(standardOutput);
    return status;
}

// Writes the media that the level probe's end-to-end test runs into the
// folder named on the command line.
#include "tools/levelprobe/testmedia/ProbeTestMedia.h"

#include <exception>
#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "Usage: " << (argc > 0 ? argv[0] : "levelprobe_testmedia") << " MEDIA_FOLDER" << std::endl;
        return 2;
    }
    try {
        ProbeTestMedia::WriteProbeTestMedia(argv[1]);
    } catch (const std::exception& error) {
        std::cerr << "Error: " << error.what() << std::endl;
        return 1;
    }
    return 0;
}

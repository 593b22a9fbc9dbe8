// Writes the sample project into the Media folder named on the command line.
#include "tools/samplemedia/SampleMedia.h"

#include <exception>
#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "Usage: " << (argc > 0 ? argv[0] : "samplemedia") << " MEDIA_FOLDER" << std::endl;
        return 2;
    }
    try {
        SampleMedia::WriteSampleMedia(argv[1]);
    } catch (const std::exception& error) {
        std::cerr << "Error: " << error.what() << std::endl;
        return 1;
    }
    return 0;
}

// Builds the game's Media folder from the sources in content/:
//   torv_contenttool CONTENT_FOLDER MEDIA_FOLDER
// A source the game could not play is refused with its file and line.
#include "tools/content/MediaBuild.h"

#include <exception>
#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "Usage: " << (argc > 0 ? argv[0] : "torv_contenttool") << " CONTENT_FOLDER MEDIA_FOLDER"
                  << std::endl;
        return 2;
    }
    try {
        Content::BuildMedia(argv[1], argv[2]);
    } catch (const std::exception& error) {
        std::cerr << "Error: " << error.what() << std::endl;
        return 1;
    }
    return 0;
}

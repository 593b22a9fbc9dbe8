// Builds the game's Media folder from the sources in content/:
//   torv_contenttool CONTENT_FOLDER MEDIA_FOLDER
// A source the game could not play is refused with its file and line.
//   torv_contenttool --keys
// prints the reference of every key of the sources (content/KEYS.md).
#include "tools/content/KeyReference.h"
#include "tools/content/MediaBuild.h"

#include <exception>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    if (argc == 2 && std::string(argv[1]) == "--keys") {
        std::cout << Content::KeyReference();
        return std::cout.flush() ? 0 : 1;
    }
    if (argc != 3) {
        std::cerr << "Usage: " << (argc > 0 ? argv[0] : "torv_contenttool") << " CONTENT_FOLDER MEDIA_FOLDER\n"
                  << "       " << (argc > 0 ? argv[0] : "torv_contenttool") << " --keys" << std::endl;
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

/*
 * Gives each test a throwaway folder of content sources on disk, filled with one small set that
 * the content tool accepts. The texts live in a table from relative path to file text; building a
 * folder writes them all out through the same call a test later uses to replace or add a file.
 * Changes touch only that folder, never the table, so every new folder starts from the same set.
 * The folder goes when its object does, so whatever reads the sources must finish before that.
 */
#include "tools/ContentTestSources.h"

#include <boost/filesystem/operations.hpp>

#include <fstream>
#include <stdexcept>

namespace ContentTest {

const std::map<std::string, std::string>& SmallSet()
{
    static const std::map<std::string, std::string> files = {
        {"anims/spot.toml", R"toml(textures = ["spot"]

[[animation]]
name = "still"
)toml"},
        {"classes/Bird.toml", R"toml(kind = "sprite"
animationSet = "spot"
size = [16, 16]

[parameters]
defaultAnimation = "still"
physics = "Box"
physicsType = "Dynamic"
physicsRotationFixed = true

[[behaviour]]
type = "BirdBehaviour"
maxMoveSpeed = 100.0
walkAnimation = "still"
)toml"},
        {"classes/Block.toml", R"toml(size = [32, 16]

[parameters]
physics = "Polygon"
physicsType = "Dynamic"

[[behaviour]]
type = "HayBehaviour"
x = [0, 1, 1, 0]
y = [0, 0, 1, 1]
)toml"},
        {"classes/Camera.toml", R"toml(kind = "camera"
)toml"},
        {"classes/Egg.toml", R"toml(kind = "sprite"
animationSet = "spot"
size = [16, 16]
visible = false
disabled = true

[parameters]
physics = "Circle"
physicsType = "Dynamic"

[[behaviour]]
type = "EggBehaviour"
fatalFallHeight = 40.0
)toml"},
        {"classes/Nest.toml", R"toml(kind = "none"
size = [32, 16]

[parameters]
physics = "Box"

[[behaviour]]
type = "TransformPlayerBehaviour"
name = "lay"
fromClass = "Bird"
toClass = "Egg"
)toml"},
        {"classes/Sign.toml", R"toml(kind = "text"
size = [100, 12]

[parameters]
text = "Hello"
colour = [255, 128, 0, 255]
anchorX = 0.1

[[behaviour]]
type = "BackgroundBehaviour"
speed = 0.0
bobTime = 4.0
)toml"},
        {"key-colours.toml", R"toml(spot = "#ff8000"
)toml"},
        {"levels/one.toml", R"toml(size = [320, 240]
prettyName = "One"
music = "tune"
nextLevel = "one"

[[layer]]
name = "main"

[backdrop]
textures = ["floor"]

[[backdrop.tiles]]
texture = "floor"
rects = [[0, 0, 320, 32]]

[[chain]]
points = [[0, 32], [320, 32]]

[[instance]]
name = "camera"
class = "Camera"
at = [160, 120]

[[instance]]
name = "bird"
class = "Bird"
at = [40, 40]
[instance.parameters]
physicsDensity = 0.5
[instance.behaviours.BirdBehaviour]
maxMoveSpeed = 150.0

[[instance]]
name = "egg"
class = "Egg"
at = [100, 100]

[[instance]]
name = "nest"
class = "Nest"
at = [100, 40]

[[instance]]
name = "block"
class = "Block"
at = [200, 40]

[[instance]]
name = "sign"
class = "Sign"
at = [160, 200]
)toml"},
        {"music/tune.toml", R"toml(tempo = 120
[[track]]
notes = "C4 E4 G4 -"
)toml"},
        {"project.toml", R"toml(startLevel = "one"
)toml"},
        {"sounds/beep.toml", R"toml(duration = 0.1
[[voice]]
from = 440
)toml"},
        {"textures/floor.toml", R"toml(pattern = "checker"
colours = ["#204020", "#306030"]
width = 8
height = 8
storage = "dxt1"
)toml"},
        {"textures/spot.toml", R"toml(palette = { "." = "transparent", "o" = "#ff8000" }
grid = """
.oo.
oooo
oooo
.oo.
"""
)toml"},
    };
    return files;
}

// Each % becomes a random hexadecimal digit, so folders in use side by side get names of their
// own, such as nestwarden-content-3f-a0.
SourceFolder::SourceFolder()
    : m_root(boost::filesystem::temp_directory_path() / boost::filesystem::unique_path("nestwarden-content-%%-%%"))
{
    for (const auto& [relative, text] : SmallSet()) {
        Write(relative, text);
    }
}

SourceFolder::~SourceFolder()
{
    // With an error code remove_all reports a failure instead of throwing; an exception leaving a
    // destructor would end the whole test run.
    boost::system::error_code ignored;
    boost::filesystem::remove_all(m_root, ignored);
}

// Replaces the file or adds a new one, making its folder if needed. It is const because only the
// disk changes, not the object.
void SourceFolder::Write(const std::string& relative, const std::string& text) const
{
    const boost::filesystem::path path = GetContent() / relative;
    boost::filesystem::create_directories(path.parent_path());
    // Binary mode keeps every line break as written on any platform.
    std::ofstream out(path.string(), std::ios_base::binary | std::ios_base::trunc);
    out << text;
    // Text may wait in the stream's buffer, so a failed write can show only here. A file that
    // could not be opened is caught as well, since the stream is then already in a failed state.
    if (!out.flush()) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

// A file that is not there is passed over silently: remove() returns false for it, and the result
// is not looked at.
void SourceFolder::Remove(const std::string& relative) const
{
    boost::filesystem::remove(GetContent() / relative);
}

} // namespace ContentTest

/*
 * Builds a small media folder from fixed records: a project, one level and one animation set.
 * WriteProbeTestMedia creates the folders, then has the helpers build the records and writes one
 * file for each of the three. The files refer to one another by id and by file name, so the
 * helpers take these from shared constants; changing a value in only one place would break such a
 * link.
 */
#include "tools/levelprobe/testmedia/ProbeTestMedia.h"

#include "tools/datawriter/AnimationSetWriter.h"
#include "tools/datawriter/LevelFileWriter.h"
#include "tools/datawriter/ProjectFileWriter.h"

#include <GL/gl.h>
#include <boost/filesystem/operations.hpp>

#include <string>
#include <vector>

namespace ProbeTestMedia {

const char* const LevelFileName = "FallingBox.plevel";

namespace {

// LayerId ties the instances to their layer, CrateClassId the box to its class in the project, and
// BlinkAnimationId the marker to its animation in the set.
constexpr std::uint64_t LevelId = 1;
constexpr std::uint64_t LayerId = 10;
constexpr std::uint64_t CrateClassId = 20;
constexpr std::uint64_t BlinkAnimationId = 30;
constexpr float LevelWidth = 1024.0f;
constexpr float LevelHeight = 768.0f;
const char* const MarkerSetName = "Marker.panim";

// Used for the project's list of levels and for the level file itself, so that both carry the same
// id, name and size.
DataWriter::LevelRecord Level()
{
    DataWriter::LevelRecord level;
    level.id = LevelId;
    level.fileName = LevelFileName;
    level.width = LevelWidth;
    level.height = LevelHeight;
    return level;
}

DataWriter::ClassRecord Crate()
{
    DataWriter::ClassRecord crate;
    crate.id = CrateClassId;
    crate.parameters = {{"name", "Crate"}};
    return crate;
}

// Two frames of a 4 x 4 texture, yellow then blue.
DataWriter::AnimationSetFile MarkerSet()
{
    std::vector<unsigned char> pixels;
    for (int i = 0; i < 16; ++i) {
        pixels.insert(pixels.end(), {255, 220, 0, 255});
    }
    for (int i = 0; i < 16; ++i) {
        pixels.insert(pixels.end(), {0, 80, 255, 255});
    }
    DataWriter::AnimationSetFile set;
    // Both frames share one texture of 4 x 8 pixels: the 16 yellow pixels fill the first four rows
    // and the 16 blue ones the last four. Their 32 * 4 = 128 bytes are exactly what MakeRawTexture
    // requires for this size. Nearest filtering keeps the two colours from blending where they
    // meet.
    set.textures.push_back(DataWriter::MakeRawTexture(4, 8, GL_RGBA, GL_UNSIGNED_BYTE, {pixels}, GL_NEAREST,
                                                      GL_NEAREST));
    DataWriter::AnimationRecord blink{BlinkAnimationId, {}, "blink", 4, {}};
    // The range 0 to 0.5 covers the yellow half of the texture; the next frame takes the blue half
    // from 0.5 to 1.
    blink.frames.push_back({1, 0, DataWriter::RectangleTexCoords(0.0f, 0.0f, 1.0f, 0.5f)});
    blink.frames.push_back({1, 0, DataWriter::RectangleTexCoords(0.0f, 0.5f, 1.0f, 1.0f)});
    set.animations.push_back(blink);
    return set;
}

DataWriter::InstanceRecord Placed(std::uint64_t id, float x, float y, float halfSize)
{
    DataWriter::InstanceRecord record;
    record.object.id = id;
    // The given position is the centre: the box at 512, 200 with a half size of 16 reaches from
    // 496, 184 to 528, 216.
    record.object.rectangle = {{x - halfSize, y - halfSize}, {x + halfSize, y + halfSize}};
    record.layerId = LayerId;
    return record;
}

DataWriter::InstanceRecord Camera()
{
    DataWriter::InstanceRecord camera = Placed(CameraId, LevelWidth / 2, LevelHeight / 2, 8.0f);
    camera.object.componentKind = 4;
    return camera;
}

DataWriter::InstanceRecord Box()
{
    // The lower edge starts at 200 - 16 = 184, well above the floor at y = 0, which leaves the
    // dynamic body room to fall.
    DataWriter::InstanceRecord box = Placed(BoxId, 512.0f, 200.0f, 16.0f);
    box.object.classId = CrateClassId;
    box.object.componentKind = 1;
    box.object.parameters = {{"physics", "Box"}, {"physicsType", "Dynamic"}};
    return box;
}

DataWriter::InstanceRecord Marker()
{
    DataWriter::InstanceRecord marker = Placed(MarkerId, 100.0f, 100.0f, 8.0f);
    marker.object.componentKind = 1;
    marker.object.animationSet = MarkerSetName;
    // Parameters are text, so the animation's id is stored as its decimal digits.
    marker.object.parameters = {{"defaultAnimation", std::to_string(BlinkAnimationId)}};
    return marker;
}

DataWriter::InstanceRecord Sleeper()
{
    DataWriter::InstanceRecord sleeper = Placed(SleeperId, 900.0f, 300.0f, 8.0f);
    sleeper.object.componentKind = 1;
    sleeper.object.disabled = 1;
    sleeper.object.visible = 0;
    return sleeper;
}

DataWriter::LevelFile LevelFile()
{
    DataWriter::LevelFile file;
    file.level = Level();
    DataWriter::LayerRecord layer;
    layer.id = LayerId;
    file.layers.push_back(layer);
    DataWriter::StaticPhysicsChain floor;
    // An open chain of two vertices along the bottom of the level, solid by default. The cast is
    // needed because a float may not narrow to an integer inside braces.
    floor.vertices = {{0, 0}, {static_cast<std::int32_t>(LevelWidth), 0}};
    file.staticPhysics.chains.push_back(floor);
    file.instances = {Camera(), Box(), Marker(), Sleeper()};
    return file;
}

}  // namespace

void WriteProbeTestMedia(const boost::filesystem::path& mediaFolder)
{
    // Creates missing parents too, so the media folder itself need not exist yet; folders that are
    // already there are accepted.
    boost::filesystem::create_directories(mediaFolder / "Levels");
    boost::filesystem::create_directories(mediaFolder / "Anims");
    DataWriter::ProjectFile project;
    project.classes.push_back(Crate());
    project.levels.push_back(Level());
    DataWriter::WriteProjectFile(mediaFolder / "project.pgame", project);
    DataWriter::WriteLevelFile(mediaFolder / "Levels" / LevelFileName, LevelFile());
    DataWriter::WriteAnimationSetFile(mediaFolder / "Anims" / MarkerSetName, MarkerSet());
}

}  // namespace ProbeTestMedia

#pragma once

#include "tools/datawriter/BackdropWriter.h"
#include "tools/datawriter/InstanceRecordWriter.h"
#include "tools/datawriter/LayerRecordWriter.h"
#include "tools/datawriter/LevelRecordWriter.h"
#include "tools/datawriter/StaticPhysicsWriter.h"

#include <boost/filesystem/path.hpp>

#include <vector>

namespace DataWriter {

class BinaryWriter;

// Everything a level file holds, in file order. A default-constructed file is
// a valid empty level: no layers, an empty backdrop and static physics, no
// instances.
struct LevelFile {
    LevelRecord level;
    std::vector<LayerRecord> layers;
    BackdropSection backdrop;
    StaticPhysicsSection staticPhysics;
    std::vector<InstanceRecord> instances;
};

// The level signature, the level record, the layer count and layers, the
// backdrop and static-physics sections, then the instance count and instances.
void WriteLevelFile(BinaryWriter& writer, const LevelFile& file);

// The same, gzip-compressed into the file.
void WriteLevelFile(const boost::filesystem::path& path, const LevelFile& file);

}  // namespace DataWriter

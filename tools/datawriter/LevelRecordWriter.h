#pragma once

#include "tools/datawriter/FileRecordWriter.h"

namespace DataWriter {

// A level of the project; the file name is relative to "/Media/Levels/". The
// same record heads the level file itself.
struct LevelRecord : FileRecord {
    float width = 0.0f;
    float height = 0.0f;
};

// The id, the parameters, the file name, then width and height.
void WriteLevelRecord(BinaryWriter& writer, const LevelRecord& record);

}  // namespace DataWriter

#pragma once

#include "tools/datawriter/ClassRecordWriter.h"
#include "tools/datawriter/FileRecordWriter.h"
#include "tools/datawriter/LevelRecordWriter.h"
#include "tools/datawriter/ProjectRecordWriter.h"

#include <boost/filesystem/path.hpp>

#include <vector>

namespace DataWriter {

class BinaryWriter;

// Everything the project file holds, in file order.
struct ProjectFile {
    ProjectRecord project;
    std::vector<ClassRecord> classes;
    std::vector<LevelRecord> levels;
    std::vector<FileRecord> samples;
    std::vector<FileRecord> music;
    std::vector<FileRecord> modules;
};

// The project signature, the project record, then the classes, levels,
// samples, music and modules, each list led by its 32-bit count.
void WriteProjectFile(BinaryWriter& writer, const ProjectFile& file);

// The same, gzip-compressed into the file.
void WriteProjectFile(const boost::filesystem::path& path, const ProjectFile& file);

}  // namespace DataWriter

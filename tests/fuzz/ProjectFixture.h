#pragma once

// What the harnesses of the project file read under: the working folder of
// the level harnesses, with the sample level stored under "Media/Levels/",
// and one application for the process, initialised over that folder with the
// program's own services and a game that does nothing by itself.

#include "tools/datawriter/ProjectFileWriter.h"

#include <memory>
#include <string>

namespace App {
class ProjectRuntime;
}

namespace Fuzz {

// Under "Media/Levels/"; the sample project's start level.
inline const char* const kSampleLevelFile = "Nest.plevel";

// Set-up of the project harnesses: that of the level harnesses, the sample
// level's file, then the application.
void UseGlAndProjectMedia();

// A project with the classes the sample level names, the sample level as its
// start level, a sample, a piece of music and a module.
DataWriter::ProjectFile SampleProject();

// Makes project runtimes as the game's start hook does; when it goes, the
// task manager lets go of the tasks that the projects left behind.
class ProjectFixture {
public:
    ProjectFixture() = default;
    ~ProjectFixture();

    ProjectFixture(const ProjectFixture&) = delete;
    ProjectFixture& operator=(const ProjectFixture&) = delete;

    // Stores the decompressed bytes, gzip-compressed, as "Media/project.pgame".
    static void WriteProjectFile(const std::string& bytes);

    // Reads "Media/project.pgame".
    std::unique_ptr<App::ProjectRuntime> ReadProject();

    // Runs frames of the task manager: the fade task and the current level.
    void RunFrames(int count);
};

} // namespace Fuzz

#pragma once

// What the harnesses of the project file and of whole levels read under: the
// working folder of the level harnesses, with the sample level stored under
// "Media/Levels/", the font that text draws with, the sound samples that the
// behaviours play, and one application for the process, initialised over
// that folder with the program's own services and a game that does nothing
// by itself: the harnesses start and stop the game through its own hooks.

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
// level's file, the font, the samples, then the application.
void UseGlAndProjectMedia();

// A project with the classes the sample level names, the level stored as
// `levelFile` as its start level, the samples the behaviours play, a piece of
// music and a module.
DataWriter::ProjectFile SampleProject(const std::string& levelFile = kSampleLevelFile);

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
    // Stores the decompressed bytes, gzip-compressed, under "Media/Levels/".
    static void WriteLevelFile(const std::string& fileName, const std::string& bytes);

    // Reads "Media/project.pgame", with a dictionary that no other runtime
    // sees.
    std::unique_ptr<App::ProjectRuntime> ReadProject();

    // Runs the game as the program does: the start hook (the project file,
    // the game's behaviours, the start level), then that many frames of the
    // application's update and drawing, with the arrow keys pressed and let
    // go on fixed frames, then the stop hook, also when a frame throws. The
    // dictionary starts empty.
    void PlayGame(int frames);

    // Runs frames of the task manager: the fade task and the current level.
    void RunFrames(int count);
};

} // namespace Fuzz

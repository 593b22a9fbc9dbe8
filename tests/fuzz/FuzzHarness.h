#pragma once

// What one libFuzzer harness of a data-file reader provides. Each harness
// source defines `Fuzz::kHarness`; FuzzMain.cpp turns it into the fuzzer's
// entry points.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace TorvUtil {
class BinaryReader;
}

namespace Fuzz {

class SeedFolder;

struct Harness {
    // Runs once before the first input: null, or one of the set-ups below.
    void (*setUp)();
    // Writes the harness's seed inputs, made with the data writer.
    void (*writeSeeds)(SeedFolder& seeds);
    // Reads one input. The project's own exceptions mean the input was
    // refused; anything else that escapes is a finding.
    void (*readInput)(const std::uint8_t* data, std::size_t size);
};

extern const Harness kHarness;

// Set-up of the harnesses whose readers create OpenGL textures: makes the
// process's OpenGL test context current.
void UseGl();

// An uncompressed reader over a copy of the input, as a reader sees the
// decompressed bytes of a data file.
std::unique_ptr<TorvUtil::BinaryReader> ReaderOverInput(const std::uint8_t* data, std::size_t size);

// Joins a stored file name as the runtimes do and checks that a name it
// accepts stays inside the folder; a refused name throws as JoinDataPath does.
void CheckJoinedName(const std::string& fileName);

// A finding that the sanitizers cannot see: a result that breaks what the
// reader promises. Prints the promise and aborts.
[[noreturn]] void BrokenPromise(const std::string& promise);

} // namespace Fuzz

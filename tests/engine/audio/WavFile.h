#pragma once

#include <string>

namespace AudioTest {

// Writes a mono 16-bit PCM WAV file of a square wave, samples long.
void WriteWav(const std::string& path, unsigned sampleRate, unsigned samples);

// A folder of its own inside the test process's home, for generated files.
std::string ScratchFolder();

} // namespace AudioTest

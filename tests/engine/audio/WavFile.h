#pragma once

#include <cstdint>
#include <string>

namespace AudioTest {

// A mono 16-bit PCM WAV file of a square wave, samples long, whose data
// chunk claims claimedDataBytes.
std::string WavBytes(unsigned sampleRate, unsigned samples, std::uint32_t claimedDataBytes);

// Writes a mono 16-bit PCM WAV file of a square wave, samples long.
void WriteWav(const std::string& path, unsigned sampleRate, unsigned samples);

// Writes a square wave through the audio library, in the format that the
// path's extension names (.ogg, .flac, .wav).
void WriteSquareWave(const std::string& path, unsigned sampleRate, unsigned channels, unsigned frames);

// Writes an Ogg Vorbis file of a square wave through the audio library, then
// sets the granule position of its last page (re-sealing the page's CRC), so
// that the file claims claimedFrames frames while holding samples.
void WriteOggClaiming(const std::string& path, unsigned sampleRate, unsigned samples, std::uint64_t claimedFrames);

// Writes bytes to path as they are.
void WriteBytes(const std::string& path, const std::string& bytes);

// A folder of its own inside the test process's home, for generated files.
std::string ScratchFolder();

} // namespace AudioTest

#pragma once

#include "tools/content/SourceFile.h"

#include <string>
#include <vector>

namespace Content {

// A sound sample of content/sounds/ as a recipe of voices mixed together:
//   duration = 0.25                 seconds
//   volume = 0.8                    peak of the mix, 0 to 1
//   [[voice]]
//   wave = "square"                 see Waveform.h
//   from = 300                      hertz at the voice's start
//   to = 900                        hertz at its end (default: from), swept exponentially
//   level = 1.0                     share of the mix
//   start = 0.0                     seconds into the sound
//   length = 0.2                    seconds (default: to the end of the sound)
//   attack = 0.005                  seconds of linear fade-in
//   release = 0.1                   seconds of linear fade-out at the voice's end
struct SoundRecipe {
    struct Voice {
        int waveKind = 0;
        float from = 440.0f;
        float to = 440.0f;
        float level = 1.0f;
        float start = 0.0f;
        float length = 0.0f;
        float attack = 0.0f;
        float release = 0.0f;
    };

    std::string name;
    float duration = 0.0f;
    float volume = 0.8f;
    std::vector<Voice> voices;
};

// Reads the recipe, refusing values no sound can be made of at their line.
SoundRecipe ReadSoundRecipe(const SourceFile& file, const std::string& name);

// The recipe's samples at SynthRate, the loudest one at the recipe's volume.
std::vector<float> Synthesize(const SoundRecipe& recipe);

// Scales the samples so that the loudest has the magnitude `peak` (silence
// stays silent).
void Normalise(std::vector<float>& samples, float peak);

} // namespace Content

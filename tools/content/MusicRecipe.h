#pragma once

#include "tools/content/SourceFile.h"

#include <string>
#include <vector>

namespace Content {

// A music loop of content/music/: tracks of notes played together at one tempo.
//   tempo = 120                      beats per minute
//   volume = 0.5                     peak of the mix, 0 to 1
//   [[track]]
//   wave = "triangle"                see Waveform.h
//   level = 1.0                      share of the mix
//   attack = 0.01                    seconds of fade-in of each note
//   release = 0.1                    seconds of fade-out at each note's end
//   notes = "C4 E4 G4*2 | -*2 G3 B3" notes as pitch and octave (C4 is middle
//                                    C, sharps "#", flats "b"), "-" a rest,
//                                    "*beats" a length other than one beat;
//                                    "|" marks bars and is skipped
// Every track must last the same number of beats: that is the loop.
struct MusicRecipe {
    struct Note {
        float frequency = 0.0f; // 0 for a rest
        float beats = 1.0f;
    };
    struct Track {
        int waveKind = 0;
        float level = 1.0f;
        float attack = 0.0f;
        float release = 0.0f;
        std::vector<Note> notes;
    };

    std::string name;
    float tempo = 120.0f;
    float volume = 0.5f;
    std::vector<Track> tracks;
};

MusicRecipe ReadMusicRecipe(const SourceFile& file, const std::string& name);

// One pass of the loop at SynthRate. Every note fades out within its own
// length, so the loop's end meets its start without a click.
std::vector<float> Synthesize(const MusicRecipe& recipe);

// The frequency of a note name such as "A4" (440 Hz), "C#5" or "Bb3"; 0 when
// the text is not a note.
float NoteFrequency(const std::string& note);

} // namespace Content

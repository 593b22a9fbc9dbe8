/*
 * Turns a music source file into a checked recipe and renders that recipe as one pass of a loop of
 * samples. ReadMusicRecipe reads the tempo and volume, then each track through ReadTrack and
 * ReadNote, and refuses values out of range with an error naming the key. Synthesize repeats none
 * of those checks: it relies on a tempo above 0, at least one track, and tracks of equal length,
 * since it sizes the buffer by the first track. MixTrack then adds each track into that shared
 * buffer, and the volume is applied once at the end.
 */
#include "tools/content/MusicRecipe.h"
#include "tools/content/SourceKeys.h"

#include "tools/content/SoundRecipe.h"
#include "tools/content/SourceParameter.h"
#include "tools/content/SourceTable.h"
#include "tools/content/Waveform.h"

#include <boost/lexical_cast.hpp>

#include <algorithm>
#include <cmath>
#include <sstream>

namespace Content {

namespace {

// Splits a token at its star: "G4*2" gives pitch "G4" and 2 beats, while "G4" has no star, so the
// whole token is the pitch and the length stays 1. A rest keeps frequency 0, which MixTrack takes
// as silence.
MusicRecipe::Note ReadNote(const SourceTable& track, const std::string& token)
{
    const std::size_t star = token.find('*');
    const std::string pitch = token.substr(0, star);
    MusicRecipe::Note note;
    if (star != std::string::npos) {
        // Written as !(beats > 0) so that NaN, which compares false with everything, is refused
        // too.
        if (!boost::conversion::try_lexical_convert(token.substr(star + 1), note.beats) || !(note.beats > 0.0f) ||
            note.beats > 64.0f) {
            track.Fail("notes", "note \"" + token + "\" has a length that is not a number of beats above 0");
        }
    }
    if (pitch != "-") {
        note.frequency = NoteFrequency(pitch);
        if (note.frequency <= 0.0f) {
            track.Fail("notes", "\"" + pitch + "\" is not a note (write it like C4, F#3 or Bb5, or - for a rest)");
        }
    }
    return note;
}

// The fallback passes through the same range check as a given value. 0 is allowed and turns the
// fade off in NoteGain.
float Seconds(const SourceTable& source, const char* key, double fallback)
{
    const double value = source.Number(key, fallback);
    if (!(value >= 0.0) || value > 10.0) {
        source.Fail(key, "\"" + std::string(key) + "\" must be from 0 to 10 seconds");
    }
    return static_cast<float>(value);
}

MusicRecipe::Track ReadTrack(const SourceTable& source)
{
    // Comes before the reads because a misspelt optional key would otherwise go unnoticed and
    // leave its fallback in force.
    source.AllowOnly(KeyNames(SourceTableKind::Track));
    MusicRecipe::Track track;
    track.waveKind = static_cast<int>(ReadWave(source));
    track.level = static_cast<float>(source.Number("level", 1.0));
    if (!(track.level >= 0.0f) || track.level > 10.0f) {
        source.Fail("level", "\"level\" must be from 0 to 10");
    }
    track.attack = Seconds(source, "attack", 0.01);
    track.release = Seconds(source, "release", 0.05);
    // Tokens are split at white space, so a bar mark must stand alone: "| C4" is a bar and a note,
    // but "|C4" reaches ReadNote and is refused.
    std::istringstream tokens(source.String("notes"));
    for (std::string token; tokens >> token;) {
        if (token != "|") {
            track.notes.push_back(ReadNote(source, token));
        }
    }
    if (track.notes.empty()) {
        source.Fail("notes", "a track needs at least one note or rest");
    }
    return track;
}

// Lengths such as 0.5 or 0.25 add up exactly in float, which matters because ReadMusicRecipe
// compares these sums with != and no tolerance.
float Beats(const MusicRecipe::Track& track)
{
    float beats = 0.0f;
    for (const MusicRecipe::Note& note : track.notes) {
        beats += note.beats;
    }
    return beats;
}

float NoteGain(const MusicRecipe::Track& track, float t, float length)
{
    float gain = track.attack > 0.0f && t < track.attack ? t / track.attack : 1.0f;
    const float left = length - t;
    if (track.release > 0.0f && left < track.release) {
        gain = std::min(gain, std::max(0.0f, left / track.release));
    }
    return gain;
}

// Adds to the buffer instead of overwriting it, so tracks sound together. One oscillator serves
// the whole track, and a rest only moves the beat on.
void MixTrack(const MusicRecipe::Track& track, float secondsPerBeat, std::uint32_t seed, std::vector<float>& mix)
{
    Oscillator oscillator(static_cast<Wave>(track.waveKind), seed);
    float beat = 0.0f;
    for (const MusicRecipe::Note& note : track.notes) {
        const float length = note.beats * secondsPerBeat;
        if (note.frequency > 0.0f) {
            // The start comes from the beats so far, not from summed sample counts, so the
            // rounding of one note does not shift the later ones.
            const auto first = static_cast<std::size_t>(std::lround(beat * secondsPerBeat * SynthRate));
            const auto count = static_cast<std::size_t>(std::lround(length * SynthRate));
            for (std::size_t i = 0; i < count; ++i) {
                const float t = static_cast<float>(i) / SynthRate;
                // Start and length are rounded separately and may together pass the end of the
                // buffer; such a sample is added to the last one. The buffer must not be empty.
                mix[std::min(first + i, mix.size() - 1)] += track.level * NoteGain(track, t, length) * oscillator.Next(note.frequency);
            }
        }
        beat += note.beats;
    }
}

} // namespace

// Counts semitones from A4. "C#5" gives semitone 1 and 12 + 1 - 9 = 4 above A4, about 554.4 Hz;
// "Bb3" gives 10 and -12 + 10 - 9 = -11, about 233.1 Hz. The octave number changes at C, so "Cb4"
// has semitone -1 and sounds as B3.
float NoteFrequency(const std::string& note)
{
    static const int semitones[] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G from C
    if (note.size() < 2 || note[0] < 'A' || note[0] > 'G') {
        return 0.0f;
    }
    int semitone = semitones[note[0] - 'A'];
    std::size_t at = 1;
    if (note[at] == '#') {
        ++semitone;
        ++at;
    } else if (note[at] == 'b') {
        --semitone;
        ++at;
    }
    // Exactly one digit must remain after the accidental, which refuses "C#", "C10" and trailing
    // text.
    if (at + 1 != note.size() || note[at] < '0' || note[at] > '8') {
        return 0.0f;
    }
    const int octave = note[at] - '0';
    const int fromA4 = (octave - 4) * 12 + semitone - 9;
    return static_cast<float>(440.0 * std::pow(2.0, fromA4 / 12.0));
}

MusicRecipe ReadMusicRecipe(const SourceFile& file, const std::string& name)
{
    const SourceTable source(file, file.GetRoot());
    source.AllowOnly(KeyNames(SourceTableKind::Music));
    MusicRecipe recipe;
    recipe.name = name;
    recipe.tempo = static_cast<float>(source.Number("tempo"));
    if (!(recipe.tempo >= 20.0f) || recipe.tempo > 400.0f) {
        source.Fail("tempo", "\"tempo\" must be from 20 to 400 beats per minute");
    }
    recipe.volume = static_cast<float>(source.Number("volume", 0.5));
    if (!(recipe.volume > 0.0f) || recipe.volume > 1.0f) {
        source.Fail("volume", "\"volume\" must be above 0 and up to 1");
    }
    const std::vector<SourceTable> tracks = source.Tables("track");
    for (const SourceTable& track : tracks) {
        recipe.tracks.push_back(ReadTrack(track));
        // The first track is compared with itself and passes, so no special case is needed.
        if (Beats(recipe.tracks.back()) != Beats(recipe.tracks.front())) {
            track.Fail("notes", "this track lasts " + FloatText(Beats(recipe.tracks.back())) +
                                    " beats and the first " + FloatText(Beats(recipe.tracks.front())) +
                                    "; every track of a loop must last the same");
        }
    }
    if (recipe.tracks.empty()) {
        throw ContentError(file.PlaceOfFile(), "music needs at least one [[track]]");
    }
    // Bounds the buffer that Synthesize allocates: at tempo 120 the longest loop is 240 beats.
    if (Beats(recipe.tracks.front()) * 60.0f / recipe.tempo > 120.0f) {
        throw ContentError(file.PlaceOfFile(), "a loop may last at most 120 seconds");
    }
    return recipe;
}

std::vector<float> Synthesize(const MusicRecipe& recipe)
{
    const float secondsPerBeat = 60.0f / recipe.tempo;
    const auto count = static_cast<std::size_t>(std::lround(Beats(recipe.tracks.front()) * secondsPerBeat * SynthRate));
    std::vector<float> mix(std::max<std::size_t>(count, 1), 0.0f);
    std::uint32_t seed = 1;
    for (const MusicRecipe::Track& track : recipe.tracks) {
        // Seeds run 1, 2, 3 in track order, so they stay the same from one build to the next.
        MixTrack(track, secondsPerBeat, seed++, mix);
    }
    Normalise(mix, recipe.volume);
    return mix;
}

} // namespace Content

/*
 * Turns a sound's TOML table into a checked SoundRecipe, and that into samples. ReadSoundRecipe
 * refuses out-of-range values at their key, so Synthesize can rely on positive frequencies.
 * Synthesize adds the voices into one buffer without limiting the sum, and Normalise then brings
 * the peak to the recipe's volume.
 */
#include "tools/content/SoundRecipe.h"
#include "tools/content/SourceKeys.h"

#include "tools/content/SourceTable.h"
#include "tools/content/Waveform.h"

#include <algorithm>
#include <cmath>

namespace Content {

namespace {

// Takes 0 as well. The test is written as !(value >= 0.0) so that NaN, which fails every such
// comparison, is refused too.
float Positive(const SourceTable& source, const char* key, double fallback, double maximum)
{
    const double value = source.Number(key, fallback);
    if (!(value >= 0.0) || value > maximum) {
        source.Fail(key, "\"" + std::string(key) + "\" must be from 0 to " + std::to_string(maximum));
    }
    return static_cast<float>(value);
}

// Half the sample rate is the highest frequency that samples at SynthRate can carry. Zero is
// refused because Synthesize divides by `from`.
float Frequency(const SourceTable& source, const char* key, double fallback)
{
    const double value = source.Number(key, fallback);
    if (!(value > 0.0) || value > 0.5 * SynthRate) {
        source.Fail(key, "\"" + std::string(key) + "\" must be a frequency above 0 and up to " +
                             std::to_string(SynthRate / 2) + " Hz");
    }
    return static_cast<float>(value);
}

SoundRecipe::Voice ReadVoice(const SourceTable& source, float duration)
{
    source.AllowOnly(KeyNames(SourceTableKind::Voice));
    SoundRecipe::Voice voice;
    voice.waveKind = static_cast<int>(ReadWave(source));
    voice.from = Frequency(source, "from", 440.0);
    voice.to = Frequency(source, "to", voice.from);
    voice.level = Positive(source, "level", 1.0, 10.0);
    voice.start = Positive(source, "start", 0.0, duration);
    // Needs `start` first, as the default is what remains after it: 0.05 s for a start of 0.2 in a
    // sound of 0.25 s. A given length may run past the sound's end, where Synthesize cuts it.
    voice.length = Positive(source, "length", duration - voice.start, duration);
    voice.attack = Positive(source, "attack", 0.0, 60.0);
    voice.release = Positive(source, "release", 0.0, 60.0);
    return voice;
}

// The voice's envelope at time t after its start.
float Envelope(const SoundRecipe::Voice& voice, float t)
{
    float gain = 1.0f;
    if (voice.attack > 0.0f && t < voice.attack) {
        gain = t / voice.attack;
    }
    const float left = voice.length - t;
    if (voice.release > 0.0f && left < voice.release) {
        // Where the fades overlap, the smaller gain holds. With length 0.2 and release 0.1, t =
        // 0.15 leaves 0.05 s and gives 0.5.
        gain = std::min(gain, std::max(0.0f, left / voice.release));
    }
    return gain;
}

} // namespace

SoundRecipe ReadSoundRecipe(const SourceFile& file, const std::string& name)
{
    const SourceTable source(file, file.GetRoot());
    source.AllowOnly(KeyNames(SourceTableKind::Sound));
    SoundRecipe recipe;
    recipe.name = name;
    recipe.duration = static_cast<float>(source.Number("duration"));
    if (!(recipe.duration > 0.0f) || recipe.duration > 30.0f) {
        source.Fail("duration", "\"duration\" must be above 0 and up to 30 seconds");
    }
    recipe.volume = Positive(source, "volume", 0.8, 1.0);
    // The duration is checked before this, as it bounds each voice's start and length.
    for (const SourceTable& voice : source.Tables("voice")) {
        recipe.voices.push_back(ReadVoice(voice, recipe.duration));
    }
    if (recipe.voices.empty()) {
        throw ContentError(file.PlaceOfFile(), "a sound needs at least one [[voice]]");
    }
    return recipe;
}

std::vector<float> Synthesize(const SoundRecipe& recipe)
{
    const auto count = static_cast<std::size_t>(std::lround(recipe.duration * SynthRate));
    std::vector<float> mix(count, 0.0f);
    std::uint32_t seed = 1;
    for (const SoundRecipe::Voice& voice : recipe.voices) {
        Oscillator oscillator(static_cast<Wave>(voice.waveKind), seed++);
        const auto first = static_cast<std::size_t>(std::lround(voice.start * SynthRate));
        const auto length = static_cast<std::size_t>(std::lround(voice.length * SynthRate));
        for (std::size_t i = 0; i < length && first + i < count; ++i) {
            const float t = static_cast<float>(i) / SynthRate;
            const float progress = voice.length > 0.0f ? t / voice.length : 0.0f;
            // The pitch moves by equal ratios in equal times: from 300 to 900 Hz it passes about
            // 520 Hz halfway, not 600.
            const float frequency = voice.from * std::pow(voice.to / voice.from, progress);
            mix[first + i] += voice.level * Envelope(voice, t) * oscillator.Next(frequency);
        }
    }
    Normalise(mix, recipe.volume);
    return mix;
}

void Normalise(std::vector<float>& samples, float peak)
{
    float loudest = 0.0f;
    for (const float sample : samples) {
        loudest = std::max(loudest, std::fabs(sample));
    }
    // Silent or empty input would divide by zero. Quiet mixes are raised too, so a voice's level
    // counts only relative to the others.
    if (loudest > 0.0f) {
        for (float& sample : samples) {
            sample *= peak / loudest;
        }
    }
}

} // namespace Content

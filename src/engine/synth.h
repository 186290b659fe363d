#pragma once
// Sound effects made from small JSON recipes, so the repository holds no recorded audio.
//
// A recipe is a list of layers mixed together, each a simple oscillator with its own pitch sweep, envelope and
// filter; the mix is peak-normalised and faded at both ends so it never clicks:
//
//   {"seed": 7, "peakDb": -3, "echo": {"delay": 0.08, "feedback": 0.3, "mix": 0.4},
//    "layers": [{"wave": "square", "freq": 1400, "freqEnd": 500, "duration": 0.12, "attack": 0.002,
//                "decay": 0.1, "sustain": 0, "release": 0.02, "volume": 0.8, "pan": 0, "duty": 0.3,
//                "filter": {"type": "lowpass", "cutoff": 6000, "cutoffEnd": 1500, "q": 0.8}}]}
//
// Recipe keys: layers (required), seed (noise seed, default 1), peakDb (target peak, -24..-3, default -3),
// echo {delay seconds, feedback 0..0.9, mix 0..1}.
// Layer keys: wave (sine, square, triangle, saw, noise; required), duration (seconds, required), start (delay in
// seconds), freq and freqEnd (Hz; the pitch glides exponentially; a noise layer with freq is sample-and-hold noise),
// sweep (shape of the glide: 1 even, above 1 late, below 1 early), attack, decay, sustain (level 0..1), release,
// curve (decay steepness, default 2), volume (0..1), pan (-1..1), duty (square only), vibrato {rate Hz, depth
// semitones, delay seconds}, tremolo {rate Hz, depth 0..1}, arpeggio {steps [semitones], step seconds},
// fm {ratio, index, indexEnd} (a sine modulator bending the phase, for bells and metal),
// filter {type lowpass|highpass|bandpass, cutoff Hz, cutoffEnd Hz, q}.
// Unknown keys are errors, so a misspelt key never goes silently unheard.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class JsonValue;  // authored JSON (engine/json_value.h, for engine code)

/// Rendered PCM, or the reason a recipe was refused.
struct SynthResult {
    std::vector<int16_t> samples;  // stereo interleaved, Synth::kSampleRate frames per second
    std::string error;             // empty on success
    /// Whether the recipe read without a problem.
    bool ok() const { return error.empty(); }
};

struct SynthRecipe;

/// A recipe read and checked but not rendered yet: its length is known before any sample is made.
class SynthSound {
public:
    /// Reads and checks a recipe; a malformed one gives an error naming the layer and key.
    static SynthSound Parse(const JsonValue& recipe);
    /// Empty when the recipe was accepted.
    const std::string& error() const { return error_; }
    /// Whether the recipe was accepted.
    bool ok() const { return error_.empty(); }
    /// Length in frames at Synth::kSampleRate, exactly as many as Render makes.
    size_t frames() const { return frames_; }
    /// Renders the recipe (pure: safe from any thread, the same samples every time).
    SynthResult Render() const;

private:
    std::shared_ptr<const SynthRecipe> recipe_;
    size_t frames_ = 0;
    std::string error_;
};

/// Renders effect recipes; pure and deterministic (the same recipe gives the same samples to the bit).
class Synth {
public:
    static constexpr int kSampleRate = 44100;
    /// Renders a recipe to 16-bit stereo PCM; a malformed recipe gives an error naming the layer and key.
    static SynthResult Render(const JsonValue& recipe);
};

}  // namespace engine

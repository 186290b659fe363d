/*
 * Turns a JSON recipe into interleaved 16-bit stereo samples. SynthSound::Parse validates
 * everything and works out the frame count without rendering; Render then mixes the layers into
 * two double buffers, adds the echo, fades the edges and scales the result to the requested peak.
 * That order matters, since the peak has to be measured on the finished mix. Parse faults travel
 * as exceptions as far as Parse, which stores them as text, while Render reports its own through
 * the result.
 */
#include "engine/synth.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>

#include "engine/json_value.h"

namespace engine {
namespace {

using nlohmann::json;

constexpr double kTwoPi = 6.283185307179586;
// Bounds start and duration separately, so a layer may end as late as 16 s, and with the longest
// echo tail a sound reaches 18 s.
constexpr double kMaxLayerSeconds = 8.0;
constexpr double kMaxTailSeconds = 2.0;
// Edge fades keep even a recipe with an instant attack free of clicks.
constexpr double kFadeInSeconds = 0.002;
// At 44100 Hz the fades cover 88 frames at the start and 352 at the end.
constexpr double kFadeOutSeconds = 0.008;

enum class Wave { Sine, Square, Triangle, Saw, Noise };
enum class FilterType { None, Lowpass, Highpass, Bandpass };

// Times are in seconds, frequencies in Hz, and vibrato depth and arpeggio steps in semitones. The
// defaults switch the optional stages off: zero depths, zero FM index, an empty arpeggio and no
// filter.
struct Layer {
    Wave wave = Wave::Sine;
    double start = 0, duration = 0;
    double freq = 440, freqEnd = 440, sweep = 1;
    bool sampleAndHold = false;  // noise with a pitch: a new random level once per cycle
    double attack = 0.005, decay = 0, sustain = 1, release = 0.02, curve = 2;
    double volume = 1, pan = 0, duty = 0.5;
    double vibratoRate = 0, vibratoDepth = 0, vibratoDelay = 0;
    double tremoloRate = 0, tremoloDepth = 0;
    std::vector<double> arpeggio;
    double arpeggioStep = 0.1;
    double fmRatio = 1, fmIndex = 0, fmIndexEnd = 0;
    FilterType filter = FilterType::None;
    double cutoff = 20000, cutoffEnd = 20000, q = 0.707;
};

}  // namespace

// A zero echoDelay or echoMix means no echo; both Parse and Render test the pair, and they must
// agree or the tail length would not match the sound.
struct SynthRecipe {
    std::vector<Layer> layers;
    uint32_t seed = 1;
    double peakDb = -3;
    double echoDelay = 0, echoFeedback = 0, echoMix = 0;
};

namespace {

using Recipe = SynthRecipe;

// Thrown only inside this file and turned into SynthResult::error at the edge.
struct RecipeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Rejecting unknown keys makes a misspelt setting an error instead of a silent default. It also
// establishes that the value is an object, which the lookups that follow rely on.
void CheckKeys(const json& object, const std::set<std::string>& allowed, const std::string& where) {
    if (!object.is_object()) throw RecipeError(where + " must be an object");
    for (auto it = object.begin(); it != object.end(); ++it)
        if (!allowed.count(it.key())) throw RecipeError(where + ": unknown key \"" + it.key() + "\"");
}

// The fallback is returned without a range check, so callers must pass one that suits the field.
double Number(const json& object, const char* key, double fallback, double low, double high, const std::string& where) {
    auto it = object.find(key);
    if (it == object.end()) return fallback;
    if (!it->is_number()) throw RecipeError(where + ": \"" + key + "\" must be a number");
    double value = it->get<double>();
    // Written as a negated "inside" test so that NaN, which fails both comparisons, is rejected
    // too.
    if (!(value >= low && value <= high))
        throw RecipeError(where + ": \"" + key + "\" must lie in " + std::to_string(low) + ".." + std::to_string(high));
    return value;
}

// The 0 handed to Number is a placeholder that cannot be returned, since the key is known to be
// present.
double Required(const json& object, const char* key, double low, double high, const std::string& where) {
    if (!object.contains(key)) throw RecipeError(where + ": \"" + key + "\" is required");
    return Number(object, key, 0, low, high, where);
}

Wave ParseWave(const json& value, const std::string& where) {
    if (!value.is_string()) throw RecipeError(where + ": \"wave\" must be a string");
    auto name = value.get<std::string>();
    if (name == "sine") return Wave::Sine;
    if (name == "square") return Wave::Square;
    if (name == "triangle") return Wave::Triangle;
    if (name == "saw") return Wave::Saw;
    if (name == "noise") return Wave::Noise;
    throw RecipeError(where + ": unknown wave \"" + name + "\"");
}

Layer ParseLayer(const json& object, const std::string& where) {
    CheckKeys(object,
              {"wave", "start", "duration", "freq", "freqEnd", "sweep", "attack", "decay", "sustain", "release",
               "curve", "volume", "pan", "duty", "vibrato", "tremolo", "arpeggio", "fm", "filter"},
              where);
    Layer layer;
    if (!object.contains("wave")) throw RecipeError(where + ": \"wave\" is required");
    layer.wave = ParseWave(object["wave"], where);
    layer.start = Number(object, "start", 0, 0, kMaxLayerSeconds, where);
    layer.duration = Required(object, "duration", 0.005, kMaxLayerSeconds, where);
    // The presence of "freq" decides this, not its value: noise with "freq": 440 holds each level
    // for a cycle, while noise without it draws a new level every sample.
    layer.sampleAndHold = layer.wave == Wave::Noise && object.contains("freq");
    layer.freq = Number(object, "freq", 440, 1, 20000, where);
    // Falls back to the freq just read, so it must come after it; a recipe without "freqEnd" keeps
    // a steady pitch. The lower bound of 1 keeps the ratio in Glide finite.
    layer.freqEnd = Number(object, "freqEnd", layer.freq, 1, 20000, where);
    layer.sweep = Number(object, "sweep", 1, 0.05, 20, where);
    layer.attack = Number(object, "attack", layer.attack, 0, kMaxLayerSeconds, where);
    layer.decay = Number(object, "decay", layer.decay, 0, kMaxLayerSeconds, where);
    layer.sustain = Number(object, "sustain", layer.sustain, 0, 1, where);
    layer.release = Number(object, "release", layer.release, 0, kMaxLayerSeconds, where);
    layer.curve = Number(object, "curve", layer.curve, 0.2, 10, where);
    layer.volume = Number(object, "volume", 1, 0, 1, where);
    layer.pan = Number(object, "pan", 0, -1, 1, where);
    layer.duty = Number(object, "duty", 0.5, 0.05, 0.95, where);
    if (auto it = object.find("vibrato"); it != object.end()) {
        std::string sub = where + ".vibrato";
        CheckKeys(*it, {"rate", "depth", "delay"}, sub);
        layer.vibratoRate = Required(*it, "rate", 0, 40, sub);
        layer.vibratoDepth = Required(*it, "depth", 0, 24, sub);
        layer.vibratoDelay = Number(*it, "delay", 0, 0, kMaxLayerSeconds, sub);
    }
    if (auto it = object.find("tremolo"); it != object.end()) {
        std::string sub = where + ".tremolo";
        CheckKeys(*it, {"rate", "depth"}, sub);
        layer.tremoloRate = Required(*it, "rate", 0, 60, sub);
        layer.tremoloDepth = Required(*it, "depth", 0, 1, sub);
    }
    if (auto it = object.find("arpeggio"); it != object.end()) {
        std::string sub = where + ".arpeggio";
        CheckKeys(*it, {"steps", "step"}, sub);
        auto steps = it->find("steps");
        if (steps == it->end() || !steps->is_array() || steps->empty())
            throw RecipeError(sub + ": \"steps\" must be a non-empty list of semitones");
        for (auto& s : *steps) {
            // 48 semitones are four octaves, so a step multiplies the pitch by at most 16 and at
            // least 1/16.
            if (!s.is_number() || std::abs(s.get<double>()) > 48)
                throw RecipeError(sub + ": steps are semitones within -48..48");
            layer.arpeggio.push_back(s.get<double>());
        }
        // The lower bound keeps RenderLayer from dividing by zero when it picks the current step.
        layer.arpeggioStep = Required(*it, "step", 0.005, kMaxLayerSeconds, sub);
    }
    if (auto it = object.find("fm"); it != object.end()) {
        std::string sub = where + ".fm";
        CheckKeys(*it, {"ratio", "index", "indexEnd"}, sub);
        layer.fmRatio = Required(*it, "ratio", 0.01, 32, sub);
        layer.fmIndex = Required(*it, "index", 0, 50, sub);
        layer.fmIndexEnd = Number(*it, "indexEnd", layer.fmIndex, 0, 50, sub);
    }
    if (auto it = object.find("filter"); it != object.end()) {
        std::string sub = where + ".filter";
        CheckKeys(*it, {"type", "cutoff", "cutoffEnd", "q"}, sub);
        // A missing type ends in the error branch below, while a type that isn't a string makes
        // value() throw a JSON exception, which Parse also catches.
        auto type = it->value("type", std::string());
        if (type == "lowpass")
            layer.filter = FilterType::Lowpass;
        else if (type == "highpass")
            layer.filter = FilterType::Highpass;
        else if (type == "bandpass")
            layer.filter = FilterType::Bandpass;
        else
            throw RecipeError(sub + ": \"type\" must be lowpass, highpass or bandpass");
        layer.cutoff = Required(*it, "cutoff", 20, 20000, sub);
        layer.cutoffEnd = Number(*it, "cutoffEnd", layer.cutoff, 20, 20000, sub);
        layer.q = Number(*it, "q", 0.707, 0.3, 20, sub);
    }
    return layer;
}

Recipe ParseRecipe(const json& object) {
    CheckKeys(object, {"layers", "seed", "peakDb", "echo"}, "recipe");
    Recipe recipe;
    auto layers = object.find("layers");
    if (layers == object.end() || !layers->is_array() || layers->empty())
        throw RecipeError("recipe: \"layers\" must be a non-empty list");
    for (size_t i = 0; i < layers->size(); ++i)
        recipe.layers.push_back(ParseLayer((*layers)[i], "layer " + std::to_string(i)));
    // The upper limit is the largest uint32_t, so the cast cannot overflow; a fraction is cut off,
    // 1.9 becoming 1.
    recipe.seed = static_cast<uint32_t>(Number(object, "seed", 1, 0, 4294967295.0, "recipe"));
    // The ceiling of -3 dB leaves headroom: the loudest sample is about 0.708 of full scale, or
    // 23197, so the conversion to int16_t in Render needs no clamp.
    recipe.peakDb = Number(object, "peakDb", -3, -24, -3, "recipe");
    if (auto it = object.find("echo"); it != object.end()) {
        CheckKeys(*it, {"delay", "feedback", "mix"}, "echo");
        recipe.echoDelay = Required(*it, "delay", 0.01, 1, "echo");
        // Feedback stays below 1 so that each repeat is quieter than the last and the tail
        // estimate in Parse has a finite answer.
        recipe.echoFeedback = Number(*it, "feedback", 0.3, 0, 0.9, "echo");
        recipe.echoMix = Number(*it, "mix", 0.5, 0, 1, "echo");
    }
    return recipe;
}

// xorshift32: tiny, fast and the same on every platform, so noise renders identically everywhere.
struct Noise {
    uint32_t state;
    // Zero is replaced because xorshift maps zero to itself and would return the same value for
    // ever.
    explicit Noise(uint32_t seed) : state(seed ? seed : 0x9E3779B9u) {}
    double Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // The state runs from 1 to 4294967295, which this maps to just above -1 up to exactly 1.
        return state / 2147483647.5 - 1.0;
    }
};

// Softens the jump of a naive square or saw wave; without it high sweeps alias into harsh whistles.
double PolyBlep(double phase, double step) {
    // Just after the jump the correction rises from -1 to 0 within one step. A square wave at
    // phase 0 thus becomes 1 - 1 = 0, the middle of its jump.
    if (phase < step) {
        double t = phase / step;
        return t + t - t * t - 1.0;
    }
    // Just before the jump it climbs from 0 towards 1. The two windows cannot overlap while step
    // is below 0.5, which the frequency cap in RenderLayer ensures.
    if (phase > 1.0 - step) {
        double t = (phase - 1.0) / step;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// Topology-preserving state-variable filter: stays stable while its cutoff sweeps every sample.
struct Filter {
    // Memory carried from one sample to the next, so each layer needs its own Filter and must feed
    // it every sample in order.
    double ic1 = 0, ic2 = 0;
    double Process(double input, double cutoff, double q, FilterType type) {
        // The tangent grows without bound as the cutoff nears half the sample rate, so the caller
        // must keep it below that.
        double g = std::tan(M_PI * cutoff / Synth::kSampleRate);
        double k = 1.0 / q;
        double a1 = 1.0 / (1.0 + g * (g + k));
        double a2 = g * a1;
        double a3 = g * a2;
        double v3 = input - ic2;
        double v1 = a1 * ic1 + a2 * v3;
        double v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2 * v1 - ic1;
        ic2 = 2 * v2 - ic2;
        switch (type) {
            case FilterType::Lowpass:
                return v2;
            case FilterType::Bandpass:
                return v1 * k;  // unity gain at the centre whatever the q
            case FilterType::Highpass:
                return input - k * v1 - v2;
            case FilterType::None:
                break;
        }
        return input;
    }
};

// Attack rises linearly, decay falls along a curve to the sustain level, and release scales
// whatever level the others give. With sustain 0.5 and curve 2, halfway through the decay the
// level is 0.5 + 0.5 * 0.25 = 0.625.
double Envelope(const Layer& layer, double t) {
    double level;
    // An attack or decay of zero makes its branch unreachable, which also avoids dividing by zero.
    if (t < layer.attack) {
        level = t / layer.attack;
    } else if (t < layer.attack + layer.decay) {
        double x = (t - layer.attack) / layer.decay;
        level = layer.sustain + (1.0 - layer.sustain) * std::pow(1.0 - x, layer.curve);
    } else {
        level = layer.sustain;
    }
    double untilEnd = layer.duration - t;
    // Release counts back from the end of the layer and may overlap attack or decay when the layer
    // is short. With a 0.02 s release, the level is halved 0.01 s before the end.
    if (layer.release > 0 && untilEnd < layer.release) level *= std::max(0.0, untilEnd / layer.release);
    return level;
}

// Position 0..1 along a glide of the given shape, from `from` to `to`, exponential in between.
double Glide(double from, double to, double progress, double shape) {
    if (from == to) return from;
    // From 200 to 800 at progress 0.5, shape 1 gives 400, the middle in octaves; shape 2 gives
    // about 283, as the glide starts more slowly. Both ends must be positive.
    return from * std::pow(to / from, std::pow(progress, shape));
}

// Adds to the buffers rather than overwriting them, so layers mix. Both must have the same length,
// since the loop checks the left one alone.
void RenderLayer(const Layer& layer, uint32_t seed, std::vector<double>& left, std::vector<double>& right) {
    const double rate = Synth::kSampleRate;
    const size_t first = static_cast<size_t>(std::llround(layer.start * rate));
    const size_t count = static_cast<size_t>(std::llround(layer.duration * rate));
    // Equal-power panning keeps a layer equally loud wherever it sits.
    const double angle = (layer.pan + 1.0) * M_PI / 4.0;
    // Pan 0 gives cos 45° = sin 45° = 0.707 on both sides; pan -1 gives 1 on the left and 0 on the
    // right.
    const double gainLeft = std::cos(angle) * layer.volume, gainRight = std::sin(angle) * layer.volume;
    Noise noise(seed);
    Filter filter;
    // Phases count cycles from 0 to 1 and accumulate step by step, so a changing frequency bends
    // the wave without a jump. The held level is drawn now so stepped noise has a value for its
    // first cycle.
    double phase = 0, modPhase = 0, held = noise.Next();
    // Start and duration are rounded separately from the total length, so the second condition
    // guards against running past the buffer.
    for (size_t i = 0; i < count && first + i < left.size(); ++i) {
        const double t = i / rate;
        const double progress = t / layer.duration;
        double freq = Glide(layer.freq, layer.freqEnd, progress, layer.sweep);
        if (!layer.arpeggio.empty()) {
            // The steps repeat for the whole layer: with three steps of 0.1 s, t = 0.35 gives 3 %
            // 3, the first step again.
            size_t step = static_cast<size_t>(t / layer.arpeggioStep) % layer.arpeggio.size();
            freq *= std::exp2(layer.arpeggio[step] / 12.0);
        }
        if (layer.vibratoDepth > 0 && t > layer.vibratoDelay) {
            // The vibrato eases in over 50 ms so it never starts with a lurch.
            double ease = std::min(1.0, (t - layer.vibratoDelay) / 0.05);
            freq *= std::exp2(ease * layer.vibratoDepth * std::sin(kTwoPi * layer.vibratoRate * t) / 12.0);
        }
        // Arpeggio and vibrato can push the pitch past the parsed limit, so the cap comes after
        // them. It keeps step at 0.45 or less, below half a cycle per sample.
        freq = std::min(freq, rate * 0.45);
        const double step = freq / rate;

        double offset = 0;
        // Both ends are tested because the index may start at zero and grow.
        if (layer.fmIndex > 0 || layer.fmIndexEnd > 0) {
            double index = layer.fmIndex + (layer.fmIndexEnd - layer.fmIndex) * progress;
            // The index is in radians and the phase in cycles, hence the division; an index of 1
            // shifts the phase by up to 0.159 cycles either way.
            offset = index * std::sin(kTwoPi * modPhase) / kTwoPi;
            modPhase += step * layer.fmRatio;
            modPhase -= std::floor(modPhase);
        }
        double p = phase + offset;
        // The offset can be negative or exceed a cycle; floor brings both back into 0..1.
        p -= std::floor(p);

        double sample = 0;
        switch (layer.wave) {
            case Wave::Sine:
                sample = std::sin(kTwoPi * p);
                break;
            case Wave::Square: {
                sample = p < layer.duty ? 1.0 : -1.0;
                sample += PolyBlep(p, step);
                // Shifts the phase so the falling edge at duty sits at 0, where PolyBlep expects a
                // jump. With duty 0.5, p = 0.2 gives -0.3, which wraps to 0.7.
                double fall = p - layer.duty;
                sample -= PolyBlep(fall - std::floor(fall), step);
                break;
            }
            case Wave::Triangle:
                // A triangle has corners but no jumps, so it needs no PolyBlep: it runs from 1 at
                // phase 0 to -1 at 0.5 and back.
                sample = 4.0 * std::abs(p - 0.5) - 1.0;
                break;
            case Wave::Saw:
                sample = 2.0 * p - 1.0 - PolyBlep(p, step);
                break;
            case Wave::Noise:
                if (layer.sampleAndHold) {
                    sample = held;
                } else {
                    sample = noise.Next();
                }
                break;
        }
        double next = phase + step;
        // Compared before the wrap, since afterwards the end of a cycle could no longer be seen.
        // At 441 Hz a new level comes about every 100 samples.
        if (layer.sampleAndHold && next >= 1.0) held = noise.Next();
        phase = next - std::floor(next);

        if (layer.filter != FilterType::None) {
            // The cap matters even for valid recipes: a cutoff of 20000 is allowed, but 0.45 of
            // 44100 is 19845.
            double cutoff = std::min(Glide(layer.cutoff, layer.cutoffEnd, progress, 1.0), rate * 0.45);
            sample = filter.Process(sample, cutoff, layer.q, layer.filter);
        }
        double amplitude = Envelope(layer, t);
        // The factor starts at 1 and dips to 1 - depth, so tremolo lowers the level but does not
        // raise it above the envelope.
        if (layer.tremoloDepth > 0)
            amplitude *= 1.0 - layer.tremoloDepth * 0.5 * (1.0 - std::cos(kTwoPi * layer.tremoloRate * t));
        sample *= amplitude;
        left[first + i] += sample * gainLeft;
        right[first + i] += sample * gainRight;
    }
}

// Feedback delay; the right side repeats a touch later than the left for a little width.
void ApplyEcho(const Recipe& recipe, std::vector<double>& left, std::vector<double>& right) {
    const size_t delayLeft = static_cast<size_t>(recipe.echoDelay * Synth::kSampleRate);
    const size_t delayRight = static_cast<size_t>(recipe.echoDelay * 1.13 * Synth::kSampleRate);
    for (auto [channel, delay] : {std::pair{&left, delayLeft}, std::pair{&right, delayRight}}) {
        std::vector<double>& dry = *channel;
        std::vector<double> wet(dry.size(), 0.0);
        // Ascending order is what makes the feedback work, as wet[i - delay] is already complete.
        // The delay must not be zero; the shortest parsed one, 0.01 s, is 441 samples.
        for (size_t i = delay; i < dry.size(); ++i) wet[i] = dry[i - delay] + recipe.echoFeedback * wet[i - delay];
        // A separate pass, because mixing into dry any earlier would feed echoes back through the
        // input as well.
        for (size_t i = 0; i < dry.size(); ++i) dry[i] += recipe.echoMix * wet[i];
    }
}

}  // namespace

// The result holds either a recipe or an error text, and a bad recipe does not throw for the
// faults caught here.
SynthSound SynthSound::Parse(const JsonValue& value) {
    const nlohmann::json& recipeJson = value;
    SynthSound sound;
    auto recipe = std::make_shared<Recipe>();
    try {
        *recipe = ParseRecipe(recipeJson);
    } catch (const RecipeError& e) {
        sound.error_ = e.what();
        return sound;
    } catch (const nlohmann::json::exception& e) {
        // A value of the wrong JSON type where a string or list was expected.
        sound.error_ = std::string("recipe: ") + e.what();
        return sound;
    }
    double length = 0;
    for (auto& layer : recipe->layers) length = std::max(length, layer.start + layer.duration);
    if (recipe->echoDelay > 0 && recipe->echoMix > 0) {
        // Enough repeats for the echo to die away below -40 dB, within a bounded tail.
        double repeats = recipe->echoFeedback > 0 ? std::ceil(std::log(0.01) / std::log(recipe->echoFeedback)) : 1;
        // Uses the right channel's longer delay so neither side is cut early. With delay 0.2 and
        // feedback 0.3, four repeats are needed, giving a tail of 0.2 * 1.13 * 4 = 0.904 s.
        length += std::min(kMaxTailSeconds, recipe->echoDelay * 1.13 * std::max(1.0, repeats));
    }
    // The small allowance keeps 0.3 s at 13230 frames, not 13231 from a rounding error in the product.
    sound.frames_ = static_cast<size_t>(std::ceil(length * Synth::kSampleRate - 1e-6));
    sound.recipe_ = std::move(recipe);
    return sound;
}

// Changes nothing in the sound and seeds fresh noise generators on every call, so repeated renders
// start from the same random state.
SynthResult SynthSound::Render() const {
    SynthResult result;
    if (!recipe_) {
        result.error = error_.empty() ? "no recipe" : error_;
        return result;
    }
    const Recipe& recipe = *recipe_;
    const size_t frames = frames_;
    constexpr int kSampleRate = Synth::kSampleRate;
    std::vector<double> left(frames, 0.0), right(frames, 0.0);
    // Spreads the seeds so noise layers differ from one another: seed 1 gives 1, 7920, 15839.
    // Unsigned wrap-around is harmless here.
    for (size_t i = 0; i < recipe.layers.size(); ++i)
        RenderLayer(recipe.layers[i], recipe.seed + static_cast<uint32_t>(i) * 7919u, left, right);
    if (recipe.echoDelay > 0 && recipe.echoMix > 0) ApplyEcho(recipe, left, right);

    // Short sounds limit the fades: a 0.005 s layer alone has 221 frames, so the fade-out covers
    // all of it and overlaps the fade-in.
    const size_t fadeIn = std::min(frames, static_cast<size_t>(kFadeInSeconds * kSampleRate));
    const size_t fadeOut = std::min(frames, static_cast<size_t>(kFadeOutSeconds * kSampleRate));
    for (size_t i = 0; i < fadeIn; ++i) {
        double g = std::sin(0.5 * M_PI * i / fadeIn);
        left[i] *= g;
        right[i] *= g;
    }
    for (size_t i = 0; i < fadeOut; ++i) {
        double g = std::sin(0.5 * M_PI * i / fadeOut);
        // Counts from the end, so the very last frame is multiplied by zero.
        left[frames - 1 - i] *= g;
        right[frames - 1 - i] *= g;
    }

    double peak = 0;
    for (size_t i = 0; i < frames; ++i) {
        // Checked before the peak is used, because comparisons with NaN could hide it from max and
        // rounding it to an integer has no defined value.
        if (!std::isfinite(left[i]) || !std::isfinite(right[i])) {
            result.error = "recipe renders to non-finite samples";
            return result;
        }
        // One peak for both channels keeps the balance between left and right.
        peak = std::max({peak, std::abs(left[i]), std::abs(right[i])});
    }
    // Also prevents a division by zero below, for instance when every layer has volume 0.
    if (peak <= 0) {
        result.error = "recipe renders to silence";
        return result;
    }
    // At -3 dB and a peak of 0.5, the factor is about 0.708 * 32767 / 0.5 = 46395, which turns 0.5
    // into 23197.
    const double scale = std::pow(10.0, recipe.peakDb / 20.0) * 32767.0 / peak;
    result.samples.resize(frames * 2);
    for (size_t i = 0; i < frames; ++i) {
        result.samples[2 * i] = static_cast<int16_t>(std::lround(left[i] * scale));
        result.samples[2 * i + 1] = static_cast<int16_t>(std::lround(right[i] * scale));
    }
    return result;
}

// A one-shot path that parses on each call; to render a recipe repeatedly, keep the SynthSound
// instead.
SynthResult Synth::Render(const JsonValue& recipe) {
    const SynthSound sound = SynthSound::Parse(recipe);
    if (!sound.ok()) {
        SynthResult result;
        result.error = sound.error();
        return result;
    }
    return sound.Render();
}

}  // namespace engine

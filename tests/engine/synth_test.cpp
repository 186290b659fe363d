/*
 * Renders JSON recipes with Synth::Render and checks the interleaved 16-bit stereo by measuring
 * it, with no stored audio to compare against. Peaks and edges are read straight from the samples;
 * pitch, loudness and brightness are measured after folding the two channels to mono. One group of
 * tests writes its recipes inline and covers the layer options and refusals, while the
 * ShippedEffects fixture reads the game's own effect table from the source tree and applies the
 * same measurements to it. The tests share helpers but no mutable state, so they can run in any
 * order.
 */
#include "engine/synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/json_value.h"

namespace engine {
namespace {

using nlohmann::json;

// The tests turn seconds into sample indexes with this rate. The arpeggio test uses literal
// indexes instead: its windows fit while 0.2 s falls between samples 8000 and 9800 and 0.4 s
// reaches sample 16800, so a rate from 42000 to 49000.
constexpr int kRate = Synth::kSampleRate;

// Averages left and right and scales to about -1..1 in one division, 65536 being 2 * 32768. A pair
// of 16384 and 16384 gives 0.5; the same level in one channel alone gives 0.25.
std::vector<double> Mono(const std::vector<int16_t>& stereo) {
    std::vector<double> mono(stereo.size() / 2);
    for (size_t i = 0; i < mono.size(); ++i) mono[i] = (stereo[2 * i] + stereo[2 * i + 1]) / 65536.0;
    return mono;
}

// Takes both channels together. Widening to int first lets -32768 count as 32768; an empty buffer
// gives 0.
int Peak(const std::vector<int16_t>& samples) {
    int peak = 0;
    for (int16_t s : samples) peak = std::max(peak, std::abs(int(s)));
    return peak;
}

// The window is half open, and `to` must not exceed the size of x. An empty window gives 0 rather
// than a division by zero.
double Rms(const std::vector<double>& x, size_t from, size_t to) {
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += x[i] * x[i];
    return to > from ? std::sqrt(sum / (to - from)) : 0;
}

// Sign changes per second: a rough pitch for a clean tone, brightness for anything else.
double CrossingRate(const std::vector<double>& x, size_t from, size_t to) {
    // A sine changes sign twice a cycle, so the result is twice its frequency: 400 Hz reads as
    // 800. Zero counts as positive, and the window must not be empty because its length is the
    // divisor.
    int crossings = 0;
    for (size_t i = from + 1; i < to; ++i) crossings += (x[i - 1] < 0) != (x[i] < 0);
    return crossings * double(kRate) / (to - from);
}

// Uses EXPECT because a gtest ASSERT cannot return from a function that yields a value; a refused
// recipe is reported with its reason and the caller carries on.
SynthResult RenderOk(const json& recipe) {
    SynthResult r = Synth::Render(recipe);
    EXPECT_TRUE(r.ok()) << r.error;
    return r;
}

TEST(SynthTest, LengthPeakAndQuietEdges) {
    auto r = RenderOk(json::parse(R"({"layers": [
        {"wave": "square", "freq": 440, "duration": 0.25, "attack": 0, "release": 0},
        {"wave": "noise", "start": 0.1, "duration": 0.2, "volume": 0.3}]})"));
    // The longest layer ends at 0.3 s.
    EXPECT_EQ(r.samples.size(), size_t(std::ceil(0.3 * kRate)) * 2);
    // Normalised to -3 dBFS.
    EXPECT_NEAR(Peak(r.samples), 0.7079 * 32767, 40);
    // An instant attack still starts and ends at silence: the edge fades prevent clicks.
    EXPECT_EQ(r.samples[0], 0);
    EXPECT_EQ(r.samples[1], 0);
    // The last frame, left then right, need only be close to zero: 200 of 32767 is about 0.6
    // percent of full scale.
    EXPECT_LT(std::abs(r.samples[r.samples.size() - 2]), 200);
    EXPECT_LT(std::abs(r.samples.back()), 200);
}

TEST(SynthTest, QuieterTargetPeak) {
    auto r = RenderOk(json::parse(R"({"peakDb": -12, "layers": [{"wave": "sine", "freq": 300, "duration": 0.2}]})"));
    // -12 dB is a factor of about 0.251, so the peak should lie near 8231.
    EXPECT_NEAR(Peak(r.samples), std::pow(10.0, -12 / 20.0) * 32767, 20);
}

TEST(SynthTest, SameRecipeSameSamplesAndSeedChangesNoise) {
    // Both layers are noise, one through a moving band-pass and one with a freq, so two equal
    // renders show that the random source restarts from the seed.
    json recipe = json::parse(R"({"seed": 4, "layers": [
        {"wave": "noise", "duration": 0.2, "filter": {"type": "bandpass", "cutoff": 500, "cutoffEnd": 4000}},
        {"wave": "noise", "freq": 900, "duration": 0.2}]})");
    auto first = RenderOk(recipe);
    EXPECT_EQ(first.samples, RenderOk(recipe).samples);
    recipe["seed"] = 5;
    EXPECT_NE(first.samples, RenderOk(recipe).samples);
}

TEST(SynthTest, PitchGlidesArpeggiosAndFiltersShapeTheSound) {
    // A rising glide: the pitch at the end is well above the pitch at the start.
    auto glide = Mono(
        RenderOk(json::parse(
                     R"({"layers": [{"wave": "sine", "freq": 200, "freqEnd": 1600, "duration": 0.5, "release": 0}]})"))
            .samples);
    // The limits are written as 2 * Hz because CrossingRate counts two crossings per cycle.
    double early = CrossingRate(glide, 0, glide.size() / 8);
    double late = CrossingRate(glide, glide.size() * 7 / 8, glide.size());
    EXPECT_LT(early, 2 * 300);
    EXPECT_GT(late, 2 * 1200);

    // An arpeggio up an octave on its second step doubles the pitch there.
    auto arp = Mono(RenderOk(json::parse(R"({"layers": [{"wave": "sine", "freq": 400, "duration": 0.4,
        "arpeggio": {"steps": [0, 12], "step": 0.2}}]})"))
                        .samples);
    // The windows keep clear of the step change at 0.2 s. 400 Hz reads as 800 crossings, and 12
    // semitones up as 1600.
    EXPECT_NEAR(CrossingRate(arp, 1000, 8000), 800, 40);
    EXPECT_NEAR(CrossingRate(arp, 9800, 16800), 1600, 60);

    // A low-pass at 400 Hz leaves white noise far less bright than the unfiltered noise.
    auto raw = Mono(RenderOk(json::parse(R"({"layers": [{"wave": "noise", "duration": 0.3}]})")).samples);
    auto dark = Mono(RenderOk(json::parse(R"({"layers": [{"wave": "noise", "duration": 0.3,
        "filter": {"type": "lowpass", "cutoff": 400}}]})"))
                         .samples);
    EXPECT_LT(CrossingRate(dark, 0, dark.size()) * 5, CrossingRate(raw, 0, raw.size()));
}

TEST(SynthTest, EchoRepeatsAfterTheDrySound) {
    auto r = RenderOk(json::parse(R"({"echo": {"delay": 0.1, "feedback": 0.5, "mix": 0.5},
        "layers": [{"wave": "triangle", "freq": 500, "duration": 0.05}]})"));
    auto mono = Mono(r.samples);
    // Longer than the 0.05 s note by far, so the render must have grown to hold the repeats. It is
    // an ASSERT because the windows below index up to 0.15 s.
    ASSERT_GT(mono.size(), size_t(0.25 * kRate));
    // Between the dry note and the first repeat there is silence; the repeat itself is loud.
    EXPECT_LT(Rms(mono, size_t(0.06 * kRate), size_t(0.095 * kRate)), 1e-4);
    // With a delay of 0.1 s the first repeat fills 0.1 to 0.15 s.
    EXPECT_GT(Rms(mono, size_t(0.1 * kRate), size_t(0.15 * kRate)), 0.05);
}

TEST(SynthTest, PanningPlacesALayer) {
    auto r = RenderOk(json::parse(R"({"layers": [{"wave": "sine", "freq": 500, "duration": 0.1, "pan": -1}]})"));
    // Right samples sit at the odd indexes. Since these stay under 5, the peak above 20000 has to
    // come from the left channel.
    int right = 0;
    for (size_t i = 1; i < r.samples.size(); i += 2) right = std::max(right, std::abs(int(r.samples[i])));
    EXPECT_LT(right, 5);
    EXPECT_GT(Peak(r.samples), 20000);
}

TEST(SynthTest, MalformedRecipesAreRefusedWithTheReason) {
    // `mentions` is a piece of text the error must contain, so a recipe refused for some other
    // reason still fails the test.
    struct Case {
        const char* recipe;
        const char* mentions;
    };
    const Case cases[] = {
        {R"({})", "layers"},
        {R"({"layers": []})", "layers"},
        {R"({"layers": [{"wave": "sine"}]})", "duration"},
        {R"({"layers": [{"wave": "organ", "duration": 0.1}]})", "organ"},
        {R"({"layers": [{"wave": "sine", "duration": 0.1, "volum": 0.5}]})", "volum"},
        {R"({"layers": [{"wave": "sine", "duration": -1}]})", "duration"},
        {R"({"layers": [{"wave": "sine", "duration": 0.1, "freq": "high"}]})", "freq"},
        {R"({"layers": [{"wave": "sine", "duration": 0.1, "filter": {"type": "comb", "cutoff": 100}}]})", "type"},
        {R"({"layers": [{"wave": "sine", "duration": 0.1, "filter": {"type": 3, "cutoff": 100}}]})", "recipe"},
        {R"({"layers": [{"wave": "sine", "duration": 0.1, "arpeggio": {"steps": [], "step": 0.1}}]})", "steps"},
        {R"({"layers": [{"wave": "sine", "duration": 0.1}], "peakDb": 0})", "peakDb"},
        {R"({"layers": [{"wave": "sine", "duration": 0.1, "volume": 0}]})", "silence"},
        {R"([1, 2])", "object"},
    };
    // A refusal must leave no samples behind, besides giving its reason.
    for (const Case& c : cases) {
        SynthResult r = Synth::Render(json::parse(c.recipe));
        EXPECT_FALSE(r.ok()) << c.recipe;
        EXPECT_TRUE(r.samples.empty()) << c.recipe;
        EXPECT_NE(r.error.find(c.mentions), std::string::npos) << c.recipe << " -> " << r.error;
    }
}

// The eight effects the game asks for, each rendered from the shipped table.
class ShippedEffects : public ::testing::Test {
protected:
    // The path starts at the source directory given to the build, so the working directory does
    // not matter. A missing or malformed file makes json::parse throw, which fails the test.
    static json Table() {
        std::ifstream in(std::string(SWAPSHOT_SOURCE_DIR) + "/assets/Data/SE_Data.json");
        return json::parse(in);
    }
};

// A coarse fingerprint: loudness in ten slices of the sound, and its brightness.
struct Shape {
    double seconds;
    // Holds ten RMS values, the count Distance indexes without checking.
    std::vector<double> envelope;
    double brightness;
};

Shape ShapeOf(const std::vector<int16_t>& samples) {
    auto mono = Mono(samples);
    Shape s{mono.size() / double(kRate), {}, CrossingRate(mono, 0, mono.size())};
    // Multiplying before dividing leaves no gap and loses no tail: 105 samples split at 10, 21, 31
    // and so on up to 105.
    for (int i = 0; i < 10; ++i) s.envelope.push_back(Rms(mono, mono.size() * i / 10, mono.size() * (i + 1) / 10));
    return s;
}

double Distance(const Shape& a, const Shape& b) {
    // Log ratios treat twice as long and half as long alike, both adding about 0.69. The + 1 keeps
    // the logarithm finite for a sound with no crossings.
    double d = std::abs(std::log(a.seconds / b.seconds)) + std::abs(std::log((a.brightness + 1) / (b.brightness + 1)));
    // A level difference of 0.02 in all ten slices adds 1.0, well over the 0.3 that separates two
    // effects.
    for (int i = 0; i < 10; ++i) d += std::abs(a.envelope[i] - b.envelope[i]) * 5;
    return d;
}

TEST_F(ShippedEffects, EveryEffectRendersAudibleShortAndDistinct) {
    json table = Table();
    std::set<std::string> expected = {"bullet",     "gameover", "shift", "disapear",
                                      "reflection", "switch",   "warp",  "clear"};
    std::set<std::string> found;
    std::vector<std::pair<std::string, Shape>> shapes;
    for (auto& entry : table["SEsource"]) {
        std::string name = entry["SEname"];
        found.insert(name);
        float volume = entry["volume"];
        EXPECT_GT(volume, 0.2f) << name;
        EXPECT_LE(volume, 1.0f) << name;
        SynthResult r = Synth::Render(entry["recipe"]);
        // Stops here on a refusal, since an empty render has no shape to measure.
        ASSERT_TRUE(r.ok()) << name << ": " << r.error;
        Shape shape = ShapeOf(r.samples);
        EXPECT_GT(shape.seconds, 0.05) << name;
        EXPECT_LT(shape.seconds, 3.0) << name;
        EXPECT_LE(Peak(r.samples), 23300) << name << " is louder than -3 dBFS";
        EXPECT_GT(Rms(Mono(r.samples), 0, r.samples.size() / 2), 0.03) << name << " is nearly silent";
        shapes.emplace_back(name, shape);
    }
    // Comparing sets catches both a missing and an extra name. A name listed twice would pass
    // here.
    EXPECT_EQ(found, expected);
    for (size_t i = 0; i < shapes.size(); ++i)
        for (size_t j = i + 1; j < shapes.size(); ++j)
            EXPECT_GT(Distance(shapes[i].second, shapes[j].second), 0.3)
                << shapes[i].first << " and " << shapes[j].first << " sound alike";
}

TEST_F(ShippedEffects, ShiftIsARisingWhooshOfAboutFourTenthsOfASecond) {
    json table = Table();
    for (auto& entry : table["SEsource"]) {
        if (entry["SEname"] != "shift") continue;
        auto mono = Mono(Synth::Render(entry["recipe"]).samples);
        EXPECT_NEAR(mono.size() / double(kRate), 0.4, 0.1);
        // Compares the last third with the first, as a rising sound should cross zero more often
        // towards its end.
        EXPECT_GT(CrossingRate(mono, mono.size() * 2 / 3, mono.size()), CrossingRate(mono, 0, mono.size() / 3));
        return;
    }
    FAIL() << "no shift effect";
}

}  // namespace
}  // namespace engine

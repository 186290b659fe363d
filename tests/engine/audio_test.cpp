#include "engine/audio.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "engine/json_value.h"
#include "engine/midi.h"
#include "engine/synth.h"
#include "engine/world.h"
#include "support/run_game.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
// The step used for counting frames. Ends of clips are seen only at multiples of it, so expected
// counts are lengths times 60, rounded up.
constexpr double kFrame = 1.0 / 60.0;

// Builds a stereo sine clip in memory, so no asset is needed. 0.25 s gives 11025 frames, held as
// 22050 interleaved samples.
std::shared_ptr<AudioClip> Tone(const std::string& name, double seconds) {
    const int rate = 44100;
    // The cast comes before the doubling: a fractional frame is dropped whole and the count stays
    // even, so the loop can fill left and right in pairs.
    std::vector<int16_t> samples(static_cast<size_t>(seconds * rate) * 2);
    for (size_t i = 0; i < samples.size() / 2; ++i)
        samples[2 * i] = samples[2 * i + 1] = static_cast<int16_t>(8000 * std::sin(i * 0.06));
    return AudioClip::FromSamples(name, std::move(samples), rate);
}

// Compiles four quarter notes at 110 beats a minute, which last 4 × 60 / 110, about 2.18 s. The
// length comes from the compiler and is passed along with the bytes.
std::shared_ptr<AudioClip> Tune(const std::string& name) {
    MidiResult song = Midi::Compile("tempo 110\ntrack Lead\n program 1\n C4/4 E4 G4 C5\n");
    return AudioClip::FromMidi(name, std::move(song.bytes), song.lengthSeconds);
}

// Frames of 1/60 s until the channel stops (a cap keeps a fault from hanging the test).
int FramesPlaying(const AudioChannel& channel) {
    int frames = 0;
    // Playing is tested before each step, so a channel already stopped gives 0 and the step that
    // ends the clip is counted. Advance moves the shared clock, so other channels progress as
    // well. A looping channel would run to the cap and return 10000.
    while (channel.isPlaying() && frames < 10000) {
        Audio::Advance(kFrame);
        ++frames;
    }
    return frames;
}

// Mixer channels the mixer itself is playing right now.
int MixerChannelsPlaying() { return Audio::HasDevice() ? Mix_Playing(-1) : 0; }

// The mixer volume of the one effect playing (or -1 if there is not exactly one).
int MixerVolumeOfTheEffect() {
    // Works only while a single effect plays. With none or several there is no one volume to
    // report, and -1 cannot be mistaken for a real volume.
    int found = -1, count = 0;
    // An argument of -1 makes both SDL_mixer calls queries: the channel count and the volume are
    // read without being changed.
    for (int k = 0; k < Mix_AllocateChannels(-1); ++k)
        if (Mix_Playing(k)) found = Mix_Volume(k, -1), ++count;
    return count == 1 ? found : -1;
}

enum class Mode { Headless, Device };

// Every behaviour of a channel is the same with no device at all and with SDL's dummy device.
class AudioChannelTest : public ::testing::TestWithParam<Mode> {
protected:
    void SetUp() override {
        // The last argument 0 leaves a driver already set in the environment in place.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        Audio::Init(GetParam() == Mode::Headless);
        // The tests branch on device(), so a device that failed to open must stop the test here
        // instead of surfacing later as wrong mixer counts.
        ASSERT_EQ(Audio::HasDevice(), GetParam() == Mode::Device);
    }
    void TearDown() override {
        // Muting is set by a static call and not held by the fixture, so it is undone here before
        // the next test.
        Audio::SetMuted(false);
        Audio::Shutdown();
    }
    bool device() const { return GetParam() == Mode::Device; }
};

TEST_P(AudioChannelTest, PlaysForTheClipLengthOnTheAudioClock) {
    AudioChannel channel;
    channel.SetClip(Tone("beep", 0.51));
    EXPECT_FALSE(channel.isPlaying());
    channel.Play();
    EXPECT_TRUE(channel.isPlaying());
    if (device()) {
        EXPECT_TRUE(channel.clip()->HasMixerObject());
        EXPECT_EQ(MixerChannelsPlaying(), 1);
    } else {
        EXPECT_FALSE(channel.clip()->HasMixerObject());
    }
    Audio::Advance(0.2);
    EXPECT_NEAR(channel.time(), 0.2, 1e-9);
    // Restarting plays the whole clip again: 0.51 s is 31 frames of 1/60 s.
    channel.Play();
    // 0.51 × 60 is 30.6, so the 31st step ends it. Had Play kept the earlier 0.2 s, only 0.31 s
    // would remain and the count would be 19.
    EXPECT_EQ(FramesPlaying(channel), 31);
    // A finished channel reports zero, not the clip's length.
    EXPECT_EQ(channel.time(), 0);
}

TEST_P(AudioChannelTest, LoopingPlaysUntilStopped) {
    AudioChannel channel;
    channel.SetClip(Tone("hum", 0.3));
    channel.loop = true;
    channel.Play();
    // A single large step crosses many loops: 33 rounds of 0.3 s make 9.9 s, which leaves the
    // position at 0.2 s.
    Audio::Advance(10.1);
    EXPECT_TRUE(channel.isPlaying());
    EXPECT_NEAR(channel.time(), 0.2, 1e-6);
    if (device()) {
        EXPECT_EQ(MixerChannelsPlaying(), 1);
    }
    channel.Stop();
    EXPECT_FALSE(channel.isPlaying());
    EXPECT_EQ(MixerChannelsPlaying(), 0);
    // The loop flag is read at Play: turning it off afterwards does not cut a loop short.
    channel.Play();
    channel.loop = false;
    // More than three clip lengths, so a channel that had noticed the cleared flag would have
    // ended by now.
    Audio::Advance(1.0);
    EXPECT_TRUE(channel.isPlaying());
}

TEST_P(AudioChannelTest, ChangingOrClearingTheClipStops) {
    // Both clips have equal length and samples, so the stop expected on switching to b cannot come
    // from a difference in sound.
    auto a = Tone("a", 1.0), b = Tone("b", 1.0);
    AudioChannel channel;
    channel.Play();  // no clip: nothing plays
    EXPECT_FALSE(channel.isPlaying());
    channel.SetClip(a);
    channel.Play();
    channel.SetClip(a);  // the same clip again leaves it playing
    EXPECT_TRUE(channel.isPlaying());
    channel.SetClip(b);
    EXPECT_FALSE(channel.isPlaying());
    EXPECT_EQ(channel.clip(), b);
    channel.Play();
    channel.SetClip(nullptr);
    EXPECT_FALSE(channel.isPlaying());
    EXPECT_EQ(MixerChannelsPlaying(), 0);
}

TEST_P(AudioChannelTest, VolumeIsClampedAndAppliedWhilePlaying) {
    AudioChannel channel;
    channel.SetClip(Tone("beep", 2.0));
    channel.Play();
    // Pairs of given and kept volume. NAN needs its own case because comparisons with it are
    // false, so a plain range check could let it through. The mixer scale ends at 128: 0.35
    // becomes 44.8 and rounds to 45.
    const std::pair<float, float> cases[] = {{-1.0f, 0.0f}, {0.0f, 0.0f}, {0.35f, 0.35f},
                                             {1.0f, 1.0f},  {7.0f, 1.0f}, {NAN, 0.0f}};
    for (auto [given, kept] : cases) {
        channel.SetVolume(given);
        EXPECT_FLOAT_EQ(channel.volume(), kept) << given;
        if (device()) {
            EXPECT_EQ(MixerVolumeOfTheEffect(), std::lround(kept * MIX_MAX_VOLUME)) << given;
        }
    }
    // Muting silences the mixer but keeps the channel's volume and its playing time.
    channel.SetVolume(0.5f);
    Audio::SetMuted(true);
    EXPECT_FLOAT_EQ(channel.volume(), 0.5f);
    EXPECT_TRUE(channel.isPlaying());
    if (device()) {
        EXPECT_EQ(MixerVolumeOfTheEffect(), 0);
    }
    Audio::SetMuted(false);
    if (device()) {
        // Half of 128: unmuting brings back the channel's own volume without another SetVolume.
        EXPECT_EQ(MixerVolumeOfTheEffect(), 64);
    }
}

TEST_P(AudioChannelTest, AnyNumberOfEffectsOverlap) {
    auto clip = Tone("bullet", 0.25);
    std::vector<std::unique_ptr<AudioChannel>> channels;
    // More than the mixer starts with, so it has to grow.
    for (int i = 0; i < 100; ++i) {
        // Held by pointer so that each channel keeps its address while the vector grows.
        channels.push_back(std::make_unique<AudioChannel>());
        channels.back()->SetClip(clip);
        channels.back()->Play();
        // Steps at i = 0, 10 ... 90, ten in all. The oldest channel is then about 0.167 s into a
        // 0.25 s clip, so all 100 still overlap at the check below.
        if (i % 10 == 0) Audio::Advance(kFrame);
    }
    for (auto& c : channels) EXPECT_TRUE(c->isPlaying());
    if (device()) {
        EXPECT_EQ(MixerChannelsPlaying(), 100);
    }
    Audio::Advance(0.26);  // just past the clip length for the last ones started
    for (auto& c : channels) EXPECT_FALSE(c->isPlaying());
    // A removed channel takes its sound with it.
    channels.front()->Play();
    // The front channel is still playing when it is destroyed, so the count of 0 shows that
    // destruction alone silences it.
    channels.clear();
    EXPECT_EQ(MixerChannelsPlaying(), 0);
}

TEST_P(AudioChannelTest, MusicPlaysOnTheMusicStream) {
    AudioChannel music;
    music.SetClip(Tune("menu"));
    ASSERT_NEAR(music.clip()->lengthSeconds, 4 * 60.0 / 110, 1e-5);
    music.SetVolume(0.7f);
    // With a device the piece loads on a worker: played before it is loaded, it starts in the mixer once it is.
    music.Play();
    EXPECT_TRUE(music.isPlaying());
    Audio::FinishRendering();
    const bool audible = device() && Audio::HasMidi();
    if (audible) {
        EXPECT_EQ(Mix_PlayingMusic(), 1);
        EXPECT_EQ(Mix_VolumeMusic(-1), std::lround(0.7 * MIX_MAX_VOLUME));
        music.SetVolume(0.25f);
        EXPECT_EQ(Mix_VolumeMusic(-1), 32);
    }
    EXPECT_EQ(FramesPlaying(music), 131);  // 2.18 s
    music.loop = true;
    music.Play();
    Audio::Advance(30);
    EXPECT_TRUE(music.isPlaying());
    music.Stop();
    if (audible) {
        EXPECT_EQ(Mix_PlayingMusic(), 0);
    }
}

// Runs each test of the fixture twice and ends its name in Headless or DummyDevice, so a failure
// shows its mode.
INSTANTIATE_TEST_SUITE_P(BothModes, AudioChannelTest, ::testing::Values(Mode::Headless, Mode::Device),
                         [](const auto& info) { return info.param == Mode::Headless ? "Headless" : "DummyDevice"; });

TEST(AudioTest, FallsBackToTheDummyDriverWhenTheDeviceCannotOpen) {
    const char* old = std::getenv("SDL_AUDIODRIVER");
    // Copied at once, since the pointer from getenv may no longer be valid after the setenv below.
    std::string saved = old ? old : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    Audio::Init(false);
    EXPECT_TRUE(Audio::HasDevice());
    AudioChannel channel;
    channel.SetClip(Tone("beep", 0.5));
    channel.Play();
    EXPECT_EQ(Mix_Playing(-1), 1);
    Audio::Shutdown();
    // The other tests set the driver without overwriting, so a bad name left here would stay in
    // force for them. A variable that was unset is removed again, not left empty.
    if (old)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
}

// A mixer library that cannot be loaded (not installed, or lacking a function) is the same as no device: one
// line says why, and every channel still plays on the audio clock, without a mixer call. A working mixer loads
// again afterwards.
TEST(AudioTest, AMixerThatCannotBeLoadedLeavesTheGameSilent) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // The first name matches no library; the second is SDL itself, which can load but has no mixer
    // functions. Both must end in the same silent state.
    for (const char* library : {"libswapshot-no-such-mixer.so.0", "libSDL2-2.0.so.0"}) {
        SCOPED_TRACE(library);
        ::testing::internal::CaptureStderr();
        Audio::Init(false, library);
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_FALSE(Audio::HasDevice());
        // Counting line ends proves that exactly one line was printed; the next check proves that
        // it names the library.
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_NE(said.find(library), std::string::npos) << said;
        auto clip = Tone("beep", 0.51);
        AudioChannel effect, music;
        effect.SetClip(clip);
        effect.Play();
        music.SetClip(Tune("tune"));
        music.Play();
        EXPECT_FALSE(clip->HasMixerObject());
        EXPECT_EQ(FramesPlaying(effect), 31);
        // The 31 steps moved the shared clock by about 0.52 s, well short of the tune's 2.18 s, so
        // the music must still be running.
        EXPECT_TRUE(music.isPlaying());
        Audio::Shutdown();
    }
    Audio::Init(false);
    EXPECT_TRUE(Audio::HasDevice());
    Audio::Shutdown();
}

TEST(AudioTest, ClipsSurviveTheDeviceComingAndGoing) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    Audio::Init(true);
    auto clip = Tone("early", 1.0);
    EXPECT_FALSE(clip->HasMixerObject());
    // Called with no Shutdown in between. The clip made earlier must stay usable and gets its
    // mixer object at its first Play with a device.
    Audio::Init(false);  // re-initialising replaces the silent set-up with a device
    ASSERT_TRUE(Audio::HasDevice());
    AudioChannel channel;
    channel.SetClip(clip);
    channel.Play();
    EXPECT_TRUE(clip->HasMixerObject());
    EXPECT_EQ(Mix_Playing(-1), 1);
    // Closing the device frees the mixer's copy but the channel keeps its place on the audio clock.
    Audio::Shutdown();
    EXPECT_FALSE(clip->HasMixerObject());
    EXPECT_FALSE(Audio::HasDevice());
    EXPECT_TRUE(channel.isPlaying());
    // The clock works with no device open. Nothing had advanced it since Play, so 1.01 s just
    // passes the 1.0 s clip.
    Audio::Advance(1.01);
    EXPECT_FALSE(channel.isPlaying());
}

// Effects are made from their recipes only once a device opens, on worker threads, so no frame renders the effect
// it plays; their length is known before, to the frame, so a headless run plays and ends them exactly as a run with
// sound does.
TEST(AudioTest, EffectsRenderOffTheFrameLoopOnceADeviceOpens) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    Audio::Init(true);
    const fs::path assets = fs::path(SWAPSHOT_SOURCE_DIR) / "assets";
    SoundTable effects = LoadSoundTable(assets / "Data/SE_Data.json", assets, "SEsource", "SEname");
    ASSERT_TRUE(effects.ok()) << effects.error;
    std::ifstream in(assets / "Data/SE_Data.json");
    const nlohmann::json table = nlohmann::json::parse(in);
    ASSERT_EQ(table["SEsource"].size(), effects.entries.size());
    for (size_t i = 0; i < effects.entries.size(); ++i) {
        const auto& clip = effects.entries[i].clip;
        const SynthResult rendered = Synth::Render(table["SEsource"][i]["recipe"]);
        ASSERT_TRUE(rendered.ok()) << clip->name;
        EXPECT_EQ(clip->lengthSeconds, static_cast<double>(rendered.samples.size() / 2) / Synth::kSampleRate)
            << clip->name;
        AudioChannel channel;
        channel.SetClip(clip);
        channel.Play();
        EXPECT_FALSE(clip->HasData()) << clip->name << " was rendered without a mixer";
        EXPECT_EQ(FramesPlaying(channel), static_cast<int>(std::ceil(clip->lengthSeconds / kFrame - 1e-9)));
    }

    // Opening the device hands every effect to the workers, and one made while it is open goes to them at once;
    // all are ready for the mixer before anything plays them.
    std::vector<std::thread::id> renderedOn;
    std::mutex renderedOnMutex;
    auto recorded = [&](const std::string& name) {
        return AudioClip::Deferred(name, 441, Synth::kSampleRate, [&] {
            std::lock_guard lock(renderedOnMutex);
            renderedOn.push_back(std::this_thread::get_id());
            return std::vector<int16_t>(441 * 2, 100);
        });
    };
    auto before = recorded("before");
    Audio::Init(false);
    ASSERT_TRUE(Audio::HasDevice());
    auto after = recorded("after");
    Audio::FinishRendering();
    for (const auto& entry : effects.entries) {
        EXPECT_TRUE(entry.clip->HasData()) << entry.clip->name;
        EXPECT_TRUE(entry.clip->HasMixerObject()) << entry.clip->name;
    }
    EXPECT_TRUE(before->HasMixerObject());
    EXPECT_TRUE(after->HasMixerObject());
    ASSERT_EQ(renderedOn.size(), 2u);
    for (const std::thread::id id : renderedOn) EXPECT_NE(id, std::this_thread::get_id());
    AudioChannel channel;
    channel.SetClip(effects.entries.front().clip);
    channel.Play();
    EXPECT_EQ(Mix_Playing(-1), 1);
    Audio::Shutdown();
}

// A frame's clock step hands the mixer what the workers have finished, and an effect played before its worker is
// done still plays, with its samples.
TEST(AudioTest, AnEffectPlayedBeforeItsWorkerIsDoneStillPlays) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    Audio::Init(false);
    ASSERT_TRUE(Audio::HasDevice());
    auto quick = AudioClip::Deferred("quick", 441, Synth::kSampleRate, [] { return std::vector<int16_t>(441 * 2); });
    for (int i = 0; i < 5000 && !quick->HasData(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(quick->HasData());
    EXPECT_FALSE(quick->HasMixerObject());
    Audio::Advance(kFrame);
    EXPECT_TRUE(quick->HasMixerObject());

    std::atomic<bool> release = false;
    auto slow = AudioClip::Deferred("slow", 441, Synth::kSampleRate, [&] {
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return std::vector<int16_t>(441 * 2, 100);
    });
    EXPECT_FALSE(slow->HasData());
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        release = true;
    });
    AudioChannel channel;
    channel.SetClip(slow);
    channel.Play();
    releaser.join();
    EXPECT_TRUE(slow->HasMixerObject());
    EXPECT_EQ(Mix_Playing(-1), 1);
    Audio::Shutdown();
}

TEST(AudioTest, AudioSourceFallsSilentWhenDisabled) {
    World world;
    GameObject* object = world.CreateObject("SE");
    auto* source = object->AddComponent<AudioSource>();
    EXPECT_STREQ(source->TypeName(), "AudioSource");
    EXPECT_FALSE(source->IsBehaviour());
    source->SetClip(Tone("clear", 1.0));
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    // Deactivating the object is enough to stop its source; Stop is not called.
    object->SetActive(false);
    EXPECT_FALSE(source->isPlaying());
}

// ---------------------------------------------------------------- tables

class SoundTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        Audio::Init(true);
        fs::create_directories(dir_ / "music");
    }
    void TearDown() override { Audio::Shutdown(); }
    fs::path Write(const std::string& relative, const std::string& text) {
        std::ofstream(dir_ / relative) << text;
        return dir_ / relative;
    }
    swapshot::test::TempFolder dir_{"audio"};
};

TEST_F(SoundTableTest, ShippedTablesHoldEveryNameTheGameAsksFor) {
    const fs::path assets = fs::path(SWAPSHOT_SOURCE_DIR) / "assets";
    SoundTable effects = LoadSoundTable(assets / "Data/SE_Data.json", assets, "SEsource", "SEname");
    ASSERT_TRUE(effects.ok()) << effects.error;
    std::vector<std::string> names;
    for (auto& e : effects.entries) {
        names.push_back(e.name);
        EXPECT_EQ(e.clip->name, e.name);
        EXPECT_EQ(e.clip->kind, AudioClip::Kind::Effect);
    }
    // Compares whole vectors, so an added, missing or reordered effect fails as well as a renamed
    // one.
    EXPECT_EQ(names, (std::vector<std::string>{"bullet", "gameover", "shift", "disapear", "reflection", "switch",
                                               "warp", "clear"}));

    SoundTable music = LoadSoundTable(assets / "Data/BGM_Data.json", assets, "BGMsource", "BGMname");
    ASSERT_TRUE(music.ok()) << music.error;
    // Guards the indexing of entries 0 and 1 below.
    ASSERT_EQ(music.entries.size(), 2u);
    for (auto& e : music.entries) {
        EXPECT_EQ(e.clip->kind, AudioClip::Kind::Music) << e.name;
        EXPECT_GT(e.clip->lengthSeconds, 40) << e.name;
        EXPECT_GT(e.volume, 0.3f) << e.name;
    }
    EXPECT_EQ(music.entries[0].name, "menu");
    EXPECT_EQ(music.entries[1].name, "game");
}

TEST_F(SoundTableTest, EntriesKeepFileOrderVolumesAndDuplicates) {
    // One quarter note at tempo 60, which is exactly the 1.0 s expected of the second entry.
    Write("music/a.notes", "tempo 60\ntrack T\n C4/4\n");
    fs::path table = Write("t.json", R"({"list": [
        {"id": "tick", "volume": 0.25, "recipe": {"layers": [{"wave": "sine", "duration": 0.1}]}},
        {"id": "song", "music": "music/a.notes"},
        {"id": "tick", "volume": 0.9, "recipe": {"layers": [{"wave": "saw", "duration": 0.2}]}}]})");
    SoundTable t = LoadSoundTable(table, dir_, "list", "id");
    ASSERT_TRUE(t.ok()) << t.error;
    ASSERT_EQ(t.entries.size(), 3u);
    EXPECT_FLOAT_EQ(t.entries[0].volume, 0.25f);
    // A tolerance is used because a rendered length is a whole number of sample frames.
    EXPECT_NEAR(t.entries[0].clip->lengthSeconds, 0.1, 1e-4);
    // This entry gives no volume, so it takes full volume.
    EXPECT_FLOAT_EQ(t.entries[1].volume, 1.0f);
    EXPECT_DOUBLE_EQ(t.entries[1].clip->lengthSeconds, 1.0);
    // The second "tick" stays as an entry of its own and is not merged into the first.
    EXPECT_EQ(t.entries[2].name, "tick");
}

TEST_F(SoundTableTest, FaultsNameTheFileAndTheEntry) {
    Write("music/bad.notes", "tempo 60\ntrack T\n C4/4 Q9\n");
    struct Case {
        std::string json;
        std::vector<std::string> mentions;
    };
    const std::vector<Case> cases = {
        {R"({"list": [)", {"t.json", "line"}},
        {R"({"other": []})", {"t.json", "\"list\""}},
        {R"({"list": [{"volume": 1}]})", {"entry 0", "\"id\""}},
        {R"({"list": [{"id": "x", "volume": 1.5, "recipe": {}}]})", {"\"x\"", "volume"}},
        {R"({"list": [{"id": "x"}]})", {"\"x\"", "recipe"}},
        {R"({"list": [{"id": "x", "recipe": {"layers": [{"wave": "bell", "duration": 1}]}}]})", {"\"x\"", "bell"}},
        {R"({"list": [{"id": "x", "music": "music/none.notes"}]})", {"none.notes", "is missing"}},
        {R"({"list": [{"id": "x", "music": "music/bad.notes"}]})", {"bad.notes:3", "Q9"}},
        // The line of the faulty entry's name, the second of two of one name included.
        {"{\"list\": [\n {\"id\": \"a\", \"recipe\": {\"layers\": [{\"wave\": \"sine\", \"duration\": 0.1}]}},\n "
         "{\"id\": \"a\", \"volume\": 2}\n]}",
         {"t.json:3:", "volume"}},
        {"{\"list\": [\n {\"id\": \"a\", \"recipe\": {\"layers\": [{\"wave\": \"sine\", \"duration\": 0.1}]}},\n\n "
         "7\n]}",
         {"t.json:1:", "entry 1"}},
    };
    for (const Case& c : cases) {
        // Each case overwrites the same t.json, which is why the expected messages can share that
        // name.
        SoundTable t = LoadSoundTable(Write("t.json", c.json), dir_, "list", "id");
        EXPECT_FALSE(t.ok()) << c.json;
        // One bad entry rejects the whole table, even when a valid entry comes before it.
        EXPECT_TRUE(t.entries.empty()) << c.json;
        for (auto& word : c.mentions) EXPECT_NE(t.error.find(word), std::string::npos) << c.json << " -> " << t.error;
    }
    EXPECT_FALSE(LoadSoundTable(dir_ / "missing.json", dir_, "list", "id").ok());
}

}  // namespace
}  // namespace engine

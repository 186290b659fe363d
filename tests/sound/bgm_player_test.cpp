// The music player: the table (first entry of a name wins), fades counted in frames whatever the time
// scale, the volume setting, and the one music object that survives.
#include "sound/bgm_player.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/prefs.h"
#include "engine/resources.h"
#include "engine/run_state.h"
#include "engine/world.h"
#include "support/stage_world.h"

namespace swapshot::test {
namespace {

namespace fs = std::filesystem;
constexpr double kFrame = 1.0 / 60.0;

std::shared_ptr<engine::AudioClip> Silence(const std::string& name, double seconds) {
    const int rate = 22050;
    return engine::AudioClip::FromSamples(name, std::vector<int16_t>(static_cast<size_t>(seconds * rate) * 2), rate);
}

class BGMPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTestComponents();
        engine::Resources::SetRoot(RepoAssets());
        engine::StartFreshRun();
        engine::Audio::Init(true);
        musicObject = MakeMusicObject();
        ASSERT_NE(BGMPlayer::GetAudioSource(), nullptr) << "the music object did not register its channel";
    }

    void TearDown() override {
        engine::StartFreshRun();
        engine::Resources::SetRoot(RepoAssets());
    }

    /// A music object as the scenes place it.
    engine::GameObject* MakeMusicObject() {
        const engine::ObjectTemplate* tmpl = engine::Resources::Template("BGMSource");
        return tmpl ? engine::Instantiate(*tmpl) : nullptr;
    }

    /// A table of our own: "menu" at 0.8, "game" at full volume (a second "game" entry must never be used).
    void UseTable() {
        auto data = std::make_shared<BGMData>();
        data->BGMsource = {{"menu", menu, 0.8f}, {"game", game, 1.0f}, {"game", Silence("game", 9), 0.3f}};
        data->Rebuild();
        BGMPlayer::SetBGM(data);
    }

    /// One frame as the game runs it: the audio clock, then the world (whose music object steps the fades).
    void Step() {
        engine::Audio::Advance(kFrame);
        world.Frame(static_cast<float>(kFrame));
    }

    engine::AudioSource& channel() { return *BGMPlayer::GetAudioSource(); }

    engine::World world;
    engine::GameObject* musicObject = nullptr;
    std::shared_ptr<engine::AudioClip> menu = Silence("menu", 30), game = Silence("game", 40);
};

TEST_F(BGMPlayerTest, TheFirstTableEntryOfANameWins) {
    // A table file with two entries named "game": the loader keeps both, the maps keep the first.
    const TempFolder root("bgm");
    fs::create_directories(root / "Data");
    std::ofstream(root / "short.notes") << "tempo 120\ntrack Lead\n program 1\n C4/4\n";
    std::ofstream(root / "long.notes") << "tempo 120\ntrack Lead\n program 1\n C4/4 E4 G4 C5 E5 G5 C6 E6\n";
    std::ofstream(root / "Data" / "BGM_Data.json")
        << R"({"BGMsource": [{"BGMname": "game", "volume": 0.9, "music": "short.notes"},
                             {"BGMname": "game", "volume": 0.2, "music": "long.notes"}]})";
    engine::Resources::SetRoot(root.string());
    std::shared_ptr<BGMData> data = LoadBGMData("Data/BGM_Data");
    engine::Resources::SetRoot(RepoAssets());

    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->BGMsource.size(), 2u);
    ASSERT_EQ(data->BGMList.size(), 1u);
    EXPECT_EQ(data->BGMList["game"], data->BGMsource[0].audioClip);
    EXPECT_LT(data->BGMList["game"]->lengthSeconds, data->BGMsource[1].audioClip->lengthSeconds);
    EXPECT_FLOAT_EQ(data->BGMVolumeList["game"], 0.9f);
}

TEST_F(BGMPlayerTest, FadeInFromAnotherPieceRestartsItAndTakes125FramesWhateverTheTimeScale) {
    UseTable();
    BGMPlayer::FadeinBGM("menu", 0.008f);
    for (int i = 0; i < 200; ++i) Step();
    ASSERT_EQ(channel().clip(), menu);

    // The shift holds the time scale at 0: fades are counted in frames all the same.
    world.time.timeScale = 0;
    BGMPlayer::FadeinBGM("game", 0.008f);
    EXPECT_EQ(channel().clip(), game);
    EXPECT_TRUE(channel().isPlaying());
    EXPECT_LT(channel().time(), 1e-9) << "a new piece starts from its beginning";
    EXPECT_EQ(channel().volume(), 0.0f);
    EXPECT_FLOAT_EQ(BGMPlayer::GetMaxVolume(), 1.0f);

    int frames = 0;
    while (channel().volume() < BGMPlayer::GetMaxVolume() && frames < 1000) {
        Step();
        ++frames;
    }
    EXPECT_GE(frames, 124);
    EXPECT_LE(frames, 126);
    EXPECT_TRUE(BGMPlayer::IsFadeinBGM()) << "the fade notices its end one frame later";
    Step();
    EXPECT_FALSE(BGMPlayer::IsFadeinBGM());
    EXPECT_FLOAT_EQ(channel().volume(), 1.0f);

    // The same piece again (a restart after death): it goes on where it is and only fades in anew.
    const double into = channel().time();
    BGMPlayer::FadeinBGM("game", 0.008f);
    EXPECT_EQ(channel().volume(), 0.0f);
    Step();
    EXPECT_GT(channel().time(), into);
}

TEST_F(BGMPlayerTest, FadeOutStopsAbout112FramesLaterAndClearsThePiece) {
    UseTable();
    BGMPlayer::FadeinBGM("game", 1.0f);
    Step();
    Step();
    ASSERT_FLOAT_EQ(channel().volume(), 1.0f);
    ASSERT_FALSE(BGMPlayer::IsFadeinBGM());

    BGMPlayer::FadeoutBGM(0.009f);
    EXPECT_FLOAT_EQ(BGMPlayer::GetFadeoutBGMtime(), 0.009f);
    int silentAt = 0, frames = 0;
    while (BGMPlayer::IsFadeoutBGM() && frames < 1000) {
        Step();
        ++frames;
        if (!silentAt && channel().volume() <= 0) silentAt = frames;
        if (BGMPlayer::IsFadeoutBGM()) {
            ASSERT_NE(channel().clip(), nullptr) << "cleared before the fade ended";
        }
    }
    EXPECT_GE(silentAt, 111);
    EXPECT_LE(silentAt, 113);
    EXPECT_EQ(frames, silentAt + 1) << "the fade ends one frame after the volume reaches 0";
    EXPECT_EQ(channel().clip(), nullptr);
    EXPECT_FALSE(BGMPlayer::IsPlaying());
    EXPECT_EQ(BGMPlayer::CurrentName(), "");
}

TEST_F(BGMPlayerTest, TheMusicVolumeSettingScalesTheEntryVolume) {
    UseTable();
    engine::Prefs().SetFloat("BGMVolume", 0.5f);
    BGMPlayer::FadeinBGM("menu", 0.008f);
    EXPECT_FLOAT_EQ(BGMPlayer::GetMaxVolume(), 0.4f);
    for (int i = 0; i < 80; ++i) Step();
    EXPECT_FALSE(BGMPlayer::IsFadeinBGM());
    EXPECT_FLOAT_EQ(channel().volume(), 0.4f);
}

TEST_F(BGMPlayerTest, ASecondMusicObjectGoesAndThePieceIsNotInterrupted) {
    // The shipped table, as the music object loads it.
    ASSERT_NE(BGMPlayer::GetBGM(), nullptr);
    BGMPlayer::FadeinBGM("game", 0.008f);
    for (int i = 0; i < 30; ++i) Step();
    const double into = channel().time();
    const float volume = channel().volume();
    ASSERT_GT(into, 0.4);

    engine::Ref<engine::GameObject> second = MakeMusicObject();
    Step();
    EXPECT_EQ(second.get(), nullptr) << "the newcomer destroys itself";
    EXPECT_EQ(world.FindGameObjectsWithTag("BGMSource").size(), 1u);
    EXPECT_EQ(&BGMPlayer::GetAudioSource()->gameObject(), musicObject);
    EXPECT_EQ(BGMPlayer::CurrentName(), "game");
    EXPECT_TRUE(BGMPlayer::IsPlaying());
    EXPECT_GT(channel().time(), into) << "the piece went on";
    EXPECT_GT(channel().volume(), volume) << "the fade went on";
}

}  // namespace
}  // namespace swapshot::test

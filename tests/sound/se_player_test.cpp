// Sound effects: the table (first entry of a name wins), one fresh channel per request removed the frame
// after it ends, the volume setting, the one sound object that survives, and effects while the world stands
// still during a shift.
#include "sound/se_player.h"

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
// Audio clock and world both advance by this step, so a count of frames converts to seconds as
// frames / 60.
constexpr double kFrame = 1.0 / 60.0;

class SEPlayerTest : public ::testing::Test {
protected:
    // The order matters: the asset root has to be set before the template lookup in
    // MakeSoundObject. A failed assertion here makes the test framework skip the test body, so the
    // tests can use soundObject and the table without checking them again.
    void SetUp() override {
        RegisterTestComponents();
        engine::Resources::SetRoot(RepoAssets());
        engine::StartFreshRun();
        engine::Audio::Init(true);
        soundObject = MakeSoundObject();
        ASSERT_EQ(SEPlayer::GetAudioObject(), soundObject) << "the sound object did not register";
        ASSERT_NE(SEPlayer::GetSEData(), nullptr);
    }

    // Runs even after a failed assertion, and before the world member is destroyed.
    void TearDown() override {
        engine::StartFreshRun();
        engine::Resources::SetRoot(RepoAssets());
    }

    /// A sound object as the scenes place it.
    engine::GameObject* MakeSoundObject() {
        const engine::ObjectTemplate* tmpl = engine::Resources::Template("SESource");
        return tmpl ? engine::Instantiate(*tmpl) : nullptr;
    }

    // The audio clock moves first, so a channel that ends within this frame has already finished
    // when the world's frame comes to clear it. The removal test counts on this order.
    void Step() {
        engine::Audio::Advance(kFrame);
        world.Frame(static_cast<float>(kFrame));
    }

    // Fetched anew at every call, since a pointer kept across a Step may belong to a channel that
    // has been removed.
    std::vector<engine::AudioSource*> Channels() { return soundObject->GetComponents<engine::AudioSource>(); }

    engine::World world;
    engine::GameObject* soundObject = nullptr;
};

TEST_F(SEPlayerTest, TheFirstTableEntryOfANameWins) {
    const TempFolder root("se");
    fs::create_directories(root / "Data");
    // The two "bullet" entries differ in volume, pitch and length, so both the clip and the volume
    // show which one was taken.
    std::ofstream(root / "Data" / "SE_Data.json") << R"({"SEsource": [
              {"SEname": "bullet", "volume": 0.6, "recipe": {"layers": [{"wave": "sine", "freq": 880, "duration": 0.1}]}},
              {"SEname": "shift", "volume": 0.5, "recipe": {"layers": [{"wave": "noise", "duration": 0.3}]}},
              {"SEname": "bullet", "volume": 0.2, "recipe": {"layers": [{"wave": "sine", "freq": 220, "duration": 0.5}]}}]})";
    engine::Resources::SetRoot(root.string());
    std::shared_ptr<SEData> data = LoadSEData("Data/SE_Data");
    engine::Resources::SetRoot(RepoAssets());

    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->SEsource.size(), 3u);
    // Three entries but two distinct names: the second "bullet" adds nothing to the map.
    ASSERT_EQ(data->SEList.size(), 2u);
    EXPECT_EQ(data->SEList["bullet"], data->SEsource[0].audioClip);
    EXPECT_FLOAT_EQ(data->SEVolumeList["bullet"], 0.6f);

    // And the request plays the first one.
    SEPlayer::SetSEData(data);
    SEPlayer::PlaySE("bullet");
    // No Step comes between request and check: the channel exists as soon as PlaySE returns.
    ASSERT_EQ(Channels().size(), 1u);
    EXPECT_EQ(Channels()[0]->clip(), data->SEsource[0].audioClip);
    EXPECT_FLOAT_EQ(Channels()[0]->volume(), 0.6f);
}

TEST_F(SEPlayerTest, RequestsOverlapAndEachChannelGoesTheFrameAfterItEnds) {
    SEPlayer::PlaySE("bullet");
    SEPlayer::PlaySE("bullet");
    ASSERT_EQ(Channels().size(), 2u) << "two requests in one frame play two copies";
    for (auto* c : Channels()) EXPECT_TRUE(c->isPlaying());

    const double length = SEPlayer::GetSEData()->SEList.at("bullet")->lengthSeconds;
    // The last frame whose clock is still short of the clip's end. A clip of 0.11 s spans 6.6
    // frames, rounded up to 7, less 1 gives 6: after six steps the clock is at 0.1 s and the
    // channel must remain, and the seventh step passes the end.
    const int lastPlayingFrame = static_cast<int>(std::ceil(length / kFrame)) - 1;
    for (int frame = 1; frame <= lastPlayingFrame; ++frame) {
        Step();
        ASSERT_EQ(Channels().size(), 2u) << "removed while still playing, frame " << frame;
    }
    Step();
    EXPECT_TRUE(Channels().empty()) << "a finished channel must go in the first frame after it ends";
}

TEST_F(SEPlayerTest, TheEffectsVolumeSettingScalesTheEntryVolume) {
    engine::Prefs().SetFloat("SEVolume", 0.5f);
    SEPlayer::PlaySE("bullet");
    ASSERT_EQ(Channels().size(), 1u);
    // The entry volume is read from the shipped table, so retuning that entry does not break the
    // test.
    EXPECT_FLOAT_EQ(Channels()[0]->volume(), 0.5f * SEPlayer::GetSEData()->SEVolumeList.at("bullet"));
}

TEST_F(SEPlayerTest, ASecondSoundObjectGoesAndTheFirstKeepsPlaying) {
    SEPlayer::PlaySE("gameover");
    Step();
    // A Ref reads as null once its object is destroyed, where a plain pointer would dangle.
    engine::Ref<engine::GameObject> second = MakeSoundObject();
    Step();
    EXPECT_EQ(second.get(), nullptr) << "the newcomer destroys itself";
    EXPECT_EQ(SEPlayer::GetAudioObject(), soundObject);
    // The effect has to outlast the two frames stepped so far, or its channel would be gone here.
    ASSERT_EQ(Channels().size(), 1u);
    EXPECT_TRUE(Channels()[0]->isPlaying());
    SEPlayer::PlaySE("bullet");
    EXPECT_EQ(Channels().size(), 2u) << "requests still go to the first sound object";
}

// The shift holds the world at time scale 0; its sound plays and is cleared away all the same.
class SEDuringShiftTest : public PlayStageTest {};

TEST_F(SEDuringShiftTest, ShiftSoundPlaysAndGoesWhileTheWorldStandsStill) {
    LoadStage(11);
    WaitUntilReady();
    Tap(Named("Rock")->position().xy());
    ASSERT_TRUE(StepUntil([&] { return player()->isShifting; }, 120));
    ASSERT_EQ(world.time.timeScale, 0.0f);
    ASSERT_EQ(Sounds().back(), "shift");

    engine::GameObject* sounds = world.FindWithTag("SESource");
    ASSERT_NE(sounds, nullptr);
    // Searches again on each call and matches by clip name, because the sound object can carry
    // channels of other effects too. Null means the shift channel has been removed.
    auto shiftChannel = [&]() -> engine::AudioSource* {
        for (auto* c : sounds->GetComponents<engine::AudioSource>())
            if (c->clip() && c->clip()->name == "shift") return c;
        return nullptr;
    };
    ASSERT_NE(shiftChannel(), nullptr);
    EXPECT_TRUE(shiftChannel()->isPlaying());
    Step();
    EXPECT_GT(shiftChannel()->time(), 0.0) << "the effect runs on real time";

    ASSERT_TRUE(StepUntil([&] { return shiftChannel() == nullptr; }, 200));
    // Still shifting at time scale 0 proves the channel was cleared during the standstill, not
    // after the world resumed.
    EXPECT_TRUE(player()->isShifting) << "the shift sound should end before the glide does";
    EXPECT_EQ(world.time.timeScale, 0.0f);
}

}  // namespace
}  // namespace swapshot::test

// One attempt from the controllers' side: what the start of a stage sets going, the death reset and its
// reload, and the short "Clear" scene that returns to the title world.
#include "play/clear_controller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "camera/move_camera.h"
#include "engine/analytics.h"
#include "engine/animator.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/scene.h"
#include "objects/player.h"
#include "play/clear_hole.h"
#include "sound/bgm_player.h"
#include "sound/se_player.h"
#include "stagecode/data_manager.h"
#include "support/stage_world.h"

namespace swapshot::test {
namespace {

// The game's own scenes with the stores in memory.
class ControllerTest : public PlayStageTest {
protected:
    // Looks the player up anew on each call, because a reload replaces the object and a pointer
    // kept from before it must not be used.
    Player* CurrentPlayer() const {
        engine::GameObject* o = world.FindWithTag("Player");
        return o ? o->GetComponent<Player>() : nullptr;
    }
    // Needs a loaded scene with a ScreenPanel. The tests expect true while a scene is being left
    // and false while it is running.
    bool FadeIn() const { return world.Find("ScreenPanel")->GetComponent<engine::Animator>()->GetBool("FadeIn"); }
    // Scans the whole request list, so it tells that a sound was asked for at least once, not when
    // or how often.
    static bool Requested(const std::string& sound) {
        for (auto& r : SEPlayer::Requests())
            if (r.name == sound) return true;
        return false;
    }
};

TEST_F(ControllerTest, AStageStartsTheGameMusicAndTheCamerasLookAtTheClearHole) {
    engine::Prefs().SetInt("Progress", 12);
    // The stage is chosen before DecodeStage loads, since that scene builds whichever stage is
    // current.
    ASSERT_TRUE(DataManager::SetPlayStageData(11));
    world.LoadSceneNow("DecodeStage");
    Step();
    EXPECT_EQ(BGMPlayer::CurrentName(), "game");
    EXPECT_TRUE(BGMPlayer::IsFadeinBGM());
    EXPECT_FLOAT_EQ(BGMPlayer::GetFadeinBGMtime(), 0.008f);
    auto* camera = world.FindWithTag("MainCamera")->GetComponent<MoveCamera>();
    EXPECT_EQ(camera->GetStats(), CameraState::Stay);
    // After the first frame the camera still waits; the switch to the clear hole must come within
    // these 20 frames.
    Step(20);
    EXPECT_EQ(camera->GetStats(), CameraState::LookClearHole);
}

TEST_F(ControllerTest, EveryDeathSlowsTimeFadesOutAndRebuildsTheSameStage) {
    engine::Prefs().SetInt("Progress", 12);
    ASSERT_TRUE(DataManager::SetPlayStageData(12));
    world.LoadSceneNow("DecodeStage");
    // Gives the music time to rise above zero, which the first pass asserts before it compares
    // volumes.
    Step(30);
    // Several deaths in a row show that DieCount survives each reload and that the rebuilt stage
    // can itself be lost and reset.
    for (int death = 1; death <= 3; ++death) {
        SCOPED_TRACE("death " + std::to_string(death));
        Player* player = CurrentPlayer();
        ASSERT_NE(player, nullptr);
        EXPECT_FALSE(FadeIn());
        const float volume = BGMPlayer::GetBGMVolume();
        ASSERT_GT(volume, 0.0f) << "the stage's music is coming in";
        player->TakeDamage(10000);
        EXPECT_EQ(world.time.timeScale, 0.35f);
        EXPECT_TRUE(FadeIn()) << "the fade starts with the slow motion, not after it";
        EXPECT_TRUE(BGMPlayer::IsFadeoutBGM());
        EXPECT_FLOAT_EQ(BGMPlayer::GetFadeoutBGMtime(), 0.009f);
        EXPECT_EQ(engine::Prefs().GetInt("DieCount"), death);
        EXPECT_FALSE(player->gameObject().activeSelf());
        // Taken after the hit, so the checks below count only reloads that follow the slow motion.
        const size_t loads = world.scenesLoaded().size();
        // 0.5 s of scaled time at 0.35 is about 1.43 s (86 frames) of real time.
        Step(82);
        EXPECT_EQ(world.scenesLoaded().size(), loads);
        EXPECT_EQ(world.time.timeScale, 0.35f);
        EXPECT_LT(BGMPlayer::GetBGMVolume(), volume);
        // 82 frames at 0.35 make about 0.48 s of scaled time, just short of 0.5; these 8 bring it
        // to about 0.53, so the reload must fall between.
        Step(8);
        ASSERT_EQ(world.scenesLoaded().size(), loads + 1);
        EXPECT_EQ(world.scenesLoaded().back(), "DecodeStage");
        EXPECT_EQ(world.time.timeScale, 1.0f);
        // The same stage again: the player back at its start.
        Player* again = CurrentPlayer();
        ASSERT_NE(again, nullptr);
        EXPECT_NEAR(again->gameObject().position().x, -5.5f, 1e-3);
        EXPECT_NEAR(again->gameObject().position().y, -3.0f, 1e-3);
        // Lets the new attempt's music start rising, as the next pass again needs a volume above
        // zero.
        Step(5);
    }
    EXPECT_TRUE(Requested("gameover"));
    EXPECT_EQ(engine::Prefs().GetInt("Progress"), 12) << "a death changes no progress";
}

class ClearSceneWait : public ControllerTest, public ::testing::WithParamInterface<float> {};

TEST_P(ClearSceneWait, PlaysTheClearSoundFadesAfterTheWaitAndReturnsToTitleTwoSecondsLater) {
    const float wait = GetParam();
    world.LoadSceneNow("Clear");
    // Set after the load but before the first frame, so the controller starts with this wait in
    // place of the scene's own value.
    world.Find("ClearController")->GetComponent<ClearController>()->WaitTime = wait;
    Step();
    EXPECT_TRUE(Requested("clear"));
    // A wait of 3 s gives frame 180. With the step above, the fade must be off at frame 176 and on
    // at 186.
    const int fadeFrame = static_cast<int>(wait * 60);
    Step(fadeFrame - 5);
    EXPECT_FALSE(FadeIn());
    Step(10);
    EXPECT_TRUE(FadeIn());
    // The ten frames already run past the fade check are taken off. For a 3 s wait the scene is
    // still Clear at frame 296 and must be Title by 306.
    Step(120 - 10);
    EXPECT_EQ(world.activeSceneName(), "Clear");
    Step(10);
    EXPECT_EQ(world.activeSceneName(), "Title");
    EXPECT_EQ(world.scenesLoaded(), (std::vector<std::string>{"Clear", "Title"}));
}

// Two different waits show that the fade follows WaitTime and not a fixed delay.
INSTANTIATE_TEST_SUITE_P(WaitTimes, ClearSceneWait, ::testing::Values(3.0f, 1.0f));

}  // namespace
}  // namespace swapshot::test

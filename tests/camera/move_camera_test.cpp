// The stage camera: the look from the clear hole to the player that holds the player's fire, its travel speed,
// the glide after a shift, the states it refuses, and the title's first-visit look.
#include "camera/move_camera.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/analytics.h"
#include "engine/physics.h"
#include "engine/prefs.h"
#include "engine/run_state.h"
#include "engine/scene.h"
#include "objects/player.h"
#include "sound/bgm_player.h"
#include "sound/se_player.h"
#include "stagecode/data_manager.h"
#include "support/stage_world.h"

namespace swapshot::test {
namespace {

// The game's own scenes with the stores in memory; the progress is past the first stage, so no tutorial.
class CameraTest : public StageWorldTest {
protected:
    void SetUp() override {
        StageWorldTest::SetUp();
        UseGameScenes();
        engine::Prefs().SetInt("Progress", 12);
    }
    // Builds stage 11 (player at (-5, 0), clear hole at (5, 0)) without running a frame yet.
    void LoadStage() {
        ASSERT_TRUE(DataManager::SetPlayStageData(11));
        world.LoadSceneNow("DecodeStage");
        Bind();
    }
    void Bind() {
        playerObject = world.FindWithTag("Player");
        ASSERT_NE(playerObject, nullptr);
        player = playerObject->GetComponent<Player>();
        cameraObject = world.FindWithTag("MainCamera");
        ASSERT_NE(cameraObject, nullptr);
        camera = cameraObject->GetComponent<MoveCamera>();
        ASSERT_NE(camera, nullptr);
    }
    // Steps until the camera is in `state`; the number of frames it took, or -1.
    int StepUntil(CameraState state, int limit = 600) {
        for (int frames = 1; frames <= limit; ++frames) {
            Step();
            if (camera->GetStats() == state) return frames;
        }
        return -1;
    }
    engine::Vec3 PlayerPoint() const { return {playerObject->position().x, playerObject->position().y, -10}; }
    // Shots fired so far (each one asks for its sound).
    static int Shots() {
        int n = 0;
        for (auto& r : SEPlayer::Requests()) n += r.name == "bullet";
        return n;
    }

    engine::GameObject* playerObject = nullptr;
    engine::GameObject* cameraObject = nullptr;
    Player* player = nullptr;
    MoveCamera* camera = nullptr;
};

TEST_F(CameraTest, RefusesTheTitleStatesAndUnknownOnes) {
    LoadStage();
    Step();
    ASSERT_EQ(camera->GetStats(), CameraState::Stay);
    camera->SetState(CameraState::LookTitle);
    EXPECT_EQ(camera->GetStats(), CameraState::Stay);
    camera->SetState(CameraState::TracePlayer);
    EXPECT_EQ(camera->GetStats(), CameraState::TracePlayer);
    camera->SetState(CameraState::LookTitleMove);
    EXPECT_EQ(camera->GetStats(), CameraState::TracePlayer);
    camera->SetState(static_cast<CameraState>(9));
    EXPECT_EQ(camera->GetStats(), CameraState::TracePlayer);
}

TEST_F(CameraTest, LooksAtTheClearHoleThenTravelsToThePlayerHoldingItsFireUntilArrival) {
    LoadStage();
    Step();
    const engine::Vec3 start = cameraObject->position();
    EXPECT_EQ(start, (engine::Vec3{5, 0, -10})) << "the stage opens on its clear hole";
    Step(15);
    EXPECT_EQ(camera->GetStats(), CameraState::Stay) << "the look starts 0.3 s in";
    EXPECT_TRUE(player->canFire);
    EXPECT_EQ(cameraObject->position(), start);

    const int lookFrame = StepUntil(CameraState::LookClearHole, 10);
    ASSERT_GT(lookFrame, 0);
    EXPECT_FALSE(player->canFire);
    // A tap during the travel fires nothing.
    int travelFrames = 0;
    while (camera->GetStats() == CameraState::LookClearHole && travelFrames < 600) {
        player->Fire();
        Step();
        ++travelFrames;
    }
    EXPECT_EQ(Shots(), 0);
    EXPECT_EQ(camera->GetStats(), CameraState::Stay);
    EXPECT_TRUE(player->canFire);
    EXPECT_LT(engine::Distance(cameraObject->position(), PlayerPoint()), 0.2f);
    // 10 units at 6 units a second, stopping 0.2 short.
    EXPECT_NEAR(travelFrames, (10 - 0.2) / 6 * 60, 2);
    player->Fire();
    EXPECT_EQ(Shots(), 1);
}

class TravelSpeed : public CameraTest, public ::testing::WithParamInterface<float> {};

TEST_P(TravelSpeed, GrowsWithTheHolesDistanceFromThePlayer) {
    const float d = GetParam();
    LoadStage();
    playerObject->SetPosition({5 - d, 0, 0});
    ASSERT_GT(StepUntil(CameraState::LookClearHole, 30), 0);
    const float expected = (5 + 0.1f * d) / 60;
    for (int sample = 0; sample < 2; ++sample) {
        const engine::Vec3 before = cameraObject->position();
        Step();
        EXPECT_NEAR(engine::Distance(cameraObject->position(), before), expected, 1e-4) << "sample " << sample;
        // The speed depends on the hole, not on how far the camera still has to go.
        Step(8);
    }
}

INSTANTIATE_TEST_SUITE_P(Distances, TravelSpeed, ::testing::Values(20.0f, 10.0f, 2.0f));

TEST_F(CameraTest, GlidesAfterTheShiftingPlayerClosingAFixedShareEachFrame) {
    LoadStage();
    ASSERT_GT(StepUntil(CameraState::LookClearHole, 30), 0);
    ASSERT_GT(StepUntil(CameraState::Stay), 0);
    playerObject->SetPosition({0, 1, 0});
    camera->SetState(CameraState::GoToTarget);
    for (int frame = 0; frame < 5; ++frame) {
        const engine::Vec3 before = PlayerPoint() - cameraObject->position();
        Step();
        const engine::Vec3 after = PlayerPoint() - cameraObject->position();
        EXPECT_NEAR(after.x / before.x, 1 - 3.0f / 60, 1e-4);
        EXPECT_NEAR(after.y / before.y, 1 - 3.0f / 60, 1e-4);
    }
    ASSERT_GT(StepUntil(CameraState::Stay), 0);
    const engine::Vec3 left = PlayerPoint() - cameraObject->position();
    EXPECT_LT(std::fabs(left.x), 0.1f);
    EXPECT_LT(std::fabs(left.y), 0.1f);
}

TEST_F(CameraTest, OnlyTheFirstTitleVisitHoldsStillBeforeGliding) {
    engine::ResetRunState();  // a fresh run: the first title visit
    world.LoadSceneNow("Title");
    Bind();
    playerObject->SetPosition({1, -4, 0});
    const engine::Vec3 scenePlace = cameraObject->position();
    Step();
    EXPECT_EQ(camera->GetStats(), CameraState::LookTitle);
    EXPECT_EQ(cameraObject->position(), scenePlace);
    // One second of holding, then the glide.
    Step(55);
    EXPECT_EQ(camera->GetStats(), CameraState::LookTitle);
    EXPECT_EQ(cameraObject->position(), scenePlace);
    Step(10);
    EXPECT_EQ(camera->GetStats(), CameraState::LookTitleMove);
    EXPECT_NE(cameraObject->position(), scenePlace);

    world.LoadSceneNow("Title");
    Bind();
    // Off the camera's line, and held there so nothing in the world nudges it.
    playerObject->SetPosition({1, -4, 0});
    playerObject->GetComponent<engine::Rigidbody2D>()->SetSimulated(false);
    Step();
    EXPECT_EQ(camera->GetStats(), CameraState::TracePlayer) << "a later visit follows the player at once";
    EXPECT_EQ(cameraObject->position(), PlayerPoint());
    Step();
    EXPECT_EQ(camera->GetStats(), CameraState::Stay);
}

// A shot fired before the camera's opening look, whose shift starts while the camera travels back from the
// clear hole: the glide after the player takes over the look, and firing comes back once the camera has
// settled on the player, so the stage can still be played (stage 12: the first rock is a fall away).
class EarlyShotTest : public PlayStageTest {};

TEST_F(EarlyShotTest, AShiftThatInterruptsTheOpeningLookGivesFiringBackWhenTheCameraSettles) {
    LoadStage(12);
    auto* mover = world.mainCamera()->gameObject().GetComponent<MoveCamera>();
    Step();
    Tap({-5.5f, 3.5f});
    ASSERT_TRUE(StepUntil([&] { return player()->isShifting; }, 200));
    EXPECT_FALSE(player()->canFire) << "the shift began during the look, with firing held";
    EXPECT_EQ(mover->GetStats(), CameraState::LookClearHole);
    ASSERT_TRUE(StepUntil([&] { return mover->GetStats() == CameraState::GoToTarget; }, 200))
        << "the glide takes over the look";
    ASSERT_TRUE(StepUntil([&] { return !player()->isShifting && mover->GetStats() == CameraState::Stay; }, 400));
    EXPECT_TRUE(player()->canFire) << "the camera settled on the player";

    // The rest of the stage: the rock on the clear hole is now one shot away.
    Tap({5, 3.5f});
    ASSERT_TRUE(StepUntil([&] { return world.scenesLoaded().size() > 1; }, 300)) << "the stage was never cleared";
    const std::vector<std::string> sounds = Sounds();
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "bullet"), 2);
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "shift"), 2);
}

}  // namespace
}  // namespace swapshot::test

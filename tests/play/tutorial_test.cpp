// The first-play hint in the play scene: who gets it, when its highlight appears, and which shifts move it on.
#include "play/tutorial.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "camera/move_camera.h"
#include "engine/analytics.h"
#include "engine/animator.h"
#include "engine/prefs.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "objects/player.h"
#include "sound/bgm_player.h"
#include "sound/se_player.h"
#include "stagecode/data_manager.h"
#include "support/stage_world.h"

namespace swapshot::test {
namespace {

class TutorialTest : public PlayStageTest {
protected:
    void Play(int stageID, int progress) {
        ASSERT_NO_FATAL_FAILURE(PlayStageTest::Play(stageID, progress));
        player = world.FindWithTag("Player")->GetComponent<Player>();
        camera = world.FindWithTag("MainCamera")->GetComponent<MoveCamera>();
        tutorial = world.Find("StageBuilder")->GetComponent<Tutorial>();
    }
    // Runs frames until the camera has come from the clear hole to the player.
    void WaitForTheLook() {
        for (int i = 0; i < 600 && camera->GetStats() != CameraState::LookClearHole; ++i) Step();
        for (int i = 0; i < 600 && camera->GetStats() == CameraState::LookClearHole; ++i) Step();
        ASSERT_EQ(camera->GetStats(), CameraState::Stay);
    }
    // Shifts with `target` as a shot would, and runs frames until the swap is over.
    void ShiftWith(engine::GameObject* target) {
        player->Shift(target);
        ASSERT_TRUE(player->isShifting);
        for (int i = 0; i < 600 && player->isShifting; ++i) Step();
        ASSERT_FALSE(player->isShifting);
        Step();
    }
    engine::GameObject* Highlight() const { return world.Find("TutorialHighlight"); }
    int MoveCount() const { return Highlight()->GetComponent<engine::Animator>()->GetInteger("MoveCount"); }

    Player* player = nullptr;
    MoveCamera* camera = nullptr;
    Tutorial* tutorial = nullptr;
};

TEST_F(TutorialTest, BeforeAnyClearTheFirstStageGetsATutorialOverTheItemsInOrder) {
    Play(11, 11);
    ASSERT_NE(tutorial, nullptr);
    const auto& items = world.Find("Items")->children();
    ASSERT_GE(items.size(), 1u);
    ASSERT_EQ(tutorial->TouchList.size(), items.size());
    for (size_t i = 0; i < items.size(); ++i) EXPECT_EQ(tutorial->TouchList[i].get(), items[i].get()) << i;
    EXPECT_EQ(tutorial->playerComp.get(), player);
    EXPECT_EQ(tutorial->cameraComp.get(), camera);
    EXPECT_EQ(tutorial->highlightTemplate.name, "TutorialHighlight");
}

// The highlight's moves are drawn for the first stage: after a clear, or on another stage played first, none.
TEST_F(TutorialTest, AfterAClearOrOnAnotherStageThereIsNoTutorialAndNoHighlight) {
    const std::pair<int, int> cases[] = {{11, 12}, {13, 11}, {21, 11}};
    for (const auto& [stage, progress] : cases) {
        SCOPED_TRACE("stage " + std::to_string(stage) + ", progress " + std::to_string(progress));
        Play(stage, progress);
        EXPECT_EQ(tutorial, nullptr);
        WaitForTheLook();
        Step(30);
        EXPECT_EQ(Highlight(), nullptr);
    }
}

TEST_F(TutorialTest, TheHighlightAppearsAtThePlayerOnceTheCameraHasLookedAtTheHole) {
    Play(11, 11);
    // Nothing shows while the camera waits on the hole and travels back.
    auto stepWhile = [&](auto keepGoing) {
        for (int i = 0; i < 600 && keepGoing(); ++i) {
            EXPECT_EQ(Highlight(), nullptr) << "camera state " << static_cast<int>(camera->GetStats());
            Step();
        }
    };
    stepWhile([&] { return camera->GetStats() != CameraState::LookClearHole; });
    stepWhile([&] { return camera->GetStats() == CameraState::LookClearHole; });
    // The camera's arrival and the tutorial's step may fall in one frame or in two.
    if (Highlight() == nullptr) Step();
    ASSERT_NE(Highlight(), nullptr);
    EXPECT_EQ(Highlight()->position(), player->gameObject().position());
    EXPECT_EQ(MoveCount(), 0);
    EXPECT_EQ(tutorial->currentNum, 0);
}

TEST_F(TutorialTest, OnlyAShiftWithTheCurrentTargetMovesTheHighlightOn) {
    Play(11, 11);
    // Two more targets after the stage's own.
    for (float x : {0.0f, 2.0f})
        tutorial->TouchList.emplace_back(
            engine::Instantiate(*engine::Resources::Template("Rock"), {x, 3, 0}, 0, nullptr));
    WaitForTheLook();
    Step();
    ASSERT_NE(Highlight(), nullptr);
    const std::vector<engine::GameObject*> targets = {tutorial->TouchList[0].get(), tutorial->TouchList[1].get()};

    ShiftWith(targets[1]);
    EXPECT_EQ(tutorial->currentNum, 0) << "the second target before the first";
    EXPECT_EQ(MoveCount(), 0);
    ShiftWith(targets[0]);
    EXPECT_EQ(tutorial->currentNum, 1);
    EXPECT_EQ(MoveCount(), 1);
    ShiftWith(targets[0]);
    EXPECT_EQ(tutorial->currentNum, 1) << "the first target is done with";
    EXPECT_EQ(MoveCount(), 1);
    ShiftWith(targets[1]);
    EXPECT_EQ(tutorial->currentNum, 2);
    EXPECT_EQ(MoveCount(), 2);
}

}  // namespace
}  // namespace swapshot::test

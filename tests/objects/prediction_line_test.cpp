// The aim line while the pointer is held: two points from the player, stopped by the first solid thing in
// the way or after 12 units; the player's own shots and sensors do not stop it; gone in the release frame.
#include "objects/prediction_line.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/line_renderer.h"
#include "engine/physics.h"
#include "engine/run_state.h"
#include "support/stage_world.h"

namespace swapshot::test {
namespace {

class PredictionLineTest : public PlayStageTest {
protected:
    void SetUp() override {
        PlayStageTest::SetUp();
        // The player in the open; a wall whose near face is 5 units to the right; the clear hole's sensor
        // straight above, inside the line's reach.
        LoadPlacements({{"Player", 0, 0}, {"Wall", 5.5f, 0}, {"ClearHole", 0, 4}});
        WaitUntilReady();
        line = Named("PredictionLine")->GetComponent<engine::LineRenderer>();
        ASSERT_NE(line, nullptr);
    }

    /// A frame with the pointer held over a world point.
    void Hold(engine::Vec2 at) {
        const engine::Vec2 screen = ScreenOf(at);
        Step([&](engine::Input& in) { in.Press(screen); });
    }

    engine::Vec3 End() { return line->GetPosition(1); }

    engine::LineRenderer* line = nullptr;
};

TEST_F(PredictionLineTest, HiddenUntilThePointerIsHeld) {
    Steps(2);
    EXPECT_FALSE(line->enabled());
}

TEST_F(PredictionLineTest, RunsTwelveUnitsWhenNothingSolidIsInTheWay) {
    // Straight up through the clear hole's sensor.
    Hold({0, 3});
    ASSERT_TRUE(line->enabled());
    ASSERT_EQ(line->positionCount(), 2);
    EXPECT_NEAR(line->GetPosition(0).x, 0, 1e-4);
    EXPECT_NEAR(line->GetPosition(0).y, 0, 1e-4);
    EXPECT_NEAR(End().x, 0, 1e-3);
    EXPECT_NEAR(End().y, 12, 1e-3);

    // Diagonally down-left, nothing at all.
    Hold({-3, -3});
    EXPECT_NEAR((End() - line->GetPosition(0)).Length(), 12, 1e-3);
}

TEST_F(PredictionLineTest, EndsOnTheFaceOfAWall) {
    Hold({3, 0});
    ASSERT_EQ(line->positionCount(), 2);
    EXPECT_NEAR(End().x, 5, 1e-2);
    EXPECT_NEAR(End().y, 0, 1e-3);
    EXPECT_EQ(End().z, 0.0f);
}

TEST_F(PredictionLineTest, TheShotInFlightDoesNotStopTheLineAndReleaseHidesIt) {
    // Fire toward the wall and aim again along the same path while the bullet is on its way.
    Tap({3, 0});
    ASSERT_EQ(Bullets().size(), 1u);
    Hold({3, 0});
    ASSERT_EQ(Bullets().size(), 1u);
    ASSERT_LT(Bullets().front()->position().x, 4.0f) << "the bullet must still be between the player and the wall";
    EXPECT_NEAR(End().x, 5, 1e-2) << "the line stopped on the player's own shot";

    // The release that fires takes the line away in the same frame.
    ASSERT_TRUE(StepUntil([&] { return Bullets().empty(); }, 60));
    const engine::Vec2 screen = ScreenOf({0, 3});
    Step([&](engine::Input& in) { in.Release(screen); });
    ASSERT_EQ(Bullets().size(), 1u) << "the release fired";
    EXPECT_FALSE(line->enabled());
}

// The title's first screen, where a rock lies against the player: for aims all round, the line ends on the
// rock exactly when the released shot swaps with it (the shot is a circle, wider than the line's ray).
class TitleAimTest : public PlayStageTest {
protected:
    void TearDown() override {
        engine::ResetRunState();
        PlayStageTest::TearDown();
    }
};

TEST_F(TitleAimTest, TheLineEndsOnTheRockExactlyWhenTheShotSwapsWithIt) {
    int onRock = 0;
    for (int step = 0; step < 24; ++step) {
        // Each aim on a fresh title, with the world running (the last aim's swap may have stopped it).
        world.LoadSceneNow("Title");
        world.time.timeScale = 1;
        Steps(5);
        engine::GameObject* rock = Named("HomeRock");
        auto* line = Named("PredictionLine")->GetComponent<engine::LineRenderer>();
        ASSERT_TRUE(rock && line);
        const engine::Vec3 from = playerObject()->position();
        const float angle = static_cast<float>(step) * 15.0f * 3.14159265f / 180.0f;
        const engine::Vec2 aim{from.x + 3 * std::cos(angle), from.y + 3 * std::sin(angle)};
        const engine::Vec2 screen = ScreenOf(aim);
        Step([&](engine::Input& in) { in.Press(screen); });
        ASSERT_TRUE(line->enabled());
        // The line's end lies on the rock when the rock's collider holds a point within 0.03 of it.
        const engine::Vec3 end = line->GetPosition(1);
        bool endsOnRock = false;
        for (int k = 0; k <= 8; ++k) {
            const float a = static_cast<float>(k) * 3.14159265f / 4;
            const engine::Vec2 near =
                end.xy() + (k == 8 ? engine::Vec2{} : engine::Vec2{std::cos(a), std::sin(a)} * 0.03f);
            for (engine::Collider2D* c : world.physics().OverlapPoint(near)) endsOnRock |= &c->gameObject() == rock;
        }
        Step([&](engine::Input& in) { in.Release(screen); });
        StepUntil([&] { return player()->isShifting || Bullets().empty(); }, 120);
        const bool swapsWithRock = player()->isShifting && player()->GetTarget() == rock;
        EXPECT_EQ(endsOnRock, swapsWithRock) << "aim at " << step * 15 << " degrees";
        onRock += swapsWithRock;
    }
    EXPECT_GE(onRock, 3) << "the rock lies beside the player";
}

}  // namespace
}  // namespace swapshot::test

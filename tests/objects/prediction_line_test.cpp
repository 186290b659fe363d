// The aim line while the pointer is held: two points from the player, stopped by the first solid thing in
// the way or after 12 units; the player's own shots and sensors do not stop it; gone in the release frame.
#include "objects/prediction_line.h"

#include <gtest/gtest.h>

#include "engine/line_renderer.h"
#include "play_stage.h"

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

}  // namespace
}  // namespace swapshot::test

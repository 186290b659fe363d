// The piston mover: the three laws' legs and turns, the point list changed at run time, and no advance while
// the world stands still.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "devices/transform_move.h"
#include "support/stage_world.h"

namespace swapshot::test {
namespace {

using Move = TransformMove::MoveType;

class PistonTest : public StageWorldTest {
protected:
    TransformMove* MakeMover(Move type, float speed, std::vector<engine::Vec3> points, engine::Vec3 start = {}) {
        engine::GameObject* o = world.CreateObject("Piston");
        o->SetPosition(start);
        auto* mover = o->AddComponent<TransformMove>();
        mover->movetype = type;
        mover->Speed = speed;
        mover->PistonPoints = std::move(points);
        return mover;
    }
    static float X(TransformMove* m) { return m->gameObject().position().x; }
};

TEST_F(PistonTest, LocalPistonShuttlesAtItsSpeedAndTurnsInsideTheArrivalRadius) {
    TransformMove* mover = MakeMover(Move::LocalPiston, 2, {{0, 0, 0}, {4, 0, 0}});
    Step(2);  // the start hook, then the first step (which turns at once: it stands on point 0)
    EXPECT_EQ(mover->TargetPointIndex, 1);
    // 2 units per second: about 1.9 s to come within 0.2 of (4, 0).
    float farthest = 0;
    int turnFrame = -1;
    for (int frame = 0; frame < 240; ++frame) {
        Step();
        farthest = std::max(farthest, X(mover));
        if (turnFrame < 0 && mover->TargetPointIndex == 0) turnFrame = frame;
    }
    // 1/30 unit a frame: it turns on the first frame that starts within 0.2 of (4, 0), at x = 115/30.
    EXPECT_NEAR(farthest, 115.0f / 30, 0.01f);
    EXPECT_NEAR(turnFrame, 113, 1);
    EXPECT_LT(X(mover), 1.0f) << "four seconds in, it is back near its start";
}

TEST_F(PistonTest, WorldLegsTakeOneOverSpeedSecondsWhateverTheirLength) {
    for (float length : {10.0f, 1.0f}) {
        SCOPED_TRACE(length);
        TransformMove* mover = MakeMover(Move::WorldPiston, 0.5f, {{0, 0, 0}, {length, 0, 0}}, {length, 0, 0});
        Step();  // start hook: the first leg runs from the last point to the first
        EXPECT_EQ(mover->TargetPointIndex_old, 1);
        int turns = 0, firstTurn = -1, secondTurn = -1;
        for (int frame = 1; frame <= 300; ++frame) {
            const int before = mover->TargetPointIndex;
            Step();
            if (mover->TargetPointIndex != before) {
                ++turns;
                (firstTurn < 0 ? firstTurn : secondTurn) = frame;
                if (secondTurn > 0) break;
            }
        }
        ASSERT_EQ(turns, 2);
        // A leg is 120 frames of 1/60 s; a turn is seen on the frame after the target is passed, and the
        // overshoot carried past the turn costs up to two frames more.
        EXPECT_NEAR(secondTurn - firstTurn, 121, 1);
        world.Destroy(&mover->gameObject());
        Step();
    }
}

TEST_F(PistonTest, FromHereShuttlesBetweenItsStartAndThePoint) {
    TransformMove* mover = MakeMover(Move::WorldPistonFromHere, 1, {{3, 0, 0}}, {-1, 0, 0});
    Step();
    ASSERT_EQ(mover->PistonPoints.size(), 2u);
    EXPECT_EQ(mover->PistonPoints[1], (engine::Vec3{-1, 0, 0}));
    float lo = 0, hi = 0;
    for (int frame = 0; frame < 240; ++frame) {
        Step();
        lo = std::min(lo, X(mover));
        hi = std::max(hi, X(mover));
    }
    EXPECT_NEAR(hi, 3.0f, 0.1f);
    EXPECT_NEAR(lo, -1.0f, 0.1f);
}

TEST_F(PistonTest, ASinglePointHoldsTheWorldModesStillAndKeepsLocalAroundIt) {
    TransformMove* world1 = MakeMover(Move::WorldPiston, 1, {{2, 2, 0}}, {0, 0, 0});
    TransformMove* local1 = MakeMover(Move::LocalPiston, 1, {{2, 2, 0}});
    Step(300);
    EXPECT_EQ(world1->gameObject().position(), (engine::Vec3{0, 0, 0}));
    EXPECT_LT(engine::Distance(local1->gameObject().localPosition(), {2, 2, 0}), 0.2f);
}

TEST_F(PistonTest, SetPistonPointJumpsBackToThePointLastLeft) {
    TransformMove* mover = MakeMover(Move::WorldPiston, 1, {{0, 0, 0}, {4, 0, 0}}, {4, 0, 0});
    Step(90);  // on the way to point 0, having left point 1
    ASSERT_GT(X(mover), 0.5f);
    ASSERT_LT(X(mover), 3.5f);
    const engine::Vec3 left = mover->GetPistonPoint(mover->TargetPointIndex_old);
    mover->SetPistonPoint({0, 5, 0}, 0);
    EXPECT_EQ(mover->gameObject().position(), left);
    EXPECT_EQ(mover->GetPistonPoint(0), (engine::Vec3{0, 5, 0}));
}

TEST_F(PistonTest, StandsStillWhileTimeIsStopped) {
    TransformMove* local = MakeMover(Move::LocalPiston, 2, {{0, 0, 0}, {4, 0, 0}});
    TransformMove* far = MakeMover(Move::WorldPiston, 1, {{0, 0, 0}, {4, 0, 0}}, {4, 0, 0});
    Step(30);
    const engine::Vec3 a = local->gameObject().position(), b = far->gameObject().position();
    world.time.timeScale = 0;
    Step(60);
    EXPECT_EQ(local->gameObject().position(), a);
    EXPECT_EQ(far->gameObject().position(), b);
    world.time.timeScale = 1;
}

}  // namespace
}  // namespace swapshot::test

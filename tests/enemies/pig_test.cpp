// The pig ring on the real templates: the laser segments that join a group of pigs, follow them, close over
// a pig that goes, kill the player and stop a shift bullet.
#include "enemies/pig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "enemies/enemies_fixture.h"
#include "engine/line_renderer.h"

namespace swapshot::test {
namespace {

class PigRingTest : public EnemiesTest {
protected:
    // Every pig sits in a closet of walls just wider than itself, so the ring holds still enough to aim across.
    void LoadRing(std::vector<engine::Vec2> pigs, std::vector<Placement> more = {}) {
        std::vector<Placement> lines = std::move(more);
        for (engine::Vec2 p : pigs) {
            lines.push_back({"Pig", p.x, p.y, 1, {0}});
            lines.push_back({"Wall", p.x, p.y + 1});
            lines.push_back({"Wall", p.x, p.y - 1});
        }
        Load(lines);
        Steps(2);
    }
    std::vector<engine::LineRenderer*> ShownSegments() {
        std::vector<engine::LineRenderer*> out;
        for (auto* line : All<engine::LineRenderer>())
            if (line->gameObject().name == "PigLazer" && line->gameObject().activeInHierarchy()) out.push_back(line);
        return out;
    }
    // Segment i must run from pig i to pig i + 1 of the pigs still there, the last back to the first.
    void ExpectRingThrough(std::vector<Pig*> pigs) {
        auto segments = ShownSegments();
        ASSERT_EQ(segments.size(), pigs.size());
        for (size_t i = 0; i < pigs.size(); ++i) {
            ExpectNear(segments[i]->GetPosition(0).xy(), At(pigs[i]));
            ExpectNear(segments[i]->GetPosition(1).xy(), At(pigs[(i + 1) % pigs.size()]));
            auto* edge = segments[i]->gameObject().GetComponent<engine::EdgeCollider2D>();
            ASSERT_EQ(edge->points.size(), 2u);
            ExpectNear(edge->points[0], At(pigs[i]));
            ExpectNear(edge->points[1], At(pigs[(i + 1) % pigs.size()]));
        }
    }
};

TEST_F(PigRingTest, ThreePigsMakeATriangleThatFollowsThem) {
    // Free pigs, all running: the ring must keep up frame after frame.
    Load({{"Player", -20, -20}, {"Pig", 0, 0, 1, {2}}, {"Pig", 3, 0, 1, {0}}, {"Pig", 1.5f, 2, 1, {6}}});
    Step();
    auto pigs = All<Pig>();
    ASSERT_EQ(pigs.size(), 3u);
    EXPECT_EQ(std::count_if(pigs.begin(), pigs.end(), [](Pig* p) { return p->host; }), 1);
    // The host moves the ring in its per-frame step: after the steps and before the physics, the ring stands
    // exactly on the pigs.
    int checked = 0;
    AddProbe([&] {
        ExpectRingThrough(pigs);
        ++checked;
    });
    const engine::Vec2 start = At(pigs[2]);
    Steps(30);
    EXPECT_EQ(checked, 30);
    EXPECT_GT(At(pigs[2]).x - start.x, 0.9f) << "the pigs ran";
}

TEST_F(PigRingTest, APigThatGoesLeavesTheRingClosedOverTheRestAndOnePigShowsNoLaser) {
    LoadRing({{-3, 0}, {3, 0}, {0, 3}}, {{"Player", -20, -20}});
    auto pigs = All<Pig>();
    ASSERT_EQ(pigs.size(), 3u);
    ASSERT_TRUE(pigs[0]->host);
    // The host goes first: the next pig takes the ring over.
    pigs[0]->TakeDamage(10000);
    Steps(2);
    LateProbe* probe = AddProbe([&] { ExpectRingThrough({pigs[1], pigs[2]}); });
    Steps(2);
    probe->onLate = nullptr;
    pigs[2]->TakeDamage(10000);
    Steps(2);
    EXPECT_TRUE(ShownSegments().empty());
    EXPECT_FALSE(PlayerDead());
}

TEST_F(PigRingTest, AGroupOfOnePigShowsNoLaser) {
    LoadRing({{0, 0}}, {{"Player", -20, -20}});
    EXPECT_TRUE(ShownSegments().empty());
}

TEST_F(PigRingTest, LaserKillsThePlayerAndDestroysAShiftBulletWithNoShift) {
    // A rock beyond the ring: the shot toward it must die on the laser.
    LoadRing({{-3, 0}, {3, 0}}, {{"Player", 0, -4}, {"Rock", 0, 4}});
    WaitUntilReady();
    const engine::Vec2 rockAt = world.Find("Rock")->position().xy();
    Tap(rockAt);
    ASSERT_TRUE(StepUntil([&] { return !Bullets().empty(); }, 10));
    ASSERT_TRUE(StepUntil([&] { return Bullets().empty(); }, 60));
    Steps(30);
    EXPECT_FALSE(player()->isShifting);
    EXPECT_NEAR(playerObject()->position().y, -4, 0.01);
    ExpectNear(world.Find("Rock")->position().xy(), rockAt, 0.2f);
    EXPECT_FALSE(PlayerDead());
    // The player carried onto the laser dies.
    playerObject()->SetPosition({0, 0, 0});
    Steps(3);
    EXPECT_TRUE(PlayerDead());
}

}  // namespace
}  // namespace swapshot::test

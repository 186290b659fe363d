// The stage devices on the play scene: walls that spark, ring, carry and stop shots, the black hole, switch
// groups and dimension cracks, each met by real bodies in the game's own physics.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "devices/black_hole.h"
#include "devices/dimention_crack.h"
#include "devices/switch_wall.h"
#include "devices/switch_wall_button.h"
#include "devices/transform_move.h"
#include "devices/wall_outline.h"
#include "engine/log.h"
#include "engine/particles.h"
#include "engine/physics.h"
#include "engine/resources.h"
#include "objects/prediction_line.h"
#include "objects/shot_turn.h"
#include "support/stage_world.h"

namespace swapshot::test {
namespace {

// Puts devices on a stage by a placement list, sends bodies or the player's own shots at them, and
// judges the outcome by positions, velocities, named effects and the sounds requested. The fixture
// builds the bodies and does the counting; the switch and crack fixtures derive from it and add a
// loaded group of devices to work on. A test loads its placements before anything else, since the
// player, camera and devices come from them. Sounds accumulate during a test, so later checks
// compare totals or a count taken beforehand.
class DevicesTest : public PlayStageTest {
protected:
    /// A free body of some kind and tag, moving at `velocity` from `at`.
    engine::GameObject* Body(const std::string& tag, SOType kind, engine::Vec2 at, engine::Vec2 velocity,
                             bool box = false) {
        engine::GameObject* o = world.CreateObject("Body");
        // Built inactive, so the body starts with these settings.
        o->SetActive(false);
        o->tag = tag;
        o->SetPosition({at.x, at.y, 0});
        // Tag and kind are set separately because the tests vary both: a rock is "ShiftableItem"
        // with SOType::Rock, an enemy shot "UnshiftableItem" with SOType::Bullet.
        o->AddComponent<Item>()->sotype = kind;
        auto* body = o->AddComponent<engine::Rigidbody2D>();
        // Without gravity or rotation the body keeps a straight course until it hits something, so
        // the frame counts in the tests follow from distance over speed.
        body->gravityScale = 0;
        body->freezeRotation = true;
        if (box) {
            o->AddComponent<engine::BoxCollider2D>()->size = {0.8f, 0.8f};
        } else {
            auto* circle = o->AddComponent<engine::CircleCollider2D>();
            circle->radius = 0.3f;
            // Full bounciness and no friction return the body from a fixed wall at the speed it
            // came with, which the teleport tests rely on for their expected velocities.
            circle->bounciness = 1;
            circle->friction = 0;
        }
        o->SetActive(true);
        body->SetVelocity(velocity);
        return o;
    }
    static engine::Vec2 Velocity(engine::GameObject* o) { return o->GetComponent<engine::Rigidbody2D>()->velocity(); }
    static long CountSounds(const std::string& name) {
        const auto s = Sounds();
        return std::count(s.begin(), s.end(), name);
    }
    int CountNamed(const std::string& name) {
        int n = 0;
        world.Walk([&](const engine::GameObject& o) {
            // An object marked for destruction can still turn up in the walk, so it is left out of
            // the count.
            n += o.name == name && !o.IsDestroying();
            return true;
        });
        return n;
    }
    /// Steps until `o` is gone or `cap` frames pass; true when it is gone.
    bool StepUntilGone(engine::Ref<engine::GameObject> o, int cap) {
        // The reference tests false once its object is gone; one already marked for destruction
        // counts as gone too.
        return StepUntil([&] { return !o || o->IsDestroying(); }, cap);
    }
};

TEST_F(DevicesTest, AWallSparksAtEachContactPoint) {
    LoadPlacements({{"Player", -6, 0}, {"ClearHole", -6, 5}, {"Wall", 2, 0}});
    WaitUntilReady();
    // A box striking the wall face on touches it at two points.
    Body("Untagged", SOType::Unknown, {0, 0}, {6, 0}, true);
    ASSERT_TRUE(StepUntil([&] { return CountNamed("WallSpark") > 0; }, 60));
    // Counted on the very frame the first spark appears, so both sparks must come from the same
    // contact. The body's fixed rotation keeps its side flat against the wall.
    EXPECT_EQ(CountNamed("WallSpark"), 2);
}

TEST_F(DevicesTest, ReflectionWallsRingForShiftBulletsOnlyAndLetThemFlyOn) {
    LoadPlacements({{"Player", 0, 0}, {"ClearHole", -6, 5}, {"ReflectionWall", 3, 0}, {"ReflectionWall", -3, 0}});
    WaitUntilReady();
    Tap({3, 0});
    // Back and forth between the two walls: one ring per contact.
    ASSERT_TRUE(StepUntil([&] { return CountSounds("reflection") >= 3; }, 120));
    ASSERT_EQ(Bullets().size(), 1u) << "a shift bullet survives a reflection wall";
    const long rings = CountSounds("reflection");
    // Equal totals tie the two sounds together: every contact so far has played one of each.
    EXPECT_EQ(CountSounds("disapear"), rings) << "the bullet's own contact rule plays once per contact too";

    // An enemy bullet bounces in silence.
    world.Destroy(Bullets()[0]);
    // Taken after the shift bullet is destroyed, so that its ringing cannot be mistaken for a
    // sound of the enemy shot.
    const size_t before = Sounds().size();
    engine::GameObject* shot = Body("UnshiftableItem", SOType::Bullet, {1, 0}, {8, 0});
    // 15 frames at 8 units a second make 2 units, enough to carry the shot from x = 1 to the
    // wall's centre at x = 3 if nothing stopped it.
    Steps(15);
    EXPECT_LT(Velocity(shot).x, 0) << "it came back off the wall";
    EXPECT_EQ(Sounds().size(), before);
}

// Outlines of tile sets: corners only where the outline turns, wound with the tiles on the left (holes the other
// way round), and tiles touching at a corner alone in loops of their own.
TEST(CellOutlinesTest, LoopsAroundTileSets) {
    struct Case {
        const char* what;
        std::vector<engine::Vec2> cells;
        std::vector<size_t> corners;  // of each loop, fewest first
        float area;                   // the loops' signed areas summed: the tiles' own area
    };
    const Case cases[] = {
        {"one tile", {{0, 0}}, {4}, 1},
        {"a straight run", {{0, 0}, {1, 0}, {2, 0}, {3, 0}}, {4}, 4},
        {"an L", {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {0, 2}}, {6}, 5},
        {"a frame round a hole", {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}}, {4, 4}, 8},
        {"two tiles corner to corner", {{0, 0}, {1, 1}}, {4, 4}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto loops = CellOutlines(c.cells);
        std::vector<size_t> corners;
        float area = 0;
        for (const auto& loop : loops) {
            corners.push_back(loop.size());
            for (size_t i = 0; i < loop.size(); ++i) {
                const engine::Vec2 a = loop[i], b = loop[(i + 1) % loop.size()];
                area += (a.x * b.y - b.x * a.y) * 0.5f;
            }
        }
        std::sort(corners.begin(), corners.end());
        EXPECT_EQ(corners, c.corners);
        EXPECT_FLOAT_EQ(area, c.area);
    }
}

// A straight run of tiles is one flat surface: a shot striking it near a seam leaves at the mirror angle, with
// one ring, and the aim line's cast meets the same flat face.
TEST_F(DevicesTest, AShotStrikingARunOfTilesNearASeamBouncesAsOffOneFlatSurface) {
    for (const char* tile : {"ReflectionWall", "Wall"}) {
        SCOPED_TRACE(tile);
        std::vector<Placement> stage{{"Player", -5, 2}, {"ClearHole", 8, 2}};
        for (int x = -9; x <= 9; ++x) stage.push_back({tile, static_cast<float>(x), -4});
        LoadPlacements(stage);
        WaitUntilReady();
        // From where a player stands, aimed at points beside the seams between tiles (x.5).
        const engine::Vec2 from{-5, 2};
        for (const float aimX : {0.45f, 0.40f, 0.50f, 0.55f, 1.45f, -0.55f}) {
            SCOPED_TRACE(aimX);
            const engine::Vec2 heading = (engine::Vec2{aimX, -3.36f} - from).Normalized();
            const engine::RaycastHit cast =
                world.physics().CircleCast(from, 0.14f, heading, 20, static_cast<unsigned>(PredictionLine::kLayerMask));
            ASSERT_TRUE(cast);
            EXPECT_NEAR(cast.normal.x, 0, 1e-3);
            EXPECT_NEAR(cast.normal.y, 1, 1e-3);
            if (std::string(tile) != "ReflectionWall") continue;  // a wall ends the shot; only the cast counts
            const long rings = CountSounds("reflection");
            engine::GameObject* shot =
                engine::Instantiate(*engine::Resources::Template("ShiftBullet"), {from.x, from.y, 0}, 0, nullptr);
            Step();
            shot->GetComponent<ShiftBullet>()->Fire(heading);
            engine::Vec2 after{};
            for (int i = 0; i < 60 && after.y <= 0; ++i) {
                Step();
                if (!shot->IsDestroying()) after = Velocity(shot);
            }
            ASSERT_GT(after.y, 0) << "never came off the surface";
            const float in = std::atan2(heading.x, -heading.y), out = std::atan2(after.x, after.y);
            EXPECT_NEAR(out * 57.29578f, in * 57.29578f, 1.0) << "not the mirror angle";
            EXPECT_EQ(CountSounds("reflection") - rings, 1);
            if (!shot->IsDestroying()) world.Destroy(shot);
            Steps(2);
        }
    }
}

TEST_F(DevicesTest, TeleportPairTurnsTheVelocityByTheAngleBetweenItsWalls) {
    // Wall A at (0, -4) facing up, wall B four units right of it at 90°, facing left.
    LoadPlacements({{"Player", -8, 4}, {"ClearHole", -8, 0}, {"TeleportWallPair", 0, -4, 0, {4, 0, 0, 90}}});
    WaitUntilReady();
    engine::GameObject* b = Named("B");
    ASSERT_NE(b, nullptr);
    // Up into A's underside: the contact leaves it moving at (0, -3).
    engine::GameObject* rock = Body("ShiftableItem", SOType::Rock, {0, -6}, {0, 3});
    engine::Vec3 at;
    engine::Vec2 v;
    AddProbe([&] {
        // The rock travels along x = 0, so an x above 1 can only come from being carried. Only the
        // first such moment is kept, with the zero vector meaning "not yet"; a frame later the
        // rock would have moved 0.05, far outside the tolerance below.
        if (at == engine::Vec3{} && rock->position().x > 1) at = rock->position(), v = Velocity(rock);
    });
    ASSERT_TRUE(StepUntil([&] { return at != engine::Vec3{}; }, 120)) << "the rock was never carried";
    // B's facing, up turned by 90°, is left, so the rock appears one unit to the left of B's
    // centre: x = 4 - 1 = 3.
    EXPECT_NEAR(at.x, b->position().x - 1, 1e-3);
    EXPECT_NEAR(at.y, b->position().y, 1e-3);
    // Turning (0, -3) by the 90° between the walls gives (3, 0).
    EXPECT_NEAR(v.x, 3, 1e-2);
    EXPECT_NEAR(v.y, 0, 1e-2);
}

TEST_F(DevicesTest, TeleportPairAtOneAngleKeepsTheVelocityAndCarriesNoCharacters) {
    LoadPlacements({{"Player", -8, 4}, {"ClearHole", -8, 0}, {"TeleportWallPair", 0, 0, 0, {6, 0, 0, 0}}});
    WaitUntilReady();
    engine::GameObject* shot = Body("UnshiftableItem", SOType::Bullet, {0, 2}, {0, -4});
    engine::GameObject* enemy = Body("ShiftableEnemy", SOType::Cat, {-0.5f, -2}, {0, 4});
    // In 40 frames the enemy could climb 2.67 units, from y = -2 to 0.67, so staying below -0.5
    // shows that the wall held it back.
    Steps(40);
    // Bounced up off A, placed one unit above B, still climbing.
    EXPECT_NEAR(shot->position().x, 6, 1e-3);
    EXPECT_GT(shot->position().y, 1);
    EXPECT_GT(Velocity(shot).y, 3.5f);
    EXPECT_NEAR(enemy->position().x, -0.5f, 1e-3) << "an enemy is never carried";
    EXPECT_LT(enemy->position().y, -0.5f);
}

TEST_F(DevicesTest, BarriersStopTheirOwnKindOnly) {
    LoadPlacements({{"Player", -6, 0}, {"ClearHole", -6, 5}, {"BarrierShiftBullet", 0, 0}, {"BarrierRock", 0, -3}});
    WaitUntilReady();
    // A shift bullet meets its own barrier: gone, with its death effect and "disapear".
    Tap({4, 0});
    // The shot leaves x = -6 for a point beyond the barrier at x = 0, so it has to cross the
    // barrier on its way.
    ASSERT_TRUE(StepUntil([&] { return Bullets().empty(); }, 60));
    EXPECT_GT(CountNamed("BulletPop"), 0);
    EXPECT_EQ(CountSounds("disapear"), 1);

    // A rock passes the shot barrier; the rock barrier stops it but lets a shot through.
    engine::Ref<engine::GameObject> rock = Body("ShiftableItem", SOType::Rock, {-2, 0}, {5, 0});
    engine::Ref<engine::GameObject> shot = Body("UnshiftableItem", SOType::Bullet, {-2, -3}, {5, 0});
    // One second at 5 units a second takes both bodies from x = -2 to about 3, clear of the
    // barriers at x = 0.
    Steps(60);
    ASSERT_TRUE(rock);
    EXPECT_GT(rock->position().x, 2);
    ASSERT_TRUE(shot);
    EXPECT_GT(shot->position().x, 2);
    engine::Ref<engine::GameObject> stopped = Body("ShiftableItem", SOType::Rock, {-2, -3}, {5, 0});
    EXPECT_TRUE(StepUntilGone(stopped, 30)) << "the rock barrier must destroy a rock";
    // One for the shift bullet and one for this rock: the two bodies that passed added none.
    EXPECT_EQ(CountSounds("disapear"), 2);
}

TEST_F(DevicesTest, ABlackHoleHeadsForThePlayerAtUnitSpeedAndKillsOnTouch) {
    LoadPlacements({{"Player", 0, 0}, {"ClearHole", 0, 6}, {"BlackHole", 8, 3}, {"BlackHole", -5, -5}});
    std::vector<engine::GameObject*> holes;
    world.Walk([&](const engine::GameObject& o) {
        // The walk hands out const objects; the cast is there because the velocity helper takes a
        // mutable one.
        if (o.GetComponent<BlackHole>()) holes.push_back(const_cast<engine::GameObject*>(&o));
        return true;
    });
    ASSERT_EQ(holes.size(), 2u);
    Steps(20);
    // Straight at the player at speed 1, whatever the first push.
    for (engine::GameObject* hole : holes) {
        const engine::Vec2 v = Velocity(hole);
        const engine::Vec2 toward = (playerObject()->position().xy() - hole->position().xy()).Normalized();
        EXPECT_NEAR(v.Length(), 1, 1e-4);
        EXPECT_NEAR(v.x, toward.x, 1e-3);
        EXPECT_NEAR(v.y, toward.y, 1e-3);
    }
    // The nearer hole starts about 7.07 units away, from (-5, -5) to the origin, so at one unit a
    // second 12 seconds leave ample room. A missing player also counts as dead.
    ASSERT_TRUE(StepUntil(
        [&] {
            Player* p = player();
            return !p || p->isDead();
        },
        60 * 12))
        << "the black hole never killed the player";
}

TEST_F(DevicesTest, ABlackHoleIsHarmlessDuringAShift) {
    LoadPlacements({{"Player", -6, 0}, {"Rock", 0, 0}, {"ClearHole", -6, 6}, {"BlackHole", 9, -6}});
    WaitUntilReady();
    Tap({0, 0});
    ASSERT_TRUE(StepUntil([&] { return player()->isShifting; }, 120));
    auto* hole = Named("BlackHole")->GetComponent<BlackHole>();
    // The touch is delivered by a direct call, because the hole starts more than 10 units from the
    // rock and cannot be relied on to arrive during the shift.
    hole->OnTriggerEnter(*playerObject()->GetComponent<engine::Collider2D>());
    EXPECT_FALSE(player()->isDead());
    ASSERT_TRUE(StepUntil([&] { return !player()->isShifting; }, 200));
    // Still alive after the shift: the touch was ignored, not put off until the end.
    EXPECT_FALSE(player()->isDead());
}

class SwitchTest : public DevicesTest {
protected:
    // Walls 1 and 2 start solid, wall 3 open; the button is at (0, 3).
    void LoadGroup() {
        // The number after the position is the group, which also names the container: 1 gives
        // "ButtonAndWalls1". The braces hold the wall's starting status, 1 for solid and 0 for
        // open.
        LoadPlacements({{"Player", -6, 0},
                        {"ClearHole", -6, 6},
                        {"SwitchWall", 3, 3, 1, {1}},
                        {"SwitchWall", 4, 3, 1, {1}},
                        {"SwitchWall", 5, 3, 1, {0}},
                        {"SwitchWallButton", 0, 3, 1}});
        WaitUntilReady();
        engine::GameObject* container = Named("ButtonAndWalls1");
        ASSERT_NE(container, nullptr);
        // The button sits in the same container and is skipped for having no SwitchWall. The tests
        // index the walls, so their order here has to match the placements.
        for (auto& child : container->children())
            if (auto* wall = child->GetComponent<SwitchWall>()) walls.push_back(wall);
        ASSERT_EQ(walls.size(), 3u);
        button = Named("SwitchWallButton");
    }
    std::vector<bool> States() {
        std::vector<bool> out;
        for (auto* w : walls) out.push_back(w->GetEnabled());
        return out;
    }
    /// Drops a body of this tag and kind onto the button from above.
    void Drop(const std::string& tag, SOType kind, bool box = false) {
        Body(tag, kind, {0, 4.8f}, {0, -6}, box);
        // 30 frames at 6 units a second cover 3 units, from y = 4.8 past the button at y = 3,
        // which leaves time for the press to take effect.
        Steps(30);
    }

    std::vector<SwitchWall*> walls;
    engine::GameObject* button = nullptr;
};

TEST_F(SwitchTest, APressSwapsTheGroupAndASecondPressSwapsItBack) {
    LoadGroup();
    ASSERT_EQ(States(), (std::vector<bool>{true, true, false}));
    // An open wall keeps its "Solid" child but switches it off, so the child must exist and be
    // inactive.
    EXPECT_TRUE(walls[2]->gameObject().FindChild("Solid") && !walls[2]->gameObject().FindChild("Solid")->activeSelf());

    Drop("ShiftableItem", SOType::Rock);
    EXPECT_EQ(States(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(CountSounds("switch"), 1);
    EXPECT_FALSE(walls[0]->gameObject().GetComponent<engine::BoxCollider2D>()->enabled());
    // Each opened wall sends its break effect toward the button.
    engine::Ref<engine::GameObject> effect = walls[0]->breakEffect();
    // Held as a reference, not a plain pointer, so that the check after the second press can see
    // that the effect was destroyed.
    ASSERT_TRUE(effect);
    EXPECT_EQ(effect->parent(), &walls[0]->gameObject());
    EXPECT_EQ(effect->GetComponent<engine::ParticleSystem>()->attractorTarget.get(), button);
    // This wall went from open to solid, and only opening makes a break effect.
    EXPECT_EQ(walls[2]->breakEffect(), nullptr);

    Drop("UnshiftableItem", SOType::Bullet);
    EXPECT_EQ(States(), (std::vector<bool>{true, true, false}));
    EXPECT_EQ(CountSounds("switch"), 2);
    EXPECT_FALSE(effect) << "closing the wall removes its break effect";
    EXPECT_TRUE(walls[0]->gameObject().GetComponent<engine::BoxCollider2D>()->enabled());
}

TEST_F(SwitchTest, ShiftBulletsAndBlocksDoNotPress) {
    LoadGroup();
    Drop("Block", SOType::Wall, true);
    EXPECT_EQ(States(), (std::vector<bool>{true, true, false}));
    // A shot at the button swaps the player with it instead.
    Tap(button->position().xy());
    ASSERT_TRUE(StepUntil([&] { return player()->isShifting; }, 120));
    ASSERT_TRUE(StepUntil([&] { return !player()->isShifting; }, 200));
    EXPECT_EQ(States(), (std::vector<bool>{true, true, false}));
    EXPECT_EQ(CountSounds("switch"), 0);
    // The swap put the button at the player's old x of -6, so the shot did hit it and the
    // unchanged walls are no accident of a miss.
    EXPECT_NEAR(button->position().x, -6, 1e-4);
}

TEST_F(SwitchTest, AShiftWithTheButtonRestartsTheEnergyAtTheWallsAndItFollowsTheButton) {
    LoadGroup();
    engine::GameObject* ball = walls[0]->EnergyBall.get();
    ASSERT_NE(ball, nullptr);
    Steps(45);  // the ball is on its way between the wall and the button
    // Makes sure the ball has left its wall; otherwise the check for its return would pass without
    // any restart.
    ASSERT_GT(engine::Distance(ball->position(), walls[0]->gameObject().position()), 0.1f);
    Tap(button->position().xy());
    ASSERT_TRUE(StepUntil([&] { return player()->isShifting; }, 120));
    EXPECT_EQ(ball->position(), walls[0]->gameObject().position()) << "the glide begins with the ball at its wall";
    EXPECT_FALSE(walls[2]->EnergyBall->activeSelf()) << "an open wall shows no energy";
    ASSERT_TRUE(StepUntil([&] { return !player()->isShifting; }, 200));
    Step();
    // Point 1 of the ball's path is its button end, and it must have moved along with the button.
    EXPECT_EQ(ball->GetComponent<TransformMove>()->GetPistonPoint(1), button->position());
}

TEST_F(SwitchTest, TheStatusValueSetsTheStartAndABadOneIsLogged) {
    LoadPlacements({{"Player", -6, 0},
                    {"ClearHole", -6, 6},
                    {"SwitchWall", 3, 3, 2, {1}},
                    {"SwitchWall", 4, 3, 2, {0}},
                    {"SwitchWall", 5, 3, 2, {2}},
                    {"SwitchWall", 6, 3, 2}});
    Steps(2);
    std::vector<bool> states;
    for (auto& child : Named("ButtonAndWalls2")->children())
        states.push_back(child->GetComponent<SwitchWall>()->GetEnabled());
    // Status 2 is neither solid nor open and falls back to solid, as does a wall given no status;
    // just one log line is expected from all four.
    EXPECT_EQ(states, (std::vector<bool>{true, false, true, true}));
    const auto& log = engine::Log::Lines();
    EXPECT_EQ(std::count(log.begin(), log.end(), "Invalid number"), 1);
}

class CrackTest : public DevicesTest {
protected:
    // All cracks start on the same spot, and each test then moves them where it wants them. They
    // are alike, so the order in which the walk finds them does not matter.
    void LoadCracks(int count) {
        std::vector<Placement> stage{{"Player", -6, 0}, {"ClearHole", -6, 5}};
        for (int i = 0; i < count; ++i) stage.push_back({"DimentionCrack", 0, 0});
        LoadPlacements(stage);
        WaitUntilReady();
        world.Walk([&](const engine::GameObject& o) {
            if (auto* c = o.GetComponent<DimentionCrack>()) cracks.push_back(c);
            return true;
        });
        ASSERT_EQ(cracks.size(), static_cast<size_t>(count));
    }
    engine::Vec3 AtViewport(float x, float y) {
        engine::Vec3 p = world.mainCamera()->ViewportToWorldPoint({x, y});
        // The converted point need not lie on the stage's plane, so its depth is set to 0 to match
        // the other objects.
        p.z = 0;
        return p;
    }
    void Place(int i, engine::Vec3 at) {
        cracks[i]->gameObject().SetPosition(at);
        // The cracks get two frames to work out anew which of them are visible and open.
        Steps(2);
    }
    std::vector<DimentionCrack*> cracks;
};

TEST_F(CrackTest, TwoVisibleCracksCarryAShotOnceWithItsVelocity) {
    LoadCracks(2);
    const engine::Vec3 player = playerObject()->position();
    Place(0, {player.x + 4, player.y, 0});
    Place(1, {player.x + 6, player.y + 4, 0});
    ASSERT_TRUE(cracks[0]->open() && cracks[1]->open());
    EXPECT_FLOAT_EQ(cracks[0]->gameObject().localScale().x, 1);

    Tap({player.x + 4, player.y});
    engine::Vec2 before{}, after{};
    AddProbe([&] {
        auto b = Bullets();
        if (b.empty()) return;
        // The cracks are 4 units apart in height, so the line at 1 unit separates a shot before
        // the carry from one after it. The velocity before is overwritten until the jump; the one
        // after is taken once.
        if (b[0]->position().y < player.y + 1)
            before = Velocity(b[0]);
        else if (after == engine::Vec2{})
            after = Velocity(b[0]);
    });
    ASSERT_TRUE(StepUntil([&] { return after != engine::Vec2{}; }, 60)) << "the shot never came out of the partner";
    EXPECT_NEAR(after.x, before.x, 1e-4);
    EXPECT_NEAR(after.y, before.y, 1e-4);
    Steps(10);
    // The arriving shot comes out at an open crack, so ten further frames would show a second
    // "warp" if it were sent back.
    EXPECT_EQ(CountSounds("warp"), 1) << "an arrival is never sent back";
    ASSERT_FALSE(Bullets().empty());
    EXPECT_GT(Bullets()[0]->position().y, player.y + 3);
}

TEST_F(CrackTest, ThreeVisibleCracksAreAllClosedAndNothingPasses) {
    LoadCracks(3);
    const engine::Vec3 player = playerObject()->position();
    Place(0, {player.x + 4, player.y, 0});
    Place(1, {player.x + 6, player.y + 4, 0});
    Place(2, {player.x + 6, player.y - 4, 0});
    // Two visible cracks open as a pair; with a third in view none of them does, and each shows it
    // by its smaller scale and its inactive effect.
    for (auto* c : cracks) {
        EXPECT_FALSE(c->open());
        EXPECT_FLOAT_EQ(c->gameObject().localScale().x, DimentionCrack::kClosedScale);
        EXPECT_FALSE(c->EnableEffect->activeSelf());
    }
    Tap({player.x + 4, player.y});
    Steps(20);
    EXPECT_EQ(CountSounds("warp"), 0);
}

TEST_F(CrackTest, ACrackOnTheViewportsEdgeIsOffScreen) {
    LoadCracks(2);
    Place(0, AtViewport(0.5f, 0.5f));
    // Mapping to the world and back can miss 1 by a rounding step, so the point is moved through
    // up to eight neighbouring floats.
    engine::Vec3 edge = AtViewport(1, 0.5f);
    // Nudge onto the exact edge as the camera maps it.
    for (int i = 0; i < 8 && world.mainCamera()->WorldToViewportPoint(edge).x != 1.0f; ++i)
        edge.x = std::nextafter(edge.x, world.mainCamera()->WorldToViewportPoint(edge).x < 1 ? 1e9f : -1e9f);
    // Stops the test if the exact edge was not reached, since a point just inside or outside would
    // not test the boundary.
    ASSERT_EQ(world.mainCamera()->WorldToViewportPoint(edge).x, 1.0f);
    Place(1, edge);
    EXPECT_FALSE(cracks[1]->visible());
    EXPECT_FALSE(cracks[0]->open());
    EXPECT_FALSE(cracks[1]->open());
    Place(1, AtViewport(0.9f, 0.5f));
    // Moving the second crack inside the view opens the pair, so the edge alone had kept it
    // closed.
    EXPECT_TRUE(cracks[0]->open());
}

TEST_F(CrackTest, ThePlayerIsNeverCarriedButAShiftableEnemyIs) {
    LoadCracks(2);
    const engine::Vec3 player = playerObject()->position();
    Place(0, {player.x + 2, player.y, 0});
    Place(1, {player.x + 6, player.y + 5, 0});
    playerObject()->GetComponent<engine::Rigidbody2D>()->SetVelocity({4, 0});
    // At a steady 4 units a second the player would cover about 2.7 units, passing the crack 2
    // units away.
    Steps(40);
    EXPECT_LT(playerObject()->position().y, player.y + 1);
    EXPECT_EQ(CountSounds("warp"), 0);

    playerObject()->SetPosition(player);
    playerObject()->GetComponent<engine::Rigidbody2D>()->SetVelocity({0, 0});
    engine::GameObject* enemy = Body("ShiftableEnemy", SOType::Cat, {player.x + 2, player.y - 3}, {0, 4});
    Steps(50);
    // Flying on uncarried, the enemy would end near player.y + 0.3 (3 below, plus 4 units a second
    // for 50 frames), so a height above 4 means it came out of the partner at 5.
    EXPECT_GT(enemy->position().y, player.y + 4);
    EXPECT_EQ(CountSounds("warp"), 1);
}

// Each device that redirects shots says how by its TurnShot, which the solver's tracer follows: a real shot
// fired at it must go on from where and along the heading it says.
TEST_F(DevicesTest, AShotGoesOnWhereTheDeviceItMeetsSays) {
    struct Case {
        const char* name;
        std::vector<Placement> stage;
        engine::Vec2 aim;
        const char* device;  // the object the shot meets first
        ShotTurn::Kind kind;
    };
    const Case cases[] = {
        {"reflection wall",
         {{"Player", -4, 0}, {"ClearHole", -6, 5}, {"ReflectionWall", 3, 0}},
         {3, 0.25f},
         "ReflectionWall",
         ShotTurn::Kind::Reflect},
        {"teleport pair at 90°",
         {{"Player", -8, 4}, {"ClearHole", -8, 0}, {"TeleportWallPair", 0, -4, 0, {4, 0, 0, 90}}},
         {0, -4},
         "A",
         ShotTurn::Kind::Teleport},
        {"open crack",
         {{"Player", -6, 0}, {"ClearHole", -6, 5}, {"DimentionCrack", -2, 0}, {"DimentionCrack", 0, 4}},
         {-2, 0},
         "DimentionCrack",
         ShotTurn::Kind::Warp},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadPlacements(c.stage);
        WaitUntilReady();
        Steps(2);  // a crack opens a frame after its partner comes into view
        engine::GameObject* device = Named(c.device);
        ASSERT_NE(device, nullptr);
        const auto* so = device->GetComponent<StageObject>();
        const engine::Vec2 from = playerObject()->position().xy();
        const engine::Vec2 dir = (c.aim - from).Normalized();
        const ShiftBullet::Shape shot = ShiftBullet::ShapeOf(playerObject());
        ShotMeet meet{device->position().xy(), {}, dir};
        if (so->ShotIntake() <= 0) {
            const engine::RaycastHit hit = world.physics().CircleCast(
                from, shot.radius, dir, shot.reach, static_cast<unsigned>(PredictionLine::kLayerMask));
            ASSERT_TRUE(hit);
            ASSERT_EQ(&hit.collider->gameObject(), device);
            meet = {from + dir * hit.distance, hit.normal, dir};
        }
        const ShotTurn turn = so->TurnShot(meet);
        ASSERT_EQ(turn.kind, c.kind);

        // The shot's flight, frame by frame, until a little after it leaves its first line.
        std::vector<std::pair<engine::Vec2, engine::Vec2>> flight;
        LateProbe* probe = AddProbe([&] {
            const auto bullets = Bullets();
            if (!bullets.empty()) flight.emplace_back(bullets[0]->position().xy(), Velocity(bullets[0]));
        });
        Tap(c.aim);
        auto off = [&](const std::pair<engine::Vec2, engine::Vec2>& f) {
            const engine::Vec2 v = f.second.Normalized(), d = f.first - from;
            return v.x * dir.x + v.y * dir.y < 0.999f || std::abs(d.x * dir.y - d.y * dir.x) > 0.1f;
        };
        ASSERT_TRUE(StepUntil(
            [&] {
                const auto turned = std::find_if(flight.begin(), flight.end(), off);
                return turned != flight.end() && flight.end() - turned >= 3;
            },
            120))
            << "the shot never turned";
        const auto [at, velocity] = *(std::find_if(flight.begin(), flight.end(), off) + 2);
        const engine::Vec2 heading = velocity.Normalized(), d = at - turn.at;
        EXPECT_NEAR(heading.x, turn.heading.x, 0.02f);
        EXPECT_NEAR(heading.y, turn.heading.y, 0.02f);
        EXPECT_NEAR(d.x * turn.heading.y - d.y * turn.heading.x, 0, 0.05f) << "off the line the device said";
        EXPECT_GT(d.x * turn.heading.x + d.y * turn.heading.y, -0.05f);
        world.Destroy(&probe->gameObject());
    }
}

// A crack's sensor is rebuilt whenever it closes or opens (its scale changes): an item resting in it is no
// entering object and is not carried, however often the crack closes and reopens.
TEST_F(CrackTest, AnItemRestingInACrackIsNotCarriedWhenTheCrackReopens) {
    LoadCracks(2);
    const engine::Vec3 player = playerObject()->position();
    const engine::Vec3 inside{player.x + 4, player.y + 3, 0};
    const engine::Vec3 partner{player.x + 2, player.y - 3, 0};
    Place(0, inside);
    Place(1, {player.x + 60, player.y, 0});  // off screen: both closed
    ASSERT_FALSE(cracks[0]->open());
    engine::GameObject* rock = Body("ShiftableItem", SOType::Rock, {inside.x, inside.y}, {0, 0});
    Steps(3);
    for (int cycle = 0; cycle < 3; ++cycle) {
        SCOPED_TRACE(cycle);
        Place(1, partner);
        ASSERT_TRUE(cracks[0]->open());
        Steps(3);
        Place(1, {player.x + 60, player.y, 0});
        ASSERT_FALSE(cracks[0]->open());
        EXPECT_NEAR(rock->position().x, inside.x, 1e-3);
        EXPECT_NEAR(rock->position().y, inside.y, 1e-3);
        EXPECT_EQ(CountSounds("warp"), 0);
    }
    // Moving out and back in is an entry: carried.
    Place(1, partner);
    rock->SetPosition({inside.x - 3, inside.y, 0});
    Steps(3);
    rock->GetComponent<engine::Rigidbody2D>()->SetVelocity({4, 0});
    ASSERT_TRUE(StepUntil([&] { return CountSounds("warp") == 1; }, 60));
}

}  // namespace
}  // namespace swapshot::test

// Enemies on the real templates in the play scene: the walkers' laws, the pig ring, the shooters' rhythm and
// what bullets do on contact, checked frame by frame as the player would see them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <sstream>

#include "enemies/bullet.h"
#include "enemies/dog.h"
#include "enemies/homing_bullet.h"
#include "enemies/obasan.h"
#include "enemies/ojisan.h"
#include "enemies/ojisan_bullet.h"
#include "enemies/oni.h"
#include "enemies/pig.h"
#include "engine/line_renderer.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/resources.h"
#include "engine/run_state.h"
#include "play/main.h"
#include "support/stage_world.h"

namespace swapshot::test {
namespace {

// One stage-code line: template, place, group and status values.
struct Line {
    Line(std::string name, float x, float y, int group = 0, std::vector<int> stats = {})
        : templateName(std::move(name)), x(x), y(y), group(group), stats(std::move(stats)) {}
    std::string templateName;
    float x, y;
    int group;
    std::vector<int> stats;
};

class EnemiesTest : public PlayStageTest {
protected:
    /// Loads the play scene on these lines, with a clear hole out of the way, at full speed (a death in the
    /// scene before slows time down).
    void Load(std::vector<Line> lines) {
        lines.push_back({"ClearHole", -9, 7});
        world.time.timeScale = 1;
        const StageObjectData* catalogue = LoadStageObjectData("Data/StageObjectData");
        ASSERT_NE(catalogue, nullptr);
        std::ostringstream text;
        for (size_t i = 0; i < lines.size(); ++i) {
            const int index = catalogue->IndexOf(lines[i].templateName);
            ASSERT_GE(index, 0) << lines[i].templateName;
            text << (i ? "\n" : "") << index << " " << lines[i].x << " " << lines[i].y << " " << lines[i].group;
            for (int s : lines[i].stats) text << " " << s;
        }
        DataManager::SetPlayStagecodeTextDirect({"enemies test", text.str()});
        world.LoadSceneNow("DecodeStage");
    }

    template <class T>
    std::vector<T*> All() {
        std::vector<T*> out;
        world.Walk([&](const engine::GameObject& o) {
            if (auto* c = o.GetComponent<T>(); c && !o.IsDestroying()) out.push_back(c);
            return true;
        });
        return out;
    }
    template <class T>
    T* One() {
        auto all = All<T>();
        return all.empty() ? nullptr : all.front();
    }
    static engine::Rigidbody2D* Body(engine::Component* c) {
        return c->gameObject().GetComponent<engine::Rigidbody2D>();
    }
    static engine::Vec2 At(engine::Component* c) { return c->gameObject().position().xy(); }
    bool PlayerDead() { return playerObject() == nullptr || !playerObject()->activeSelf(); }
    bool LogHas(const std::string& line) {
        auto lines = engine::Log::Lines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
};

void ExpectNear(engine::Vec2 actual, engine::Vec2 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

// ---- walkers ----

struct HeadingCase {
    const char* name;
    std::vector<int> stats;
    float rotation;
    engine::Vec2 velocity;
    bool frozenX, frozenY, logged;
};

TEST_F(EnemiesTest, DogHeadingTable) {
    const float d = std::sqrt(2.0f);
    // Codes outside 0–7 turn whole turns too: those along an axis run along it exactly, as the valid ones do.
    const HeadingCase cases[] = {
        {"none", {}, 90, {-2, 0}, false, true, false}, {"0", {0}, 0, {0, 2}, true, false, false},
        {"2", {2}, 90, {-2, 0}, false, true, false},   {"4", {4, 9}, 180, {0, -2}, true, false, false},
        {"6", {6}, 270, {2, 0}, false, true, false},   {"3", {3}, 135, {-d, -d}, true, false, true},
        {"8", {8}, 360, {0, 2}, true, false, true},    {"10", {10}, 450, {-2, 0}, true, false, true},
        {"12", {12}, 540, {0, -2}, true, false, true}, {"16", {16}, 720, {0, 2}, true, false, true},
        {"-2", {-2}, -90, {2, 0}, true, false, true},
    };
    for (const HeadingCase& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Log::Clear();
        // The template freezes nothing but rotation; an invalid code keeps the template's axes.
        Load({{"Player", -20, -20}, {"Dog", 0, 0, 0, c.stats}});
        Dog* dog = One<Dog>();
        ASSERT_NE(dog, nullptr);
        EXPECT_FLOAT_EQ(dog->gameObject().rotation(), c.rotation);
        // From the first frame on: full speed along the heading, the snout pointing the same way.
        for (int frame = 1; frame <= 3; ++frame) {
            SCOPED_TRACE(frame);
            const engine::Vec2 at = dog->gameObject().position().xy();
            Step();
            ExpectNear(Body(dog)->velocity(), c.velocity);
            ExpectNear(dog->gameObject().position().xy() - at, c.velocity * (1.0f / 60), 1e-5f);
            const engine::GameObject* look = dog->gameObject().FindChild("Look");
            ASSERT_NE(look, nullptr);
            const engine::Vec2 snout = engine::Vec2{0, 1}.Rotated(look->rotation());
            ExpectNear(snout, c.velocity * 0.5f, 1e-4f);
        }
        // Glided in a shift (body off, standing still): it restarts along its facing, snout and all.
        Body(dog)->SetSimulated(false);
        Body(dog)->SetVelocity({0, 0});
        Step();
        ExpectNear(Body(dog)->velocity(), c.velocity);
        ExpectNear(engine::Vec2{0, 1}.Rotated(dog->gameObject().FindChild("Look")->rotation()), c.velocity * 0.5f,
                   1e-4f);
        Body(dog)->SetSimulated(true);
        const bool invalid = c.logged;
        EXPECT_EQ(Body(dog)->freezePositionX, invalid ? false : c.frozenX);
        EXPECT_EQ(Body(dog)->freezePositionY, invalid ? false : c.frozenY);
        EXPECT_EQ(Body(dog)->freezeRotation, invalid);
        EXPECT_EQ(LogHas("Invalid Rotation"), c.logged);
    }
}

TEST_F(EnemiesTest, DogSnapsObliqueMotionToADiagonalAndRestartsAlongItsFacingAfterAStop) {
    Load({{"Player", -20, -20}, {"Dog", 0, 0, 0, {1}}, {"Dog", 5, 0, 0, {0}}});
    Steps(2);
    auto dogs = All<Dog>();
    ASSERT_EQ(dogs.size(), 2u);
    const float d = std::sqrt(2.0f);
    Body(dogs[0])->SetVelocity({1.7f, -0.3f});
    Body(dogs[1])->SetVelocity({0, 0});
    Step();
    ExpectNear(Body(dogs[0])->velocity(), {d, -d});
    ExpectNear(Body(dogs[1])->velocity(), {0, 2});
}

TEST_F(EnemiesTest, DogAndPigKillThePlayerOnContact) {
    for (const char* kind : {"Dog", "Pig"}) {
        SCOPED_TRACE(kind);
        engine::ResetRunState();  // this kind's sounds only
        Load({{"Player", 0, 0}, {kind, 2.5f, 0, 0, {2}}});
        Steps(120);
        EXPECT_TRUE(PlayerDead());
        const auto sounds = Sounds();
        EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "gameover"), 1);
    }
}

TEST_F(EnemiesTest, AShiftWithARunningDogPassesThroughItUnharmed) {
    // The dog runs right to the wall and back toward the player.
    Load({{"Player", 0, 0}, {"Dog", 3, 0, 0, {6}}, {"Wall", 14, 0}});
    WaitUntilReady();
    Tap(At(One<Dog>()));
    ASSERT_TRUE(StepUntil([&] { return player()->isShifting; }, 60));
    ASSERT_TRUE(StepUntil([&] { return !player()->isShifting; }, 120));
    Steps(60);
    EXPECT_FALSE(PlayerDead());
    EXPECT_GT(playerObject()->position().x, 2);
    EXPECT_LT(At(One<Dog>()).x, playerObject()->position().x);
}

TEST_F(EnemiesTest, CatNeverMovesAndNeverHurts) {
    // The player rests against the cat; a dog runs into it from the right.
    Load({{"Player", 0, 0}, {"Cat", 0.85f, 0}, {"Dog", 4, 0, 0, {2}}});
    Steps(2);
    auto* cat = One<Enemy>();
    ASSERT_NE(cat, nullptr);
    ASSERT_EQ(cat->TypeName(), std::string("Cat"));
    const engine::Vec2 start = At(cat);
    Steps(120);
    ExpectNear(At(cat), start);
    EXPECT_FALSE(PlayerDead());
    ASSERT_NE(One<Dog>(), nullptr);
    EXPECT_GT(Body(One<Dog>())->velocity().x, 0) << "the dog bounced back off the cat";
}

TEST_F(EnemiesTest, TruckIsPushedRightOnceAndOnlyOnce) {
    Load({{"Player", -20, -20}, {"Truck", 0, 0}});
    Step();  // the start hook adds the push; the frame's physics step applies it
    auto* truck = world.Find("Truck");
    ASSERT_NE(truck, nullptr);
    auto* body = truck->GetComponent<engine::Rigidbody2D>();
    const float first = body->velocity().x;
    EXPECT_NEAR(first, 100.0f / 60.0f / body->mass(), 0.05f);
    float last = first;
    for (int i = 0; i < 120; ++i) {
        Step();
        EXPECT_LE(body->velocity().x, last + 1e-6f);  // only drag acts from now on
        last = body->velocity().x;
    }
    EXPECT_GT(last, 0);
    EXPECT_FLOAT_EQ(body->velocity().y, 0);
}

TEST_F(EnemiesTest, DebugKeysDropEnemiesAtThePointer) {
    Load({{"Player", -12, 5}});
    Step();
    Main::SetDebugControls(true);
    // One key a frame, each at its own point (an Obasan flattens whatever she is dropped on).
    const char* keys[] = {"0", "1", "2", "3", "4", "5"};
    for (int k = 0; k < 6; ++k) {
        const engine::Vec2 pointer = ScreenOf({-7.5f + 3 * static_cast<float>(k), -3});
        Step([&](engine::Input& in) {
            in.Move(pointer);
            in.KeyDown(keys[k]);
        });
        Step([&](engine::Input& in) { in.KeyUp(keys[k]); });
    }
    Main::SetDebugControls(false);
    std::vector<std::string> kinds;
    for (auto& child : world.Find("Stage")->children())
        if (auto* enemy = child->GetComponent<Enemy>()) kinds.push_back(enemy->TypeName());
    // Key 5 drops entry 4 again.
    EXPECT_EQ(kinds, (std::vector<std::string>{"Cat", "Dog", "Oni", "Ojisan", "Obasan", "Obasan"}));
}

// ---- the pig ring ----

class PigRingTest : public EnemiesTest {
protected:
    // Every pig sits in a closet of walls just wider than itself, so the ring holds still enough to aim across.
    void LoadRing(std::vector<engine::Vec2> pigs, std::vector<Line> more = {}) {
        std::vector<Line> lines = std::move(more);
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

// ---- shooters and bullets ----

class ShootersTest : public EnemiesTest {
protected:
    /// A template instance placed in the running scene, as an enemy would make it.
    engine::GameObject* SpawnAt(const std::string& name, engine::Vec2 at) {
        const engine::ObjectTemplate* t = engine::Resources::Template(name);
        EXPECT_NE(t, nullptr) << name;
        return t ? engine::Instantiate(*t, {at.x, at.y, 0}, 0, nullptr) : nullptr;
    }
    /// Plain bullets (not Ojisan bullets) in the scene.
    std::vector<Bullet*> PlainBullets() {
        std::vector<Bullet*> out;
        for (Bullet* b : All<Bullet>())
            if (b->sotype == SOType::Bullet) out.push_back(b);
        return out;
    }
    /// The scaled clock at each frame in which a new plain bullet appeared, over `frames` frames.
    std::vector<double> ShotTimes(int frames) {
        std::vector<double> times;
        size_t seen = PlainBullets().size();
        for (int i = 0; i < frames; ++i) {
            Step();
            const size_t now = PlainBullets().size();
            if (now > seen) times.push_back(world.time.time);
            seen = now;
        }
        return times;
    }
    static constexpr double kFrameTime = 1.0 / 60.0;
};

TEST_F(ShootersTest, OniFiresAtInitThenEveryCooltimeOnTheSideFixedAtTheStart) {
    // The template's cooltime is 2; the player starts to the right.
    Load({{"Player", 8, 0}, {"Oni", 0, 0}});
    Step();  // Init: the first shot leaves in this frame
    auto bullets = PlainBullets();
    ASSERT_EQ(bullets.size(), 1u);
    ExpectNear(At(bullets[0]), {1 - 1.0f / 60, 0});  // made one unit to the right, then one physics step
    ExpectNear(Body(bullets[0])->velocity(), {-1, 0});
    const double first = world.time.time;
    // The player crosses to the other side: the Oni keeps its side.
    playerObject()->SetPosition({-8, 0, 0});
    const std::vector<double> times = ShotTimes(250);
    ASSERT_EQ(times.size(), 2u);
    EXPECT_NEAR(times[0] - first, 2.0, kFrameTime + 1e-6);
    EXPECT_NEAR(times[1] - times[0], 2.0, kFrameTime + 1e-6);
    for (Bullet* b : PlainBullets()) EXPECT_LT(Body(b)->velocity().x, 0);
    EXPECT_GT(At(PlainBullets().back()).x, 0.5f) << "a later bullet appeared on the first side";
}

// Bullets live until they meet something, but one that flies far out past everything of the stage and the player
// (16 units) can meet nothing any more and ends: a stage of shooters never fills the world with them.
TEST_F(ShootersTest, ABulletEndsFarOutsideTheStage) {
    // The player up and to the left: the bullets leave on the left, under it. The clear hole at (-9, 7) is the
    // stage's leftmost object.
    Load({{"Player", -1, 6}, {"Oni", 0, 0}});
    Step();
    ASSERT_EQ(PlainBullets().size(), 1u);
    const engine::Ref<engine::GameObject> first = &PlainBullets()[0]->gameObject();
    // At 1 unit a second: alive until 16 units beyond x = -9.
    ASSERT_TRUE(StepUntil([&] { return !first || first->position().x < -24.9f; }, 1800));
    ASSERT_TRUE(first) << "ended too early";
    Steps(12);
    EXPECT_FALSE(first) << "still there at x = " << first->position().x;
    EXPECT_FALSE(PlainBullets().empty()) << "later bullets fly on";
}

TEST_F(ShootersTest, OjisanFirstShotAfterCooltimeBeyondItsBoxAndTheBulletLaunchesLeftAfterDelay) {
    // The template's COOLTIME is 3, its box 0.8 wide, its bullets' DELAY 1.5; it fires toward −x.
    Load({{"Player", -12, 5}, {"Ojisan", 2, 1}});
    Step();
    const double start = world.time.time;
    ASSERT_TRUE(StepUntil([&] { return One<OjisanBullet>() != nullptr; }, 400));
    EXPECT_NEAR(world.time.time - start, 3.0, kFrameTime + 1e-6);
    OjisanBullet* shot = One<OjisanBullet>();
    ExpectNear(At(shot), {2 - (0.4f + 1), 1});
    Steps(2);
    EXPECT_EQ(shot->SOstate, "WiatingForDelay");
    Steps(80);  // about 1.37 s: still waiting where it was made
    ExpectNear(At(shot), {0.6f, 1});
    Steps(10);
    EXPECT_EQ(shot->SOstate, "hasFired");
    EXPECT_LT(Body(shot)->velocity().x, -1);
    EXPECT_FLOAT_EQ(Body(shot)->velocity().y, 0);
}

TEST_F(ShootersTest, WhileTheWorldIsStoppedNoAttackAdvancesAndAHeldBulletLaunchesOnceAfterwards) {
    Load({{"Player", -12, 5}, {"Oni", 0, -3}, {"Ojisan", 2, 1}});
    ASSERT_TRUE(StepUntil([&] { return One<OjisanBullet>() != nullptr; }, 400));
    OjisanBullet* shot = One<OjisanBullet>();
    const size_t oniShots = PlainBullets().size();
    // A shift holds the time scale at 0: four seconds of frames pass and nothing fires or launches.
    world.time.timeScale = 0;
    Steps(240);
    EXPECT_EQ(PlainBullets().size(), oniShots);
    EXPECT_EQ(All<OjisanBullet>().size(), 1u);
    EXPECT_EQ(shot->SOstate, "WiatingForDelay");
    // As the target of a shift its body is off: the launch waits past DELAY for the body to come back.
    world.time.timeScale = 1;
    Body(shot)->SetSimulated(false);
    Steps(120);
    EXPECT_EQ(shot->SOstate, "WaitingForFire");
    Body(shot)->SetSimulated(true);
    Step();
    EXPECT_EQ(shot->SOstate, "hasFired");
    const float launched = Body(shot)->velocity().x;
    EXPECT_LT(launched, -1);
    Steps(30);
    EXPECT_NEAR(Body(shot)->velocity().x, launched, 1e-4) << "pushed once only";
}

TEST_F(ShootersTest, ObasanDestroysADogAndIsPushedRightAgain) {
    Load({{"Player", -12, 5}, {"Obasan", -2, 0}, {"Dog", 1, 0, 0, {2}}});
    ASSERT_TRUE(StepUntil([&] { return One<Dog>() == nullptr; }, 120)) << "the dog survived";
    Step();
    auto* obasan = One<Obasan>();
    ASSERT_NE(obasan, nullptr);
    EXPECT_GT(Body(obasan)->velocity().x, 1);
    EXPECT_FALSE(PlayerDead());
}

TEST_F(ShootersTest, OjisanTouchedByThePlayerKillsItAndGoes) {
    Load({{"Player", 0, 0}, {"Ojisan", 0.8f, 0}});
    Steps(3);
    EXPECT_TRUE(PlayerDead());
    EXPECT_EQ(One<Ojisan>(), nullptr);
    const auto sounds = Sounds();
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "gameover"), 1);
}

// What each projectile meets two units to its left, and whether the projectile outlives it.
struct ContactCase {
    const char* what;
    bool survives;
};

TEST_F(ShootersTest, BulletSurvivesShiftBulletsAndReflectionWallsAndDiesOnWallsAndOnBodiesThatAreNoStageObject) {
    const ContactCase cases[] = {
        {"Wall", false}, {"plain body", false}, {"ShiftBullet", true}, {"ReflectionWall", true}};
    for (const ContactCase& c : cases) {
        SCOPED_TRACE(c.what);
        Load({{"Player", -12, 5}});
        Step();
        engine::GameObject* bullet = SpawnAt("Bullet", {0, 0});
        engine::GameObject* other = nullptr;
        if (std::string(c.what) == "plain body") {
            other = world.CreateObject("Crate");
            other->SetPosition({-2, 0, 0});
            other->AddComponent<engine::BoxCollider2D>();
        } else {
            other = SpawnAt(c.what, {-2, 0});
        }
        Step();
        bullet->GetComponent<engine::Rigidbody2D>()->SetVelocity({-4, 0});
        if (auto* shift = other->GetComponent<ShiftBullet>()) shift->Fire({1, 0});
        engine::Ref<engine::GameObject> bulletRef(bullet), otherRef(other);
        Steps(40);
        EXPECT_EQ(bulletRef.get() != nullptr, c.survives);
        if (std::string(c.what) == "ShiftBullet") {
            EXPECT_EQ(otherRef.get(), nullptr) << "the shift bullet dies";
        }
    }
}

// An Oni's bullet (1 unit/s, slower than the physics engine bounces by default) bounces off a reflection wall
// like any faster body, also when it is made touching the wall: it must not die in its first physics step.
TEST_F(ShootersTest, OnisSlowBulletBouncesOffAReflectionWallEvenWhenMadeTouchingIt) {
    struct Case {
        const char* what;
        float oniX, wallX;
        int frames;  // until the bullet has come well off the wall, before it reaches the Oni again
    };
    const Case cases[] = {{"flies into the wall", 8, 5, 100}, {"made touching the wall", 3.99f, 2.3f, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Load({{"Player", -8, 3}, {"Oni", c.oniX, 0}, {"ReflectionWall", c.wallX, 0}});
        Step();
        auto shots = PlainBullets();
        ASSERT_EQ(shots.size(), 1u);
        engine::Ref<engine::GameObject> shot(&shots[0]->gameObject());
        Steps(c.frames);
        ASSERT_NE(shot.get(), nullptr) << "the bullet died on the wall";
        const auto* body = shot->GetComponent<engine::Rigidbody2D>();
        EXPECT_NEAR(body->velocity().x, 1, 0.05) << "it stopped instead of bouncing";
        EXPECT_GT(shot->position().x, c.wallX + 0.7f);
    }
}

TEST_F(ShootersTest, HomingBulletDiesOnWhateverItTouchesKillingAnEnemyOnTheWay) {
    const char* obstacles[] = {"Wall", "Cat", "plain body"};
    for (const char* what : obstacles) {
        SCOPED_TRACE(what);
        std::vector<Line> lines{{"Player", -6, 0}};
        if (std::string(what) != "plain body") lines.push_back({what, -3, 0});
        Load(lines);
        if (std::string(what) == "plain body") {
            engine::GameObject* crate = world.CreateObject("Crate");
            crate->SetPosition({-3, 0, 0});
            crate->AddComponent<engine::BoxCollider2D>();
        }
        Step();
        engine::Ref<engine::GameObject> homing(SpawnAt("HomingBullet", {2, 0}));
        ASSERT_TRUE(StepUntil([&] { return homing.get() == nullptr; }, 600)) << "it never struck anything";
        EXPECT_FALSE(PlayerDead());
        if (std::string(what) == "Cat") {
            Step();
            EXPECT_EQ(One<Enemy>(), nullptr) << "the cat was killed";
        }
    }
}

}  // namespace
}  // namespace swapshot::test

// The shooters and their bullets on the real templates: the Oni's and the Ojisan's rhythm, the Obasan's
// charge, and what each bullet does on contact, frame by frame as the player would see them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "enemies/bullet.h"
#include "enemies/dog.h"
#include "enemies/enemies_fixture.h"
#include "enemies/homing_bullet.h"
#include "enemies/obasan.h"
#include "enemies/ojisan.h"
#include "enemies/ojisan_bullet.h"
#include "enemies/oni.h"
#include "engine/resources.h"

namespace swapshot::test {
namespace {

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
        std::vector<Placement> lines{{"Player", -6, 0}};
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

// The walkers on the real templates in the play scene: the dog's headings and its restart after a stop, the
// cat that stands, the truck pushed once, and the debug keys that drop enemies, frame by frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "enemies/dog.h"
#include "enemies/enemies_fixture.h"
#include "engine/log.h"
#include "engine/run_state.h"
#include "play/main.h"

namespace swapshot::test {
namespace {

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

}  // namespace
}  // namespace swapshot::test

// Firing on stage 11 (player at (-5, 0) in a walled corridor, a rock resting in the clear hole at (5, 0)):
// when a tap turns into a shot, one bullet at a time, the type-ahead during a glide, blocked taps, and the
// idle emote.
#include "objects/player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/animator.h"
#include "engine/physics.h"
#include "support/stage_world.h"

namespace swapshot::test {
namespace {

constexpr float kBulletSpeed = 16;  // the ShiftBullet template's BULLETSPEED

int CountOf(const std::vector<std::string>& names, const std::string& name) {
    return static_cast<int>(std::count(names.begin(), names.end(), name));
}

class PlayerTest : public PlayStageTest {
protected:
    void SetUp() override {
        PlayStageTest::SetUp();
        LoadStage(11);
    }

    engine::Vec2 PlayerAt() { return playerObject()->position().xy(); }
    engine::Vec2 RockAt() { return Named("Rock")->position().xy(); }
};

TEST_F(PlayerTest, TapFiresInTheFrameOfTheRelease) {
    WaitUntilReady();
    const engine::Vec2 from = PlayerAt();
    const engine::Vec2 aim{-2, 1};

    Press(aim);
    const long long pressFrame = world.time.frameCount;
    EXPECT_TRUE(Bullets().empty()) << "a press alone must not fire";
    EXPECT_TRUE(Sounds().empty());

    Release(aim);
    ASSERT_EQ(Bullets().size(), 1u) << "the bullet must exist at the end of the release frame";
    engine::GameObject* bullet = Bullets().front();
    ASSERT_NE(bullet->parent(), nullptr);
    EXPECT_EQ(bullet->parent()->name, "Items");
    ASSERT_EQ(SEPlayer::Requests().size(), 1u);
    EXPECT_EQ(SEPlayer::Requests()[0].name, "bullet");
    EXPECT_EQ(SEPlayer::Requests()[0].frame, pressFrame + 1);

    const engine::Vec2 direction = (aim - from).Normalized();
    const engine::Vec2 velocity = bullet->GetComponent<engine::Rigidbody2D>()->velocity();
    EXPECT_NEAR(velocity.x, direction.x * kBulletSpeed, 1e-3);
    EXPECT_NEAR(velocity.y, direction.y * kBulletSpeed, 1e-3);
    // Created at the player and moved by one physics step since.
    const engine::Vec2 offset = bullet->position().xy() - from;
    EXPECT_LT(offset.Length(), kBulletSpeed / 60.0f + 1e-3f);
}

TEST_F(PlayerTest, OneBulletInFlightUntilAWallTakesIt) {
    WaitUntilReady();
    // Up the corridor to the right-hand wall, past the rock and the hole: a long flight.
    const engine::Vec2 wallAim{7, 1.2f};
    Tap(wallAim);
    ASSERT_EQ(Bullets().size(), 1u);
    engine::Ref<engine::GameObject> first = Bullets().front();

    Steps(2);
    Tap({-2, -1});
    ASSERT_EQ(Bullets().size(), 1u) << "a second tap while a bullet flies must not fire";
    EXPECT_EQ(Bullets().front(), first.get());
    EXPECT_EQ(CountOf(Sounds(), "bullet"), 1);

    ASSERT_TRUE(StepUntil([&] { return Bullets().empty(); }, 120)) << "the bullet never reached the wall";
    EXPECT_EQ(Sounds().back(), "disapear");
    EXPECT_FALSE(player()->isShifting);
    EXPECT_EQ(world.time.timeScale, 1.0f);
    engine::GameObject* pop = Named("BulletPop");
    ASSERT_NE(pop, nullptr) << "the bullet's death effect is missing";
    EXPECT_GT(pop->position().x, 6.5f) << "the death effect belongs where the bullet struck the wall";

    // With the bullet gone the next tap fires again.
    Tap({-2, -1});
    EXPECT_EQ(Bullets().size(), 1u);
    EXPECT_EQ(CountOf(Sounds(), "bullet"), 2);
}

TEST_F(PlayerTest, TapsDuringAGlideLeaveOneShotFiredFromTheNewPlace) {
    WaitUntilReady();
    const engine::Vec2 rockStart = RockAt();
    Tap(rockStart);
    ASSERT_TRUE(StepUntil([&] { return player()->isShifting; }, 120)) << "the bullet never reached the rock";
    const engine::Vec2 newPlace = RockAt();  // nothing moves between the hit and the first glide step

    // Taps at the end of the shift's glide are seen by the probe before physics moves the new bullet.
    bool ended = false;
    size_t bulletsAtEnd = 0;
    engine::Vec3 bulletAt;
    engine::Vec2 bulletVelocity;
    int pendingAtEnd = -1;
    std::vector<std::string> soundsAtEnd;
    AddProbe([&, wasShifting = true]() mutable {
        if (wasShifting && !player()->isShifting && !ended) {
            ended = true;
            bulletsAtEnd = Bullets().size();
            if (bulletsAtEnd == 1) {
                bulletAt = Bullets().front()->position();
                bulletVelocity = Bullets().front()->GetComponent<engine::Rigidbody2D>()->velocity();
            }
            pendingAtEnd = player()->TypeAheadCount();
            soundsAtEnd = Sounds();
        }
        wasShifting = player()->isShifting;
    });

    Steps(3);
    engine::Vec3 lastTap;
    for (engine::Vec2 aim : {engine::Vec2{-2, 1.2f}, engine::Vec2{3, -1.2f}, engine::Vec2{6, 1.3f}}) {
        const engine::Vec2 screen = ScreenOf(aim);
        Step([&](engine::Input& in) { in.Press(screen); });
        Step([&](engine::Input& in) { in.Release(screen); });
        ASSERT_TRUE(player()->isShifting) << "the taps must land inside the glide";
        EXPECT_TRUE(player()->duringTypeAhead());
        EXPECT_EQ(player()->TypeAheadCount(), 1) << "taps in one window leave exactly one pending shot";
        // Fire reads the pointer through the camera as it stands after its own step in that frame.
        lastTap = world.mainCamera()->ScreenToWorldPoint(screen, 10);
        EXPECT_TRUE(Bullets().empty()) << "no shot leaves during the glide";
    }
    EXPECT_NEAR(player()->TypeAheadTapPos().x, lastTap.x, 1e-4);
    EXPECT_NEAR(player()->TypeAheadTapPos().y, lastTap.y, 1e-4);

    ASSERT_TRUE(StepUntil([&] { return ended; }, 200)) << "the glide never ended";
    EXPECT_EQ(bulletsAtEnd, 1u);
    EXPECT_EQ(pendingAtEnd, 0);
    EXPECT_FALSE(player()->duringTypeAhead());
    EXPECT_FLOAT_EQ(bulletAt.x, newPlace.x) << "the pending shot leaves from the player's new place";
    EXPECT_FLOAT_EQ(bulletAt.y, newPlace.y);
    const engine::Vec2 direction = (lastTap.xy() - newPlace).Normalized();
    EXPECT_NEAR(bulletVelocity.x, direction.x * kBulletSpeed, 1e-3) << "aimed at the last tap";
    EXPECT_NEAR(bulletVelocity.y, direction.y * kBulletSpeed, 1e-3);
    EXPECT_EQ(soundsAtEnd, (std::vector<std::string>{"bullet", "shift", "bullet"}));

    Steps(30);
    EXPECT_EQ(CountOf(Sounds(), "bullet"), 2) << "one pending shot, fired once";
}

TEST_F(PlayerTest, TapWhileFiringIsBlockedIsForgotten) {
    // While the camera travels from the clear hole to the player, taps do nothing.
    ASSERT_TRUE(StepUntil([&] { return !player()->canFire; }, 120));
    Tap({-2, 1});
    Steps(2);
    EXPECT_TRUE(Bullets().empty());
    EXPECT_TRUE(Sounds().empty());

    // During a glide with firing blocked, a tap is not remembered for after it either.
    WaitUntilReady();
    Tap(RockAt());
    ASSERT_TRUE(StepUntil([&] { return player()->isShifting; }, 120));
    Steps(3);
    player()->canFire = false;
    Tap({-2, 1});
    EXPECT_EQ(player()->TypeAheadCount(), 0);
    ASSERT_TRUE(StepUntil([&] { return !player()->isShifting; }, 200));
    Steps(2);
    EXPECT_TRUE(Bullets().empty());
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"bullet", "shift"}));
}

TEST_F(PlayerTest, EmoteRunsFromTenToTwelveSecondsAfterTheLastShotAndAShotEndsIt) {
    auto* anim = playerObject()->GetComponent<engine::Animator>();
    ASSERT_NE(anim, nullptr);
    auto emoting = [&] { return anim->GetInteger("Emote") != 0; };
    // Away from the window edges, where one frame decides.
    auto inside = [](float t, float from, float to) { return t > from + 0.05f && t < to - 0.05f; };

    int framesEmoting = 0;
    while (player()->TimeFromFire() < 21) {
        Step();
        const float t = player()->TimeFromFire();
        const int emote = anim->GetInteger("Emote");
        if (inside(t, 10, 12) || inside(t, 20, 22)) {
            EXPECT_TRUE(emote == 1 || emote == 2) << "at " << t << " s";
            ++framesEmoting;
        } else if (t < 9.95f || inside(t, 12, 20)) {
            EXPECT_EQ(emote, 0) << "at " << t << " s";
        }
    }
    EXPECT_GT(framesEmoting, 150);

    // A shot in the middle of the second emote ends it and restarts the clock.
    ASSERT_TRUE(emoting());
    Tap({-5, 1});
    EXPECT_LT(player()->TimeFromFire(), 0.02f);
    // The player's own step of the release frame ran before the panel fired, and the next one still finds
    // the emote timer in its window (and resets it); the one after that ends the emote.
    Steps(2);
    EXPECT_FALSE(emoting()) << "the emote must end right after the shot";
    for (int i = 0; i < 120; ++i) {
        Step();
        ASSERT_FALSE(emoting()) << "no emote within 10 s of a shot";
    }
}

}  // namespace
}  // namespace swapshot::test

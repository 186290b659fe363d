// The death reset: damage is ignored during a shift; after it, a fatal hit counts the death in the stored
// preferences, removes the shot in flight, slows the world, fades the screen and the music, and reloads the
// same stage about 1.43 s of real time later.
#include "play/main.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/animator.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "sound/bgm_player.h"
#include "support/stage_world.h"

namespace swapshot::test {
namespace {

namespace fs = std::filesystem;

// A walled corridor with the player at the left, a rock in the middle and the clear hole at the right end.
std::vector<Placement> Corridor() {
    std::vector<Placement> stage{{"Player", -5, 0}, {"Rock", 0, 0}, {"ClearHole", 6, 0}};
    for (int x = -8; x <= 8; ++x) {
        stage.push_back({"Wall", static_cast<float>(x), -2});
        stage.push_back({"Wall", static_cast<float>(x), 2});
    }
    for (int y = -1; y <= 1; ++y) {
        stage.push_back({"Wall", -8, static_cast<float>(y)});
        stage.push_back({"Wall", 8, static_cast<float>(y)});
    }
    return stage;
}

// Path and position of every object under "Stage", in hierarchy order.
std::vector<std::string> StageListing(const engine::World& world) {
    std::vector<std::string> out;
    world.Walk([&](const engine::GameObject& o) {
        const std::string path = o.Path();
        if (path.rfind("Stage/", 0) == 0)
            out.push_back(path + " " + std::to_string(o.position().x) + " " + std::to_string(o.position().y));
        return true;
    });
    return out;
}

class MainResetTest : public PlayStageTest {
protected:
    void SetUp() override {
        PlayStageTest::SetUp();
        engine::Prefs().Open(dataDir.string());
    }

    TempFolder dataDir{"reset"};
};

TEST_F(MainResetTest, DamageDuringAShiftIsIgnoredAndADeathAfterItReloadsTheSameStage) {
    LoadPlacements(Corridor());
    const std::vector<std::string> atLoad = StageListing(world);
    ASSERT_FALSE(atLoad.empty());
    WaitUntilReady();

    // During the glide a fatal hit does nothing at all.
    Tap(Named("Rock")->position().xy());
    ASSERT_TRUE(StepUntil([&] { return player()->isShifting; }, 120));
    player()->TakeDamage(10000);
    ASSERT_TRUE(playerObject() && playerObject()->activeSelf()) << "the player died during a shift";
    EXPECT_EQ(player()->GetHP(), 1);
    ASSERT_TRUE(StepUntil([&] { return !player()->isShifting; }, 200));
    EXPECT_EQ(player()->GetHP(), 1) << "damage during a shift must not be kept for later";
    EXPECT_EQ(engine::Prefs().GetInt("DieCount", 0), 0);

    // After the shift, with a shot on its way to the wall, the same hit kills.
    Tap({0, 1.5f});
    ASSERT_EQ(Bullets().size(), 1u);
    engine::Ref<engine::GameObject> shot = Bullets().front();
    Player* dying = player();
    engine::GameObject* dyingObject = playerObject();
    dying->TakeDamage(10000);

    EXPECT_FALSE(dyingObject->activeSelf());
    EXPECT_EQ(engine::Prefs().GetInt("DieCount", 0), 1);
    const nlohmann::json stored = nlohmann::json::parse(ReadFile((dataDir / "prefs.json").string()), nullptr, false);
    ASSERT_TRUE(stored.is_object()) << "the death count was not written to the data folder";
    EXPECT_EQ(stored["DieCount"]["value"], 1);
    const std::vector<std::string> log = engine::Log::Lines();
    EXPECT_NE(std::find(log.begin(), log.end(), "DieCount: 1"), log.end());
    EXPECT_EQ(Sounds().back(), "gameover");
    EXPECT_FLOAT_EQ(world.time.timeScale, 0.35f);
    EXPECT_TRUE(Named("ScreenPanel")->GetComponent<engine::Animator>()->GetBool("FadeIn"))
        << "the screen fades at the start of the slow motion, not at its end";
    EXPECT_TRUE(BGMPlayer::IsFadeoutBGM());
    EXPECT_FLOAT_EQ(BGMPlayer::GetFadeoutBGMtime(), 0.009f);
    ASSERT_NE(shot.get(), nullptr);
    EXPECT_TRUE(shot->IsDestroying()) << "the shot in flight goes at once";

    // 0.5 s of game time at 0.35: about 86 frames of real time, then the same stage again.
    int frames = 0;
    while (world.scenesLoaded().size() < 2 && frames < 300) {
        Step();
        ++frames;
        if (world.scenesLoaded().size() < 2) {
            ASSERT_FLOAT_EQ(world.time.timeScale, 0.35f);
        }
    }
    EXPECT_GE(frames, 84);
    EXPECT_LE(frames, 88);
    EXPECT_EQ(world.scenesLoaded(), (std::vector<std::string>{"DecodeStage", "DecodeStage"}));
    EXPECT_EQ(world.time.timeScale, 1.0f);
    EXPECT_EQ(StageListing(world), atLoad);
    EXPECT_EQ(world.FindGameObjectsWithTag("BGMSource").size(), 1u);
    EXPECT_EQ(world.FindGameObjectsWithTag("SESource").size(), 1u);

    // The new attempt plays: its player is alive and the music comes back.
    Step();
    ASSERT_NE(player(), nullptr);
    EXPECT_EQ(player()->GetHP(), 1);
    EXPECT_FALSE(Named("ScreenPanel")->GetComponent<engine::Animator>()->GetBool("FadeIn"));
    EXPECT_EQ(BGMPlayer::CurrentName(), "game");
    EXPECT_TRUE(BGMPlayer::IsFadeinBGM());
    EXPECT_EQ(engine::Prefs().GetInt("DieCount", 0), 1);
}

}  // namespace
}  // namespace swapshot::test

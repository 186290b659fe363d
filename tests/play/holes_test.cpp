// Leaving a stage: the clear hole (progress, the scene it leads to, trial play), the load-title hole, the title
// hole, and the rounding the clear stand uses. Stages are the shipped ones, built by the real play scene.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/analytics.h"
#include "engine/animator.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/prefs.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "objects/player.h"
#include "play/clear_controller.h"
#include "play/clear_hole.h"
#include "play/clear_record.h"
#include "play/clear_stand.h"
#include "play/load_menu_hole.h"
#include "play/load_title_hole.h"
#include "play/stage_record.h"
#include "play/title_hole.h"
#include "sound/bgm_player.h"
#include "sound/se_player.h"
#include "stagecode/data_manager.h"
#include "stagecode/trial_code.h"
#include "support/stage_world.h"

namespace swapshot::test {
namespace {

int CountLines(const std::string& line) {
    int n = 0;
    for (auto& l : engine::Log::Lines()) n += l == line;
    return n;
}

// Remembers every sensor it overlapped, so a test knows an entry really happened.
class TriggerRecorder : public engine::Component {
public:
    std::vector<std::string> entered;
    const char* TypeName() const override { return "TriggerRecorder"; }
    void OnTriggerEnter(engine::Collider2D& other) override { entered.push_back(other.gameObject().name); }
};

// The play scene with the game's own scenes, stores in memory, and the shipped stage catalogue.
class HoleTest : public PlayStageTest {
protected:
    void Play(int stageID, int progress) {
        ASSERT_NO_FATAL_FAILURE(PlayStageTest::Play(stageID, progress));
        player = world.FindWithTag("Player");
        hole = world.Find("ClearHole");
        ASSERT_NE(player, nullptr);
        ASSERT_NE(hole, nullptr);
    }
    // Puts the player on the clear hole and runs frames until the hole has seen it (at most a few).
    int EnterClearHole(const std::function<bool()>& seen) {
        player->SetPosition(hole->position());
        for (int frames = 1; frames <= 5; ++frames) {
            Step();
            if (seen()) return frames;
        }
        ADD_FAILURE() << "the hole never reacted";
        return 0;
    }
    Player& playerComponent() const { return *player->GetComponent<Player>(); }
    ClearHole& clearHole() const { return *hole->GetComponent<ClearHole>(); }
    engine::Rigidbody2D& playerBody() const { return *player->GetComponent<engine::Rigidbody2D>(); }
    bool FadeIn() const { return world.Find("ScreenPanel")->GetComponent<engine::Animator>()->GetBool("FadeIn"); }
    // A bare body with `tag` placed on the clear hole.
    TriggerRecorder* DropBody(const std::string& name, const std::string& tag) {
        engine::GameObject* o = world.CreateObjectDeferred(name, nullptr);
        o->tag = tag;
        o->SetPosition(hole->position());
        auto* body = o->AddComponent<engine::Rigidbody2D>();
        body->gravityScale = 0;
        o->AddComponent<engine::CircleCollider2D>()->radius = 0.3f;
        auto* recorder = o->AddComponent<TriggerRecorder>();
        world.FinishCreation(o);
        return recorder;
    }

    engine::GameObject* player = nullptr;
    engine::GameObject* hole = nullptr;
};

bool ProgressSaved() { return CountLines("SaveProgress called") > 0; }

TEST_F(HoleTest, ClearHoleIgnoresEverythingButThePlayer) {
    Play(11, 11);
    TriggerRecorder* enemy = DropBody("Enemy", "Enemy");
    TriggerRecorder* bullet = DropBody("Bullet", "Bullet");
    Step(180);
    // Both really overlapped the hole (as does the stage's own rock, which starts in it).
    EXPECT_EQ(enemy->entered, std::vector<std::string>{"ClearHole"});
    EXPECT_EQ(bullet->entered, std::vector<std::string>{"ClearHole"});
    EXPECT_FALSE(clearHole().hasEnter);
    EXPECT_EQ(CountLines("SaveProgress called"), 0);
    EXPECT_TRUE(engine::AnalyticsService().Events<nlohmann::json>().empty());
    EXPECT_EQ(world.time.timeScale, 1.0f);
    EXPECT_FALSE(FadeIn());
    EXPECT_EQ(world.scenesLoaded(), std::vector<std::string>{"DecodeStage"});
}

TEST_F(HoleTest, ClearHoleReactsToThePlayerOnce) {
    Play(11, 11);
    EnterClearHole(ProgressSaved);
    EXPECT_TRUE(clearHole().hasEnter);
    EXPECT_TRUE(playerComponent().isInvulnerable);
    EXPECT_NEAR(playerBody().angularVelocity(), 50 * 3.1415927f, 0.01f);

    // Back at the frontier, so that a second reaction would record and report the clear again.
    engine::Prefs().SetInt("Progress", 11);
    playerBody().SetAngularVelocity(0);
    clearHole().OnTriggerEnter(*player->GetComponent<engine::Collider2D>());
    EXPECT_EQ(playerBody().angularVelocity(), 0.0f) << "no second spin";
    EXPECT_EQ(CountLines("SaveProgress called"), 1);
    EXPECT_EQ(engine::AnalyticsService().Events<nlohmann::json>().size(), 1u);
    Step(150);
    EXPECT_EQ(world.scenesLoaded(), (std::vector<std::string>{"DecodeStage", "Clear"}));
}

TEST_F(HoleTest, ClearHoleLeavesForClearTwoRealSecondsAfterEntryAtHalfSpeed) {
    Play(11, 11);
    EnterClearHole(ProgressSaved);
    EXPECT_EQ(world.time.timeScale, 0.5f);
    EXPECT_TRUE(FadeIn());
    EXPECT_TRUE(BGMPlayer::IsFadeoutBGM());
    EXPECT_EQ(engine::Prefs().GetInt("Progress"), 12);
    Step(114);
    EXPECT_EQ(world.activeSceneName(), "DecodeStage") << "1 s of scaled time at 0.5 is 2 s of real time";
    EXPECT_EQ(world.time.timeScale, 0.5f);
    Step(10);
    EXPECT_EQ(world.activeSceneName(), "Clear");
    EXPECT_EQ(world.time.timeScale, 1.0f);
}

TEST_F(HoleTest, InTrialPlayTheClearHoleOnlyShieldsThePlayerAndSaysSo) {
    Play(11, 11);
    engine::GameObject* trial = world.CreateObject("Trial");
    trial->tag = "trialTag";
    auto* code = trial->AddComponent<TrialCode>();
    EnterClearHole([] { return CountLines("Clear!!!!!!!!!") > 0; });
    EXPECT_TRUE(playerComponent().isInvulnerable);
    EXPECT_FALSE(clearHole().hasEnter);
    EXPECT_EQ(playerBody().angularVelocity(), 0.0f);
    EXPECT_EQ(world.time.timeScale, 1.0f);
    Step(240);
    EXPECT_EQ(world.scenesLoaded(), std::vector<std::string>{"DecodeStage"});
    EXPECT_EQ(CountLines("SaveProgress called"), 0);
    EXPECT_FALSE(engine::Prefs().HasKey("LastPlayStage"));
    EXPECT_EQ(engine::Prefs().GetInt("Progress"), 11);
    EXPECT_TRUE(engine::AnalyticsService().Events<nlohmann::json>().empty());
    EXPECT_FALSE(FadeIn());
    // Every later entry says it again.
    clearHole().OnTriggerEnter(*player->GetComponent<engine::Collider2D>());
    EXPECT_EQ(CountLines("Clear!!!!!!!!!"), 2);
    // The author sees it beside "戻る".
    EXPECT_EQ(code->clears, 2);
    EXPECT_EQ(code->clearSign, "Cleared! The trial goes on.");
}

// A stage outside the catalogue with records of its own (a saved stage, the day's stage): its clear is kept
// under its record name and leads back to the stage select; the progress, the ending, the catalogue's records
// and the analytics never hear of it, even where its code is the final stage's at the final frontier.
TEST_F(HoleTest, AStageWithItsOwnRecordsKeepsThemAndLeavesTheProgressAlone) {
    EXPECT_FALSE(DataManager::SetPlayOwnStage({.recordName = "71"}, {"x", "0 0 0 0"}))
        << "a StageID cannot name own records";
    EXPECT_FALSE(DataManager::SetPlayOwnStage({.recordName = ""}, {"x", "0 0 0 0"}));
    Play(71, 71);
    const TextResource finalCode = *DataManager::GetPlayStagecodeText();
    int nextCalls = 0;
    OwnStage own{"My:test", "my stage", "My stages", "Menu", [&] {
                     ++nextCalls;
                     return DataManager::SetPlayOwnStage({.recordName = "My:second"}, finalCode);
                 }};
    ASSERT_TRUE(DataManager::SetPlayOwnStage(own, finalCode));
    EXPECT_EQ(DataManager::GetPlayStageData(), 0);
    StageRecord::StorePar("My:test", 2);
    world.LoadSceneNow("DecodeStage");
    Step();
    player = world.FindWithTag("Player");
    hole = world.Find("ClearHole");
    ASSERT_NE(DataManager::GetPlayOwnStage(), nullptr);
    StageRecord::CountShot();
    EnterClearHole([&] { return clearHole().hasEnter; });
    EXPECT_EQ(clearHole().LoadSceneName, "Clear") << "never the ending";
    EXPECT_EQ(engine::Prefs().GetInt(StageRecord::FewestShotsKey("My:test"), -1), 1);
    EXPECT_TRUE(engine::Prefs().HasKey(StageRecord::BestTimeKey("My:test")));
    EXPECT_EQ(StageRecord::BestStars("My:test"), 3) << "one shot against a par of 2";
    EXPECT_EQ(engine::Prefs().GetInt("Progress"), 71);
    EXPECT_FALSE(StageRecord::FewestShots(71)) << "the final stage still awaits its clear";
    EXPECT_FALSE(engine::Prefs().HasKey("LastPlayStage"));
    EXPECT_EQ(CountLines("SaveProgress called"), 0);
    EXPECT_TRUE(engine::AnalyticsService().Events<nlohmann::json>().empty());

    // The Clear screen shows the attempt against the par and offers "Next".
    ASSERT_TRUE(StepUntil([&] { return world.activeSceneName() == "Clear"; }, 200));
    Step();
    const ClearRecord* record = world.FindObjectOfType<ClearRecord>();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->par, 2);
    EXPECT_EQ(record->stars, 3);
    engine::GameObject* next = world.Find("NextButton");
    ASSERT_NE(next, nullptr);
    const engine::Rect r = next->GetComponent<engine::UIButton>()->PixelRect();
    const engine::Vec2 at{r.x + r.width / 2, r.y + r.height / 2};
    Step([&](engine::Input& in) { in.Press(at); });
    Step([&](engine::Input& in) { in.Release(at); });
    Step(2);
    EXPECT_EQ(nextCalls, 1);
    EXPECT_EQ(world.activeSceneName(), "DecodeStage");
    ASSERT_NE(DataManager::GetPlayOwnStage(), nullptr);
    EXPECT_EQ(DataManager::GetPlayOwnStage()->recordName, "My:second");

    // Without a next stage the screen goes back to the stage select, not to the title.
    player = world.FindWithTag("Player");
    hole = world.Find("ClearHole");
    EnterClearHole([&] { return clearHole().hasEnter; });
    ASSERT_TRUE(StepUntil([&] { return world.activeSceneName() == "Clear"; }, 200));
    Step();
    EXPECT_EQ(world.Find("NextButton"), nullptr);
    EXPECT_FALSE(StageRecord::BestStars("My:second")) << "no par known: no stars";
    EXPECT_TRUE(StageRecord::FewestShots("My:second"));
    EXPECT_EQ(ClearController::BackScene(), "Menu");
    ASSERT_TRUE(StepUntil([&] { return world.activeSceneName() != "Clear"; }, 400));
    EXPECT_EQ(world.activeSceneName(), "Menu");
    EXPECT_EQ(engine::Prefs().GetInt("Progress"), 71);
}

struct FinalStageCase {
    const char* what;
    int stageID, progress;
    const char* scene;
};

class ClearHoleTarget : public HoleTest, public ::testing::WithParamInterface<FinalStageCase> {};

TEST_P(ClearHoleTarget, OnlyTheFinalStageAtTheFrontierLeadsToTheEnding) {
    const FinalStageCase& c = GetParam();
    Play(11, c.progress);
    // The stage built is the first one; only the current stage's number matters to the hole.
    DataManager::SetPlayStageData(c.stageID);
    EnterClearHole([&] { return clearHole().hasEnter; });
    ASSERT_TRUE(clearHole().hasEnter);
    EXPECT_EQ(clearHole().LoadSceneName, c.scene);
}

INSTANTIATE_TEST_SUITE_P(Cases, ClearHoleTarget,
                         ::testing::Values(FinalStageCase{"FinalAtFrontier", 71, 71, "Message"},
                                           FinalStageCase{"FinalBelowFrontier", 71, 13, "Clear"},
                                           FinalStageCase{"OtherStageAtProgress71", 11, 71, "Clear"}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(HoleTest, LoadTitleHoleLeavesForTitleAfterTwoScaledSeconds) {
    Play(11, 11);
    const engine::ObjectTemplate* tmpl = engine::Resources::Template("LoadTitleHole");
    ASSERT_NE(tmpl, nullptr);
    engine::Instantiate(*tmpl, player->position(), 0, nullptr);
    Step();
    EXPECT_TRUE(FadeIn());
    EXPECT_NEAR(playerBody().angularVelocity(), 50 * 3.1415927f, 0.01f);
    EXPECT_EQ(world.time.timeScale, 1.0f) << "the hole leaves the time scale alone";
    // At half speed the two seconds take four.
    world.time.timeScale = 0.5f;
    Step(235);
    EXPECT_EQ(world.activeSceneName(), "DecodeStage");
    Step(10);
    EXPECT_EQ(world.activeSceneName(), "Title");
}

class TitleHoleReset : public HoleTest, public ::testing::WithParamInterface<bool> {};

TEST_P(TitleHoleReset, ResetsTheProgressWhenAskedThenReturnsToTheTitle) {
    const bool resetData = GetParam();
    Play(11, 13);
    engine::GameObject* o = world.CreateObjectDeferred("TitleHole", nullptr);
    o->SetPosition(player->position());
    o->AddComponent<TitleHole>()->ResetData = resetData;
    auto* sensor = o->AddComponent<engine::CircleCollider2D>();
    sensor->isTrigger = true;
    sensor->radius = 0.6f;
    world.FinishCreation(o);
    player->SetPosition(player->position());  // wake the resting body so the new sensor meets it
    Step(2);
    EXPECT_EQ(engine::Prefs().GetInt("Progress"), resetData ? 11 : 13);
    // The return has begun: the exit hole stands at the player.
    engine::GameObject* exit = world.Find("LoadMenuHole");
    ASSERT_NE(exit, nullptr);
    EXPECT_NEAR(exit->position().x, player->position().x, 1e-3);
    Step(125);
    EXPECT_EQ(world.activeSceneName(), "Title");
}

INSTANTIATE_TEST_SUITE_P(Cases, TitleHoleReset, ::testing::Bool());

// ---- Maths.RoundVector ----

struct RoundCase {
    engine::Vec2 in, out;
};

class RoundVector : public ::testing::TestWithParam<RoundCase> {};

TEST_P(RoundVector, RoundsEachComponentWithHalvesToEven) {
    const engine::Vec2 got = Maths::RoundVector(GetParam().in);
    EXPECT_EQ(got.x, GetParam().out.x) << "x of (" << GetParam().in.x << ", " << GetParam().in.y << ")";
    EXPECT_EQ(got.y, GetParam().out.y) << "y of (" << GetParam().in.x << ", " << GetParam().in.y << ")";
}

INSTANTIATE_TEST_SUITE_P(Table, RoundVector,
                         ::testing::Values(RoundCase{{0.5f, 1.5f}, {0, 2}}, RoundCase{{2.5f, -0.5f}, {2, 0}},
                                           RoundCase{{-1.5f, 0.7f}, {-2, 1}}, RoundCase{{-0.2f, 0}, {0, 0}},
                                           RoundCase{{2.5f, -2.5f}, {2, -2}}, RoundCase{{3.5f, -3.5f}, {4, -4}},
                                           RoundCase{{0.1f, -0.9f}, {0, -1}}, RoundCase{{-2.6f, 4.49f}, {-3, 4}}));

}  // namespace
}  // namespace swapshot::test

// The title world: letters that flip when hit (alone or in chains), the word "stage" at the starting place and the
// final stage's hole behind it, and the arrangement of the shipped title scene by progress and the set last played.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/game_components.h"
#include "camera/move_camera.h"
#include "engine/analytics.h"
#include "engine/animator.h"
#include "engine/camera.h"
#include "engine/particles.h"
#include "engine/physics.h"
#include "engine/prefs.h"
#include "engine/registry.h"
#include "engine/render.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "menus/pause_panel.h"
#include "menus/stage_hole_manager.h"
#include "menus/stage_select_hole.h"
#include "menus/start_text.h"
#include "menus/unscaled_animation.h"
#include "play/language.h"
#include "play/stage_record.h"
#include "sound/bgm_player.h"
#include "sound/se_player.h"
#include "stagecode/data_manager.h"
#include "support/stage_world.h"

namespace swapshot::test {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

class TitleTest : public StageWorldTest {
protected:
    void SetUp() override {
        StageWorldTest::SetUp();
        UseGameScenes();
        // As the game sets them up: shots pass through the player and through each other.
        ApplyPhysicsLayers(world);
    }
    void TearDown() override {
        world.time.timeScale = 1;
        StageWorldTest::TearDown();
    }

    // A tap toward a world point: pressed in one frame, released in the next (the player fires on release).
    void TapToward(engine::Vec2 at) {
        const engine::Vec2 screen = world.mainCamera()->WorldToScreenPoint({at.x, at.y, 0});
        world.input.BeginFrame();
        world.input.Press(screen);
        world.Frame(kFrame);
        world.input.BeginFrame();
        world.input.Release(screen);
        world.Frame(kFrame);
    }
    engine::GameObject* At(const std::string& path) { return engine::ResolvePath(world, nullptr, path); }
    std::string TextOf(engine::GameObject* o) { return o->GetComponent<engine::TextRenderer>()->text; }
    engine::GameObject* Player() { return world.FindWithTag("Player"); }

    // A letter under `parent`, as the title scene authors them.
    StartText* AddLetter(engine::GameObject* parent, const std::string& text, int arrowID, bool active = true) {
        engine::GameObject* o = world.CreateObject("Letter", parent);
        o->AddComponent<engine::TextRenderer>()->text = text;
        auto* letter = o->AddComponent<StartText>();
        letter->ArrowID = arrowID;
        o->SetActive(active);
        return letter;
    }
};

// ---- flips ----

TEST_F(TitleTest, FlipTableTurnsArrowsAndTheStartWordAndLeavesOtherTextsAlone) {
    struct Case {
        std::string from;
        int set;
        std::string to;
    } cases[] = {{"→", 1, "←"},       {"←", 1, "→"},         {"↑", 1, "↓"},
                 {"↓", 1, "↑"},       {"Start", 1, "stage"}, {"stage", 6, "Start"},
                 {"stage", 7, "End"}, {"End", 7, "End"},     {"swapshot", 1, "swapshot"},
                 {"", 1, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from + " with progress set " + std::to_string(c.set));
        EXPECT_EQ(StartText::FlippedText(c.from, c.set), c.to);
    }
}

TEST_F(TitleTest, ChainedFlipsFollowTheArrowRoles) {
    struct Case {
        const char* name;
        std::vector<int> arrows;
        std::vector<bool> active;
        int hit;
        std::vector<std::string> after;  // every letter starts as "↑"
    } cases[] = {
        {"a hit on 6 flips every letter once", {6, 1, 0}, {true, true, true}, 0, {"↓", "↓", "↓"}},
        {"a hit on 1 flips itself and the 6", {6, 1, 0}, {true, true, true}, 1, {"↓", "↓", "↑"}},
        {"a hit on any other letter flips only it", {6, 1, 0}, {true, true, true}, 2, {"↑", "↑", "↓"}},
        {"two 1s make the 6 flip four times", {6, 1, 1, 0}, {true, true, true, true}, 0, {"↑", "↓", "↓", "↓"}},
        {"a 6 without a 1 flips itself twice", {6, 0, 0}, {true, true, false}, 0, {"↑", "↓", "↑"}},
    };
    engine::Prefs().SetInt("Progress", 11);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::GameObject* parent = world.CreateObject("Group");
        std::vector<StartText*> letters;
        for (size_t i = 0; i < c.arrows.size(); ++i)
            letters.push_back(AddLetter(parent, "↑", c.arrows[i], c.active[i]));
        letters[static_cast<size_t>(c.hit)]->OnCollisionEnter(engine::Collision{});
        for (size_t i = 0; i < letters.size(); ++i)
            EXPECT_EQ(letters[i]->gameObject().GetComponent<engine::TextRenderer>()->text, c.after[i])
                << "letter " << i;
        world.Destroy(parent);
        Step(1);
    }
}

TEST_F(TitleTest, AnAuthoredStageWordStartsHiddenAndOutOfTheSimulation) {
    engine::Prefs().SetInt("Progress", 11);
    engine::GameObject* player = world.CreateObject("Player");
    player->tag = "Player";
    player->SetPosition({8, 0, 0});
    StartText* word = AddLetter(nullptr, "stage", 0);
    auto* body = word->gameObject().AddComponent<engine::Rigidbody2D>();
    body->bodyType = engine::BodyType::Static;
    word->gameObject().AddComponent<engine::CircleCollider2D>();
    Step(1);
    EXPECT_LE(word->cmpText->color.a, 0.0f);
    EXPECT_FALSE(body->simulated());
}

// ---- the shipped title scene ----

class TitleSceneTest : public TitleTest {
protected:
    void Load(int progress, int lastPlayStage) {
        engine::Prefs().SetInt("Progress", progress);
        if (lastPlayStage) engine::Prefs().SetInt("LastPlayStage", lastPlayStage);
        world.LoadSceneNow("Title");
        // The places of the letters as the scene authors them, before the title preparation moves any.
        for (int i = 0; i < 12; ++i) slots.push_back(Letter(i)->position());
        Step(1);
    }
    engine::GameObject* Letter(int i) { return At("/Trail/L" + std::to_string(i)); }
    engine::GameObject* Word() { return At("/StartWord"); }
    std::vector<engine::Vec3> slots;
};

// While nothing the player does is kept, the title says so, and so does the pause panel when open; once saving
// off (another copy holds the data folder) is known, that is what it says.
TEST_F(TitleSceneTest, TheTitleAndThePanelSayWhenNothingIsSaved) {
    Load(11, 0);
    PausePanel panel;
    EXPECT_EQ(panel.SavingNotice(world), "");
    engine::Prefs().NoteSaveFailure();
    EXPECT_EQ(panel.SavingNotice(world), Tr("savingFailed"));
    EXPECT_NE(Tr("savingFailed"), "");

    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("swapshot-notice-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    {
        engine::Preferences holder;  // the other copy
        holder.Open(folder.string());
        ::testing::internal::CaptureStderr();
        engine::Prefs().Open(folder.string());
        ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(panel.SavingNotice(world), Tr("savingOff"));
        world.LoadSceneNow("DecodeStage");
        EXPECT_EQ(panel.SavingNotice(world), "") << "in play only the open panel says it";
        panel.Open(world);
        EXPECT_EQ(panel.SavingNotice(world), Tr("savingOff"));
        engine::Prefs().OpenInMemory();
    }
    std::filesystem::remove_all(folder);
}

TEST_F(TitleSceneTest, ArrangementFollowsProgressAndTheSetLastPlayed) {
    const std::vector<std::string> authored = {"", "→", "→", "↑", "↑", "←", "←", "←", "←", "↓", "↓", "←"};
    const std::vector<std::string> set6 = {"", "←", "←", "↓", "↓", "→", "→", "→", "→", "↑", "↑", "→"};
    struct Case {
        int progress, last;
        engine::Vec3 player;
        int arrangedSet;     // letters 1 to 2k − 1 flipped and moved down one place; 0: none
        std::string active;  // per letter
        bool worldOpen;      // the ring of stepping rocks and the other gates
        bool hint;           // a highlight: the first shot, or the way to the final stage while it waits
    } cases[] = {
        {11, 0, {0, -4.15f, 0}, 0, "110101010100", false, true},
        {34, 25, {16.75f, -0.25f, 0}, 2, "111111010100", true, false},
        {71, 71, {-17.27f, -0.37f, 0}, 6, "111111111111", true, true},
        {71, 65, {-17.27f, -0.37f, 0}, 6, "111111111111", true, true},
        {71, 35, {17.47f, 8.5f, 0}, 3, "111111111111", true, true},
        {34, 75, {0, -4.15f, 0}, 0, "111111010100", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("progress " + std::to_string(c.progress) + ", last played " + std::to_string(c.last));
        slots.clear();
        Load(c.progress, c.last);
        const engine::Vec3 p = Player()->position();
        EXPECT_NEAR(p.x, c.player.x, 1e-4f);
        EXPECT_NEAR(p.y, c.player.y, 1e-4f);
        const int moved = c.arrangedSet ? 2 * c.arrangedSet - 1 : 0;
        for (int i = 0; i < 12; ++i) {
            SCOPED_TRACE("letter " + std::to_string(i));
            const bool flipped = i >= 1 && i <= moved;
            EXPECT_EQ(TextOf(Letter(i)), flipped ? set6[static_cast<size_t>(i)] : authored[static_cast<size_t>(i)]);
            const engine::Vec3 expected = slots[static_cast<size_t>(flipped ? i - 1 : i)];
            EXPECT_NEAR(Letter(i)->position().x, expected.x, 1e-4f);
            EXPECT_NEAR(Letter(i)->position().y, expected.y, 1e-4f);
            EXPECT_EQ(Letter(i)->activeSelf(), c.active[static_cast<size_t>(i)] == '1');
        }
        EXPECT_TRUE(At("/Stage/Home")->activeSelf());
        EXPECT_EQ(At("/Stage/Ring")->activeSelf(), c.worldOpen);
        EXPECT_EQ(At("/Stage/Gates")->activeSelf(), c.worldOpen);
        EXPECT_EQ(world.Find("TitleHighlight") != nullptr, c.hint);
        engine::Prefs().DeleteAll();
    }
}

TEST_F(TitleSceneTest, StartWordFlipsToStageAndBackBeforeTheLastSet) {
    Load(34, 0);
    const engine::Vec2 word = Word()->position().xy();
    TapToward(word);
    Step(20);
    EXPECT_EQ(TextOf(Word()), "stage");
    // The player stands at the starting place: the word stays in sight and can be hit again.
    EXPECT_GE(Word()->GetComponent<engine::TextRenderer>()->color.a, 1.0f);
    TapToward(word);
    Step(20);
    EXPECT_EQ(TextOf(Word()), "Start");
    EXPECT_EQ(world.FindObjectOfType<StageSelectHole>(), nullptr);
}

TEST_F(TitleSceneTest, StageWordFadesWithTheDistanceToTheStartingPlace) {
    Load(11, 0);
    TapToward(Word()->position().xy());
    Step(20);
    ASSERT_EQ(TextOf(Word()), "stage");
    auto* label = Word()->GetComponent<engine::TextRenderer>();
    auto* body = Word()->GetComponent<engine::Rigidbody2D>();
    auto* sparkle = At("/StartWord/Sparkle")->GetComponent<engine::ParticleSystem>();
    Player()->SetPosition({6, -4.15f, 0});
    Step(50);
    EXPECT_NEAR(label->color.a, 0.5f, 0.02f);
    EXPECT_FALSE(body->simulated());
    EXPECT_FALSE(sparkle->isPlaying());
    Step(60);
    EXPECT_LE(label->color.a, 0.0f);
    Player()->SetPosition({0, -4.15f, 0});
    Step(30);
    EXPECT_NEAR(label->color.a, 0.3f, 0.02f);
    EXPECT_TRUE(body->simulated());
    EXPECT_TRUE(sparkle->isPlaying());
}

TEST_F(TitleSceneTest, AfterEverySetTheStageWordOpensTheFinalHoleBesideTheStart) {
    Load(71, 0);
    const engine::Vec2 word = Word()->position().xy();
    // The highlight shows the way: the word first, then the rock beside the hole it opens.
    auto hint = [&] { return world.Find("TitleHighlight")->position().xy(); };
    EXPECT_NEAR(engine::Distance(hint(), word), 0, 1e-4f);
    TapToward(word);
    Step(20);
    TapToward(word);
    Step(2);
    ASSERT_EQ(TextOf(Word()), "End");
    EXPECT_EQ(world.FindObjectOfType<StageSelectHole>(), nullptr);
    Step(20);  // 0.3 s after "End"
    StageSelectHole* hole = world.FindObjectOfType<StageSelectHole>();
    ASSERT_NE(hole, nullptr);
    EXPECT_EQ(hole->StageID, 71);
    EXPECT_TRUE(hole->isBoss);
    EXPECT_NEAR(hole->gameObject().position().x, word.x, 1e-4f);
    EXPECT_NEAR(hole->gameObject().position().y, word.y, 1e-4f);
    Step(1);
    EXPECT_NEAR(engine::Distance(hint(), At("/Stage/Home/HomeRock")->position().xy()), 0, 0.05f);
    // The hole reaches the rock beside the starting place: one swap with it drops the player in.
    TapToward(At("/Stage/Home/HomeRock")->position().xy());
    Step(150);
    EXPECT_EQ(engine::Prefs().GetInt("LastPlayStage", 0), 71);
    EXPECT_EQ(world.activeSceneName(), "DecodeStage");
    EXPECT_EQ(DataManager::GetPlayStageData(), 71);
    // "End" is final.
    EXPECT_EQ(StartText::FlippedText("End", 7), "End");
    // Once the final stage is cleared the title shows no way to it.
    engine::Prefs().SetInt(StageRecord::FewestShotsKey(71), 5);
    Load(71, 71);
    EXPECT_EQ(world.Find("TitleHighlight"), nullptr);
}

TEST_F(TitleSceneTest, OnceTheFirstSetIsClearedTheRingOfRocksLeadsToTheOtherGates) {
    Load(21, 13);
    // Back from set 1 at the starting place: the rock beside it, three stepping rocks to the right, then the rock
    // on gate 2.
    for (const char* rock : {"/Stage/Home/HomeRock", "/Stage/Ring/Stone1", "/Stage/Ring/Stone2", "/Stage/Ring/Stone3",
                             "/Stage/Gates/GateRock2"}) {
        SCOPED_TRACE(rock);
        const engine::Vec3 at = At(rock)->position();
        TapToward(at.xy());
        Step(120);
        if (world.activeSceneName() != "Title") break;
        // Rocks turn slowly where they lie, so the player lands where the rock was when the shot struck.
        EXPECT_NEAR(Player()->position().x, at.x, 0.05f);
        EXPECT_NEAR(Player()->position().y, at.y, 0.05f);
    }
    Step(90);  // the gate changes the scene a second after the player lands in it
    EXPECT_EQ(world.activeSceneName(), "Menu");
    EXPECT_EQ(StageHoleManager::currentStageSetNum(), 2);
}

TEST_F(TitleTest, UnscaledAnimationRunsTheAnimatorOnRealTime) {
    engine::GameObject* o = world.CreateObject("Animated");
    auto* animator = o->AddComponent<engine::Animator>();
    o->AddComponent<unscaledAnimation>();
    ASSERT_EQ(animator->updateMode, engine::Animator::UpdateMode::Normal);
    Step(1);
    EXPECT_EQ(animator->updateMode, engine::Animator::UpdateMode::UnscaledTime);
}

}  // namespace
}  // namespace swapshot::test

// "My stages": the stages saved in the editor as a set of their own after the shipped ones, a page of holes at a
// time, each played to a clear with records of its own while the shipped progress stays as it was.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/ui.h"
#include "menus/stage_hole_manager.h"
#include "menus/stage_select_hole.h"
#include "play/language.h"
#include "play/stage_record.h"
#include "stagecode/data_manager.h"
#include "stagecode/saved_stages.h"
#include "support/run_game.h"
#include "support/stage_world.h"
#include "tools/saved_stage_solver.h"

namespace swapshot::test {
namespace {

namespace fs = std::filesystem;

// Saves `code` as the editor does, as Data/StageData/<name>.txt of `data`.
void Save(const fs::path& data, const std::string& name, const std::string& code) {
    fs::create_directories(data / "Data" / "StageData");
    std::ofstream(data / "Data" / "StageData" / (name + ".txt"), std::ios::binary) << code;
}

std::string Shipped(const std::string& relative) { return ReadFile(fs::path(RepoAssets()) / "stages" / relative); }

bool Logged(const std::string& part) {
    const auto& log = engine::Log::Lines();
    return std::any_of(log.begin(), log.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

class MyStagesTest : public PlayStageTest {
protected:
    void SetUp() override {
        PlayStageTest::SetUp();
        engine::Prefs().Open(data.string());
    }
    // The stage select world as it stands after the scene's first frame.
    StageHoleManager* Manager() { return world.FindObjectOfType<StageHoleManager>(); }
    std::vector<StageSelectHole*> Holes() { return ComponentsIn<StageSelectHole>(world); }
    std::vector<std::string> Plates() {
        std::vector<std::string> plates;
        for (StageSelectHole* h : Holes()) plates.push_back(h->plate);
        return plates;
    }
    int Rocks() {
        int rocks = 0;
        world.Walk([&](const engine::GameObject& o) {
            rocks += o.name == "Rock";
            return true;
        });
        return rocks;
    }
    std::string SetLabel() {
        return engine::ResolvePath(world, nullptr, "/UI/SetName")->GetComponent<engine::UIButton>()->label;
    }
    // The controls' next or previous, and the rebuilt world's first frame.
    void Go(bool next) {
        ASSERT_TRUE(next ? Manager()->ShowNext() : Manager()->ShowPrevious());
        Step(2);
    }

    TempFolder data{"mystages"};
};

// After set 6 the controls reach "My stages": a hole per saved stage in name order, each with its name (cut
// to the plate); a damaged save and one without a player are named in the log and left out; the pages go on
// as far as there are stages, the slots past the last one stay empty, and back leads to set 6 again.
TEST_F(MyStagesTest, SavedStagesFollowTheShippedSetsAPageAtATime) {
    const std::string code = Shipped("set1/11.txt");
    Save(data, "b second", code);
    Save(data, "A first", Shipped("set1/12.txt"));
    Save(data, "broken", "0 0 0 0\n3 x 0 0");
    Save(data, "no player", "3 0 0 0");
    for (int i = 1; i <= 8; ++i) Save(data, "c" + std::to_string(i) + " a name far too long to show", code);
    engine::Prefs().SetInt("Progress", 61);
    world.LoadSceneNow("Menu");
    Step();
    ASSERT_EQ(StageHoleManager::currentStageSetNum(), 6);
    ASSERT_EQ(Holes().size(), 5u);

    Go(true);
    EXPECT_EQ(StageHoleManager::myStagesPage(), 1);
    EXPECT_EQ(SetLabel(), Tr("myStages") + " 1/2");
    EXPECT_EQ(Plates(),
              (std::vector<std::string>{"A first", "b second", "c1 a name f...", "c2 a name f...", "c3 a name f...",
                                        "c4 a name f...", "c5 a name f...", "c6 a name f..."}));
    EXPECT_TRUE(Logged("Data/StageData/broken.txt is left out: line 2 cannot be read"));
    EXPECT_TRUE(Logged("Data/StageData/no player.txt is left out: it has no player"));
    for (StageSelectHole* h : Holes()) EXPECT_TRUE(h->gameObject().activeSelf()) << h->plate << ": never locked";

    // The page's last hole plays its stage; "Next" plays the first of the next page, which the way back shows.
    ASSERT_TRUE(Holes().back()->play());
    ASSERT_NE(DataManager::GetPlayOwnStage(), nullptr);
    EXPECT_EQ(DataManager::GetPlayOwnStage()->title, "c6 a name far too long to show");
    const std::function<bool()> next = DataManager::GetPlayOwnStage()->playNext;
    ASSERT_TRUE(next && next());
    EXPECT_EQ(DataManager::GetPlayOwnStage()->title, "c7 a name far too long to show");
    world.LoadSceneNow("Menu");
    Step(2);
    EXPECT_EQ(SetLabel(), Tr("myStages") + " 2/2");
    EXPECT_EQ(Plates(), (std::vector<std::string>{"c7 a name f...", "c8 a name f..."}));
    EXPECT_EQ(Rocks(), 2) << "no rock on an empty slot";
    EXPECT_FALSE(Manager()->ShowNext()) << "nothing after the last page";

    Go(false);
    Go(false);
    EXPECT_EQ(StageHoleManager::myStagesPage(), 0);
    EXPECT_EQ(StageHoleManager::currentStageSetNum(), 6);
    EXPECT_EQ(SetLabel(), "Set 6");
    EXPECT_FALSE(engine::ResolvePath(world, nullptr, "/UI/StageEditor")->activeSelf());
}

TEST_F(MyStagesTest, WithNothingSavedThePageSaysHowToMakeAStage) {
    StageHoleManager::SetMyStagesPage(1);
    world.LoadSceneNow("Menu");
    Step(3);
    EXPECT_TRUE(Holes().empty());
    EXPECT_EQ(Rocks(), 0);
    engine::GameObject* how = world.Find("MyStagesNote2");
    ASSERT_NE(how, nullptr);
    EXPECT_EQ(how->GetComponent<engine::TextRenderer>()->text, Tr("myStagesHow"));
    EXPECT_EQ(world.Find("MenuHighlight"), nullptr) << "the first-play highlight points at set 1's hole";
    // The way to the editor is on the page (and only in My stages).
    engine::GameObject* editor = engine::ResolvePath(world, nullptr, "/UI/StageEditor");
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->activeSelf());
    const engine::Rect r = editor->GetComponent<engine::UIButton>()->PixelRect();
    const engine::Vec2 at{r.x + r.width / 2, r.y + r.height / 2};
    Step([&](engine::Input& in) { in.Press(at); });
    Step([&](engine::Input& in) { in.Release(at); });
    Step(2);
    EXPECT_EQ(world.activeSceneName(), "Edit");
}

// A stage's name is the author's: one that happens to be a word of the game's own is not translated.
TEST_F(MyStagesTest, AStagesNameIsShownAsWrittenInEveryLanguage) {
    Save(data, "Title", Shipped("set1/11.txt"));
    engine::Prefs().SetString("Language", "ja");
    StageHoleManager::SetMyStagesPage(1);
    world.LoadSceneNow("Menu");
    Step(2);
    ASSERT_EQ(Holes().size(), 1u);
    ASSERT_NE(Tr("Title"), "Title") << "the game's own word is translated";
    engine::GameObject* label = Holes()[0]->gameObject().FindChild("Label");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetComponent<engine::TextRenderer>()->Shown(), "Title");
}

// While the page is shown, each of its stages is solved in the background, one at a time: a par where a way
// exists, "none" where it does not, so neither is solved again; the world goes on meanwhile.
TEST_F(MyStagesTest, ThePageSolvesItsStagesInTheBackgroundForTheirPar) {
    Save(data, "one shot", Shipped("set1/11.txt"));
    Save(data, "walled in", "0 -5 0 0\n3 5 0 0");  // nothing to swap with: no way to the hole
    SavedStageSolver::program = SWAPSHOT_BINARY;
    StageHoleManager::SetMyStagesPage(1);
    world.LoadSceneNow("Menu");
    const std::string solvable = SavedStageRecordName(Shipped("set1/11.txt"));
    const std::string walled = SavedStageRecordName("0 -5 0 0\n3 5 0 0");
    for (int i = 0; i < 3000 && !(StageRecord::ParSolved(solvable) && StageRecord::ParSolved(walled)); ++i) {
        Step();
        usleep(10000);
    }
    SavedStageSolver::program.clear();
    EXPECT_EQ(StageRecord::StoredPar(solvable), 1);
    EXPECT_TRUE(StageRecord::ParSolved(walled));
    EXPECT_FALSE(StageRecord::StoredPar(walled));
}

// Records follow the stage, not its file: a renamed copy keeps them, an edited stage starts without.
TEST(SavedStageRecords, FollowTheStageCodeNotTheFileName) {
    const std::string code = "0 -5 0 0\n3 5 0 0";
    EXPECT_EQ(SavedStageRecordName(code), SavedStageRecordName("0 -5 0 0\r\n3 5 0 0\n"));
    EXPECT_NE(SavedStageRecordName(code), SavedStageRecordName("0 -5 0 0\n3 6 0 0"));
    EXPECT_EQ(SavedStageRecordName(code).rfind("My:", 0), 0u);
}

// The whole path in the real game, headless, on a data folder of its own: the stage select's "next" control six
// times from set 1 to "My stages", a shot into the saved stage's hole, the one shot that clears it, the Clear
// screen and back to "My stages"; the records are the stage's own, and the shipped progress never moved.
TEST(MyStagesRun, ASavedStageIsPlayedToAClearFromTheStageSelect) {
    TempFolder dir{"mystagesrun"};
    Save(dir / "data", "First steps", Shipped("set1/11.txt"));
    std::string script;
    for (int i = 1; i <= 6; ++i) script += std::to_string(i * 10) + " tap 192 662\n";  // the ▶ control
    script += "100 tapw -6.75 2\n";  // the rock on the first slot: the swap lands on its hole
    script += "400 tapw 5 0\n";      // the stage's rock, in its clear hole
    std::ofstream(dir / "in.txt") << script;
    const GameRun run = RunGame("--headless --scene Menu --frames 1000 --input " + Quoted(dir / "in.txt") +
                                    " --data-dir " + Quoted(dir / "data"),
                                dir);
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::string> scenes;
    for (const auto& s : run.dump["scenesLoaded"]) scenes.push_back(s["name"]);
    ASSERT_GE(scenes.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(scenes.end() - 3, scenes.end()),
              (std::vector<std::string>{"DecodeStage", "Clear", "Menu"}));
    const nlohmann::json& prefs = run.dump["prefs"];
    const std::string name = SavedStageRecordName(Shipped("set1/11.txt"));
    EXPECT_EQ(prefs.value(StageRecord::FewestShotsKey(name), -1), 1) << prefs.dump();
    EXPECT_TRUE(prefs.contains(StageRecord::BestTimeKey(name)));
    EXPECT_FALSE(prefs.contains("Progress"));
    EXPECT_FALSE(prefs.contains("LastPlayStage"));
    EXPECT_FALSE(prefs.contains(StageRecord::FewestShotsKey(11)));
    EXPECT_TRUE(run.dump["events"].empty());
    EXPECT_FALSE(fs::exists(dir / "data" / "replays" / "11-best.txt"));
}

}  // namespace
}  // namespace swapshot::test

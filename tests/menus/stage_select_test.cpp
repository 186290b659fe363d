// The stage select world: one hole per stage the catalogue holds, none for a stage it lacks; before any clear,
// a highlight from the first frame shows the shot that reaches hole 1-1.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/game_components.h"
#include "engine/animator.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/ui.h"
#include "menus/stage_hole_manager.h"
#include "menus/stage_select_hole.h"
#include "play/language.h"
#include "play/stage_record.h"
#include "play/tutorial.h"
#include "support/stage_world.h"

namespace swapshot::test {
namespace {

namespace fs = std::filesystem;

class StageSelectTest : public PlayStageTest {
protected:
    void TearDown() override {
        PlayStageTest::TearDown();
        engine::Resources::SetRoot(RepoAssets());
    }

    /// A copy of the game's assets whose catalogue keeps only the first `keep` stages of set 1; the set's
    /// layout still places five holes.
    void UseCatalogueWithFirstSetCutTo(size_t keep) {
        fs::copy(RepoAssets(), copy, fs::copy_options::recursive);
        const fs::path data = copy / "Data" / "StageCode_Data.json";
        nlohmann::json catalogue = nlohmann::json::parse(ReadFile(data.string()));
        auto& list = catalogue["StageCodeText"][0]["List"];
        ASSERT_GT(list.size(), keep);
        list.erase(list.begin() + static_cast<long>(keep), list.end());
        auto& par = catalogue["StageCodeText"][0]["Par"];
        par.erase(par.begin() + static_cast<long>(keep), par.end());
        std::ofstream(data) << catalogue.dump(1);
        engine::Resources::SetRoot(copy.string());
        PrepareGameWorld(world);  // the build order and scenes of the copy
    }

    /// Loads the stage select world of set 1 with this progress and runs its first frame.
    void OpenMenu(int progress) {
        engine::Prefs().SetInt("Progress", progress);
        world.LoadSceneNow("Menu");
        Step();
    }

    std::vector<StageSelectHole*> Holes() { return ComponentsIn<StageSelectHole>(world); }

    TempFolder copy{"menu"};
};

TEST_F(StageSelectTest, EveryStageOfTheSetHasItsHoleAndTheLastIsTheBoss) {
    OpenMenu(15);
    const auto holes = Holes();
    ASSERT_EQ(holes.size(), 5u);
    for (size_t k = 0; k < holes.size(); ++k) {
        EXPECT_EQ(holes[k]->StageID, 11 + static_cast<int>(k));
        EXPECT_EQ(holes[k]->isBoss, k == 4) << holes[k]->StageID;
        EXPECT_TRUE(holes[k]->gameObject().activeSelf()) << holes[k]->StageID;
    }
}

TEST_F(StageSelectTest, AHoleWhoseStageTheCatalogueLacksIsNeverBuilt) {
    UseCatalogueWithFirstSetCutTo(3);
    OpenMenu(15);
    const auto holes = Holes();
    ASSERT_EQ(holes.size(), 3u) << "only stages 11 to 13 exist";
    for (size_t k = 0; k < holes.size(); ++k) EXPECT_EQ(holes[k]->StageID, 11 + static_cast<int>(k));
    EXPECT_TRUE(holes.back()->isBoss) << "the set's last stage is 13 now";

    // One line for each hole left out, naming its layout line and its stage.
    std::vector<std::string> notes;
    for (const std::string& line : engine::Log::Lines())
        if (line.find("is not in the stage catalogue") != std::string::npos) notes.push_back(line);
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_NE(notes[0].find("layout.txt:71:"), std::string::npos) << notes[0];
    EXPECT_NE(notes[0].find("StageID 14"), std::string::npos) << notes[0];
    EXPECT_NE(notes[1].find("layout.txt:72:"), std::string::npos) << notes[1];
    EXPECT_NE(notes[1].find("StageID 15"), std::string::npos) << notes[1];
}

TEST_F(StageSelectTest, BeforeAnyClearTheHighlightShowsFromTheFirstFrameWhereToShootForHole11) {
    OpenMenu(11);
    auto* tutorial = world.FindObjectOfType<Tutorial>();
    ASSERT_NE(tutorial, nullptr);
    engine::GameObject* highlight = world.Find("MenuHighlight");
    ASSERT_NE(highlight, nullptr) << "no highlight after the first frame";
    auto* animator = highlight->GetComponent<engine::Animator>();
    ASSERT_NE(animator, nullptr);
    EXPECT_EQ(animator->GetInteger("MoveCount"), -1);
    EXPECT_EQ(tutorial->cameraComp.get(), world.mainCamera()->gameObject().GetComponent<MoveCamera>());

    // The one target is the rock lying on hole 1-1, and the highlight's ring stands on it.
    ASSERT_EQ(tutorial->TouchList.size(), 1u);
    engine::GameObject* rock = tutorial->TouchList[0].get();
    ASSERT_NE(rock, nullptr) << "the target must be a rock the layout built";
    EXPECT_EQ(rock->tag, "ShiftableItem");
    const StageSelectHole* first = Holes().front();
    ASSERT_EQ(first->StageID, 11);
    EXPECT_LT(engine::Distance(rock->position(), first->gameObject().position()), 0.05f);
    engine::GameObject* marker = highlight->FindChild("Marker");
    ASSERT_NE(marker, nullptr);
    EXPECT_TRUE(marker->activeInHierarchy());
    EXPECT_LT(engine::Distance(marker->position(), rock->position()), 0.05f);

    // Shifting with it counts the step; the highlight still holds -1.
    player()->Shift(rock);
    ASSERT_TRUE(StepUntil([&] { return !player()->isShifting; }, 300));
    Step();
    EXPECT_EQ(tutorial->currentNum, 1);
    EXPECT_EQ(animator->GetInteger("MoveCount"), -1);
}

TEST_F(StageSelectTest, AfterAClearTheWorldShowsNoHighlight) {
    OpenMenu(12);
    Steps(5);
    EXPECT_EQ(world.Find("MenuHighlight"), nullptr);
}

// Every set cleared: the progress is the final stage, whose set has no stage select world. The world of the
// last set opens, and its title control names the way to the final stage (until that is cleared).
TEST_F(StageSelectTest, AfterTheLastSetTheWorldShowsItAndPointsToTheFinalStage) {
    OpenMenu(71);
    EXPECT_EQ(StageHoleManager::currentStageSetNum(), 6);
    const std::vector<StageSelectHole*> holes = Holes();
    ASSERT_EQ(holes.size(), 5u);
    EXPECT_EQ(holes.back()->StageID, 65);
    auto titleLabel = [&] {
        return engine::ResolvePath(world, nullptr, "/UI/Title")->GetComponent<engine::UIButton>()->label;
    };
    EXPECT_EQ(titleLabel(), Tr("toFinalStage"));
    engine::Prefs().SetInt(StageRecord::FewestShotsKey(71), 5);
    world.LoadSceneNow("Menu");
    Step();
    EXPECT_EQ(titleLabel(), "Title");
}

// A shot at the rock on a locked stage's slot vanishes there with its sound and moves nobody; the rock on an
// open stage's slot swaps as before.
TEST_F(StageSelectTest, ARockOnALockedSlotRefusesTheShift) {
    struct Case {
        const char* what;
        engine::Vec2 rock;  // the slots of stages 1-1 and 1-2 in set 1's layout
        bool swaps;
    };
    const Case cases[] = {{"open 1-1", {-5, 2}, true}, {"locked 1-2", {0, 2}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenMenu(11);
        WaitUntilReady();
        const engine::Vec3 start = playerObject()->position();
        auto vanished = [] {
            const auto sounds = Sounds();
            return std::count(sounds.begin(), sounds.end(), "disapear");
        };
        const auto before = vanished();
        Tap(c.rock);
        bool shifted = false;
        for (int i = 0; i < 240; ++i) {
            Step();
            shifted |= player()->isShifting;
        }
        EXPECT_EQ(shifted, c.swaps);
        EXPECT_EQ(vanished() - before, c.swaps ? 0 : 1);
        if (!c.swaps) {
            EXPECT_LT(engine::Distance(playerObject()->position(), start), 0.05f);
        }
    }
}

}  // namespace
}  // namespace swapshot::test

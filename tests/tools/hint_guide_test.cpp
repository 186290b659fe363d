// The hint: every shipped stage is cleared by tapping where its ghost line points, shot after shot; a shot
// off the path is solved again from where the player stands; the offer comes after deaths or time, and a
// hint shown caps the clear's stars.
#include "tools/hint_guide.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/prefs.h"
#include "engine/resources.h"
#include "objects/player.h"
#include "play/stage_record.h"
#include "stagecode/share_code.h"
#include "stagecode/stage_code_data.h"
#include "support/stage_world.h"

namespace swapshot::test {
namespace {

class HintTest : public PlayStageTest {
protected:
    HintGuide* Guide() { return HintGuide::In(world); }

    // A tap as the input script makes it: pressed in one frame, released (and fired) in the next.
    void TapAt(engine::Vec2 at) {
        const engine::Vec2 screen = ScreenOf(at);
        Step([&](engine::Input& in) { in.Press(screen); });
        Step([&](engine::Input& in) { in.Release(screen); });
    }

    // Taps each shot the hint shows as soon as it shows, until the stage is cleared or `cap` frames pass.
    // Returns the shots made.
    int FollowHint(int cap, int made = 0) {
        for (int frame = 0; frame < cap; ++frame) {
            if (Player* p = player(); p && p->isInvulnerable) return made;
            HintGuide* guide = Guide();
            if (guide && guide->shown() && guide->shown()->number == made + 1) {
                TapAt(guide->shown()->aim);
                ++made;
            } else {
                Step();
                // A solve in the background takes real time.
                if (guide && guide->solving()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        }
        ADD_FAILURE() << "the stage was not cleared in " << cap << " frames; the hint says \""
                      << (Guide() ? Guide()->Message() : std::string("nothing")) << "\"";
        return made;
    }

    // Steps until `done`, in real time as well: the solve runs in a process of its own (at most a minute).
    bool StepWhileSolving(const std::function<bool()>& done) {
        const auto start = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() - start < std::chrono::seconds(60)) {
            Step();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    void PressH() {
        Step([](engine::Input& in) { in.KeyDown("h"); });
        Step([](engine::Input& in) { in.KeyUp("h"); });
    }
};

std::vector<int> CatalogueStages() {
    engine::Resources::SetRoot(RepoAssets());
    std::vector<int> ids;
    if (const StageCodeData* data = LoadStageCodeData())
        for (size_t set = 0; set < data->StageCodeText.size(); ++set)
            for (size_t n = 0; n < data->StageCodeText[set].List.size(); ++n)
                ids.push_back(static_cast<int>((set + 1) * 10 + n + 1));
    return ids;
}

class ShippedHint : public HintTest, public ::testing::WithParamInterface<int> {};

// The shipped solution is the one for the stage as it stands (else run scripts/write-solutions), the hint
// shows it at once on H, and tapping each shot where the ghost line points clears the stage in that many.
TEST_P(ShippedHint, FollowedShotByShotClearsTheStage) {
    const int id = GetParam();
    std::string solution;
    ASSERT_TRUE(engine::Resources::ReadText("solutions/" + std::to_string(id) + ".txt", solution))
        << "no assets/solutions/" << id << ".txt: run scripts/write-solutions build/swapshot " << id;
    const StageCodeData* data = LoadStageCodeData();
    ASSERT_TRUE(data);
    ASSERT_EQ(SolutionStageChecksum(solution), StageCodeChecksum(data->StageCode(id)->text))
        << "stage " << id << " changed since its solution was found: run scripts/write-solutions build/swapshot " << id;
    engine::Prefs().SetInt("Progress", 71);
    LoadStage(id);
    PressH();
    const int made = FollowHint(3000);
    EXPECT_EQ(made, static_cast<int>(ShotsOfScript(solution).size()));

    EXPECT_TRUE(StageRecord::HintUsed());
}

INSTANTIATE_TEST_SUITE_P(Stages, ShippedHint, ::testing::ValuesIn(CatalogueStages()),
                         [](const auto& info) { return "Stage" + std::to_string(info.param); });

// A shot that misses (off the path) has the rest solved in the background from where the player stands; the
// new way, followed, still clears. A stage with no way at all says that a retry is needed.
TEST_F(HintTest, OffThePathTheRestIsSolvedAgainAndAStageWithNoWaySaysSo) {
    LoadStage(14);
    HintGuide* guide = Guide();
    ASSERT_TRUE(guide);
    guide->solverProgram = SWAPSHOT_BINARY;
    PressH();
    ASSERT_TRUE(StepUntil([&] { return guide->shown().has_value(); }, 600));
    // The opposite way from the hint's.
    const engine::Vec2 from = playerObject()->position().xy();
    TapAt(from - (guide->shown()->aim - from));
    EXPECT_EQ(guide->Message(), "Off the hint's path: finding a way from here...");
    ASSERT_TRUE(StepWhileSolving([&] { return guide->shown().has_value(); })) << guide->Message();
    EXPECT_EQ(guide->shown()->number, 2);
    FollowHint(3000, 1);

    LoadPlacements({{"Player", 0, 0},
                    {"Wall", -2, 0},
                    {"Wall", 2, 0},
                    {"Wall", 0, 2},
                    {"Wall", 0, -2},
                    {"ClearHole", 6, 0},
                    {"Rock", 6, 3}});
    guide = Guide();
    guide->solverProgram = SWAPSHOT_BINARY;
    PressH();
    StepWhileSolving([&] { return guide->Message() == "No way on from here: retry (R)"; });
    EXPECT_EQ(guide->Message(), "No way on from here: retry (R)");
    EXPECT_FALSE(guide->shown());
}

// A stage with records of its own (a saved one) has its hint solved from its start: those fewest shots are its
// par from then on.
TEST_F(HintTest, TheHintsSolveOfAStageWithItsOwnRecordsGivesItsPar) {
    ASSERT_TRUE(DataManager::SetPlayOwnStage({.recordName = "My:hinted"}, *LoadStageCodeData()->StageCode(14)));
    world.LoadSceneNow("DecodeStage");
    HintGuide* guide = Guide();
    ASSERT_TRUE(guide);
    guide->solverProgram = SWAPSHOT_BINARY;
    PressH();
    ASSERT_TRUE(StepWhileSolving([&] { return guide->shown().has_value(); })) << guide->Message();
    EXPECT_EQ(StageRecord::StoredPar("My:hinted"), LoadStageCodeData()->Par(14));
}

// The offer: nothing before three deaths or a minute, then the button; never when the preference is off.
// A clear with the hint shown earns two stars at most; the next visit starts without it.
TEST_F(HintTest, OfferComesAfterDeathsOrAMinuteAndAHintCapsTheStars) {
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on);
        HintGuide::SetOfferOn(on);
        LoadStage(12);
        Step(60);
        EXPECT_FALSE(Guide()->offered());
        engine::Prefs().SetInt("DieCount", engine::Prefs().GetInt("DieCount", 0) + 3);
        Step();
        EXPECT_EQ(Guide()->offered(), on);
        EXPECT_FALSE(Guide()->asked());
        // A minute on a fresh visit does the same.
        world.LoadSceneNow("Menu");
        LoadStage(12);
        Step(59 * 60);
        EXPECT_FALSE(Guide()->offered());
        Step(90);
        EXPECT_EQ(Guide()->offered(), on);
    }
    HintGuide::SetOfferOn(true);

    world.LoadSceneNow("Menu");
    LoadStage(11);
    PressH();
    EXPECT_EQ(FollowHint(1200), 1);
    Step(5);
    EXPECT_TRUE(StageRecord::LastClear().hinted);
    EXPECT_EQ(StageRecord::LastClear().stars, StageRecord::kHintedStars);
    EXPECT_EQ(*StageRecord::BestStars(11), StageRecord::kHintedStars);
    world.LoadSceneNow("Menu");
    LoadStage(11);
    Step();
    EXPECT_FALSE(StageRecord::HintUsed());
}

}  // namespace
}  // namespace swapshot::test

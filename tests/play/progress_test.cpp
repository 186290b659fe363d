// Progress and play records: what a clear unlocks and reports, the total play time kept across runs, and the
// debug pause.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/analytics.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/resources.h"
#include "engine/run_state.h"
#include "play/time_counter.h"
#include "play/timer.h"
#include "stagecode/data_manager.h"
#include "support/stage_world.h"

namespace swapshot::test {
namespace {

namespace fs = std::filesystem;

// Compares whole lines, so a longer line that merely contains the text does not count; each match
// adds 1 through the bool.
int CountLines(const std::string& line) {
    int n = 0;
    for (auto& l : engine::Log::Lines()) n += l == line;
    return n;
}

// ---- SaveProgress ----

// A catalogue of two sets, two stages then one, so every branch of the successor rule can be reached.
class SaveProgressTest : public StageWorldTest {
protected:
    void SetUp() override {
        StageWorldTest::SetUp();
        UseSmallCatalogue(assets);
    }
    // Clears `stageID` with `progress` stored, as the clear hole does.
    void Clear(int progress, int stageID) {
        // Set directly for each case, so the result depends on the case's numbers and not on an
        // earlier clear.
        engine::Prefs().SetInt("Progress", progress);
        if (stageID == 0)
            engine::ResetRunState();  // no stage chosen
        else
            ASSERT_TRUE(DataManager::SetPlayStageData(stageID));
        // Not reached when the stage ID is refused: the failed ASSERT above returns from this
        // helper, though the calling test body goes on.
        DataManager::SaveProgress();
    }

    TempFolder assets{"progress"};
};

// One row of the table below. IDs and progress share one form, set times ten plus stage, so 12 is
// the stage reported as "1-2".
struct ClearCase {
    // Becomes the suffix of the generated test name, so it may hold only letters and digits and
    // must differ between rows.
    const char* what;
    int progress, stageID;
    int progressAfter;
    const char* event;  // "" when no event may be sent
    // True when the catalogue has nothing after the cleared stage: the error line is expected, the
    // progress stays, and the event is still sent.
    bool noSuccessor;
};

// WithParamInterface adds only GetParam; TestWithParam would bring in a second testing::Test base
// beside the fixture's own.
class SaveProgressRules : public SaveProgressTest, public ::testing::WithParamInterface<ClearCase> {};

TEST_P(SaveProgressRules, StoresTheSuccessorOfAFrontierClearOnly) {
    const ClearCase& c = GetParam();
    Clear(c.progress, c.stageID);
    EXPECT_EQ(engine::Prefs().GetInt("Progress", -1), c.progressAfter);
    // An empty event string marks a clear that must leave no trace: neither the log line nor an
    // event.
    const bool counted = *c.event != 0;
    EXPECT_EQ(CountLines("SaveProgress called"), counted ? 1 : 0);
    EXPECT_EQ(CountLines("Invalid StageID or StageSet"), c.noSuccessor ? 1 : 0);
    const auto& events = engine::AnalyticsService().Events<nlohmann::json>();
    if (!counted) {
        EXPECT_TRUE(events.empty());
        return;
    }
    // Stops the test here on a wrong count, since events[0] below needs an element.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["event"], c.event);
    EXPECT_EQ(events[0]["params"], (nlohmann::json{{"IsClear", true}}));
}

// The catalogue holds stages 11, 12 and 21. Clearing 12 at progress 12 crosses into the next set
// and stores 21. Clearing 12 at progress 11 stores 21 as well, so a clear counts at or above the
// stored progress, not only when equal to it. Clearing 11 at progress 12 is below it and changes
// nothing.
INSTANTIATE_TEST_SUITE_P(Cases, SaveProgressRules,
                         ::testing::Values(ClearCase{"NextStageOfTheSet", 11, 11, 12, "StageClear1-1", false},
                                           ClearCase{"FirstStageOfTheNextSet", 12, 12, 21, "StageClear1-2", false},
                                           ClearCase{"LastStageOfTheLastSet", 21, 21, 21, "StageClear2-1", true},
                                           ClearCase{"AboveTheProgress", 11, 12, 21, "StageClear1-2", false},
                                           ClearCase{"BelowTheProgress", 12, 11, 12, "", false},
                                           ClearCase{"BelowTheProgressInAnEarlierSet", 21, 12, 21, "", false},
                                           ClearCase{"NoStageChosen", 11, 0, 11, "", false}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(SaveProgressTest, ClearingTheLastStageAgainReportsAgainAndKeepsTheProgress) {
    Clear(21, 21);
    // The stage chosen in Clear is still set, and the progress is still 21, so this second call
    // counts as a frontier clear again.
    DataManager::SaveProgress();
    EXPECT_EQ(engine::Prefs().GetInt("Progress", -1), 21);
    EXPECT_EQ(CountLines("Invalid StageID or StageSet"), 2);
    EXPECT_EQ(engine::AnalyticsService().Events<nlohmann::json>().size(), 2u);
}

// ---- TimeCounter ----

// A world whose scenes are empty, holding the real counter template.
class TimeCounterTest : public StageWorldTest {
protected:
    void SetUp() override {
        StageWorldTest::SetUp();
        engine::Prefs().OpenInMemory();
        // Each scene gets a single root object named after it, so the only counters in the world
        // are those a test adds.
        world.SetSceneBuilder([](engine::World& w, const std::string& name) {
            w.CreateObject(name + "-root");
            return true;
        });
        world.LoadSceneNow("First");
    }
    engine::GameObject* AddCounter() {
        const engine::ObjectTemplate* tmpl = engine::Resources::Template("TimeCounter");
        // EXPECT and a null return, because ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_NE(tmpl, nullptr);
        return tmpl ? engine::Instantiate(*tmpl) : nullptr;
    }
    // Runs `frames` frames of 1/60 s at the given time scale.
    void Play(int frames, float scale) {
        for (int i = 0; i < frames; ++i) {
            // Set again before each frame, so a scale changed during one frame does not carry over
            // into the next.
            world.time.timeScale = scale;
            world.Frame(1.0f / 60);
        }
    }
    // The values of every "Time updated: " line, in order.
    static std::vector<float> Updates() {
        // Reads the saves back from the log, which shows how often the counter saved as well as
        // what it saved; the preference alone holds just the last value.
        std::vector<float> values;
        const std::string prefix = "Time updated: ";
        for (auto& line : engine::Log::Lines())
            if (line.rfind(prefix, 0) == 0) values.push_back(std::stof(line.substr(prefix.size())));
        return values;
    }
};

// Worked total: 30 frames at full speed give 0.5 s, 30 more 0.5 s, 60 at half speed 0.5 s and 30
// stopped frames nothing, so 100 becomes 101.5.
TEST_F(TimeCounterTest, SavesTheStoredTotalPlusTheScaledClockOnPauseOnlyNeverCountingTwice) {
    engine::Prefs().SetFloat("elapsedTime", 100);
    // The time before the counter exists counts too.
    Play(30, 1);
    AddCounter();
    Play(30, 1);
    Play(60, 0.5f);  // slow motion counts at its rate
    Play(30, 0);     // a stopped world does not count
    // The save happens inside this call; no frame runs before it is checked.
    world.SetApplicationPaused(true);
    ASSERT_EQ(Updates().size(), 1u);
    EXPECT_NEAR(Updates()[0], 101.5f, 1e-3);
    EXPECT_FLOAT_EQ(engine::Prefs().GetFloat("elapsedTime"), Updates()[0]);

    world.SetApplicationPaused(false);
    EXPECT_EQ(Updates().size(), 1u) << "resuming saves nothing";
    Play(60, 1);
    world.SetApplicationPaused(true);
    ASSERT_EQ(Updates().size(), 2u);
    // One more second on top of 101.5. Adding the whole 2.5 s clock to the total already saved
    // would give 104 instead.
    EXPECT_NEAR(Updates()[1], 102.5f, 1e-3);
    EXPECT_NEAR(engine::Prefs().GetFloat("elapsedTime"), 102.5f, 1e-3);
}

TEST_F(TimeCounterTest, SavesAfterEverySceneChangeAndOnQuitAndOutlivesTheScene) {
    AddCounter();
    Play(60, 1);
    world.LoadScene("Second");
    // The save is expected once this frame has run, and its time is included: 60 + 1 frames, or
    // 61/60 s.
    world.Frame(1.0f / 60);
    ASSERT_EQ(Updates().size(), 1u);
    EXPECT_NEAR(Updates()[0], 61.0f / 60, 1e-3);
    ASSERT_NE(world.FindWithTag("TimeCounter"), nullptr) << "the counter survives scene loads";
    // Brings the count to 120 frames, exactly 2 s, with the clock running on across the scene
    // change.
    Play(59, 1);
    world.NotifyQuit();
    ASSERT_EQ(Updates().size(), 2u);
    EXPECT_NEAR(Updates()[1], 2.0f, 1e-3);
}

TEST_F(TimeCounterTest, ASecondCounterRemovesItselfAndTheFirstKeepsCounting) {
    engine::Prefs().SetFloat("elapsedTime", 7);
    AddCounter();
    Play(60, 1);
    // A later scene brings its own counter; the running one wins.
    AddCounter();
    // Gives the second counter a frame in which to remove itself; the first counts this frame too,
    // hence 61/60 s on top of the stored 7.
    world.Frame(1.0f / 60);
    EXPECT_EQ(world.FindGameObjectsWithTag("TimeCounter").size(), 1u);
    world.SetApplicationPaused(true);
    // Exactly one line also shows that one counter answers the pause; a surviving second one would
    // log its own.
    ASSERT_EQ(Updates().size(), 1u);
    EXPECT_NEAR(Updates()[0], 7 + 61.0f / 60, 1e-3);
}

// ---- Timer ----

TEST_F(TimeCounterTest, TimerFlipsThePauseOnSpaceAndOverridesEveryOtherScale) {
    world.CreateObject("DebugControls")->AddComponent<Timer>();
    // Runs one frame, with a fresh press of space if asked, and returns the time scale left after
    // it. The key is released at the end so that the next press is a new one.
    auto frame = [&](bool space) {
        world.input.BeginFrame();
        if (space) world.input.KeyDown("space");
        world.Frame(1.0f / 60);
        world.input.KeyUp("space");
        return world.time.timeScale;
    };
    // A scale set from outside, as slow motion would, so the frame has something to overwrite.
    world.time.timeScale = 0.35f;
    EXPECT_EQ(frame(false), 1.0f) << "slow motion is overridden while not paused";
    EXPECT_EQ(frame(true), 0.0f);
    world.time.timeScale = 0.5f;
    EXPECT_EQ(frame(false), 0.0f) << "the pause holds between presses";
    EXPECT_EQ(frame(true), 1.0f);
}

}  // namespace
}  // namespace swapshot::test

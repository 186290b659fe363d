// Every shipped stage can be cleared: its solution script (tests/replays/<StageID>.txt) is played by the real
// game, headless, on a data folder of its own. The run must reach the clear hole and record the clear the way a
// player's would be: through "Clear" back to "Title", or into the ending for the final stage at the frontier.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/resources.h"
#include "stagecode/stage_code_data.h"
#include "support/stage_world.h"

namespace swapshot::test {
namespace {

namespace fs = std::filesystem;

fs::path ReplayDir() { return fs::path(SWAPSHOT_TEST_DIR) / "replays"; }

// The StageIDs that have a solution script, in ascending order.
std::vector<int> ReplayStages() {
    std::vector<int> ids;
    for (auto& entry : fs::directory_iterator(ReplayDir())) {
        const std::string stem = entry.path().stem().string();
        if (entry.path().extension() == ".txt" && !stem.empty() &&
            std::all_of(stem.begin(), stem.end(), [](unsigned char c) { return std::isdigit(c); }))
            ids.push_back(std::stoi(stem));
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

const StageCodeData& Catalogue() {
    engine::Resources::SetRoot(RepoAssets());
    engine::LoadError error;
    const StageCodeData* data = LoadStageCodeData("Data/StageCode_Data", &error);
    if (!data) ADD_FAILURE() << error.ToString();
    static const StageCodeData empty;
    return data ? *data : empty;
}

class Replay : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override { fs::create_directories(dataDir); }

    // Plays the stage's script to its end; the dump of the final state.
    nlohmann::json Run() {
        const int id = GetParam();
        const GameRun run =
            RunGame("--headless --stage " + std::to_string(id) + " --input " +
                        Quoted(ReplayDir() / (std::to_string(id) + ".txt")) + " --data-dir " + Quoted(dataDir),
                    dir);
        EXPECT_EQ(run.status, 0) << "the game failed: " << run.err;
        return run.dump;
    }

    TempFolder dir{"replay"};
    const fs::path dataDir = dir / "data";
};

TEST_P(Replay, ClearsTheStage) {
    const int id = GetParam();
    if (!Catalogue().StageCode(id)) GTEST_SKIP() << "the stage catalogue holds no stage " << id;
    // Stage 11 starts from a data folder the game has never seen; a later stage is played as the frontier
    // stage, which is how a player reaches it.
    if (id != 11)
        std::ofstream(dataDir / "prefs.json") << nlohmann::json{{"Progress", {{"type", "int"}, {"value", id}}}}.dump();
    const int expectedProgress = Catalogue().Successor(id).value_or(id);
    const std::string clearEvent = "StageClear" + std::to_string(id / 10) + "-" + std::to_string(id % 10);
    // The final stage cleared at the frontier leads to the ending instead.
    const bool ending = id == 71;

    nlohmann::json dump = Run();
    ASSERT_TRUE(dump.is_object()) << "no dump was written";
    if (ending) {
        ASSERT_GE(dump["scenesLoaded"].size(), 2u) << dump["scenesLoaded"].dump();
        EXPECT_EQ(dump["scenesLoaded"][0]["name"], "DecodeStage");
        EXPECT_EQ(dump["scenesLoaded"][1]["name"], "Message");
    } else {
        ASSERT_EQ(dump["scenesLoaded"].size(), 3u) << dump["scenesLoaded"].dump();
        EXPECT_EQ(dump["scenesLoaded"][0]["name"], "DecodeStage");
        EXPECT_EQ(dump["scenesLoaded"][1]["name"], "Clear");
        EXPECT_EQ(dump["scenesLoaded"][2]["name"], "Title");
    }
    // Loads come in frame order, the first before any frame ran.
    EXPECT_EQ(dump["scenesLoaded"][0]["frame"], 0);
    for (size_t i = 1; i < dump["scenesLoaded"].size(); ++i)
        EXPECT_GT(dump["scenesLoaded"][i]["frame"], dump["scenesLoaded"][i - 1]["frame"]);
    const nlohmann::json& log = dump["log"];
    EXPECT_NE(std::find(log.begin(), log.end(), "SaveProgress called"), log.end()) << log.dump();
    EXPECT_EQ(dump["prefs"]["Progress"], expectedProgress);
    // The script is the design's way: it clears the stage in its par, for three stars.
    const std::optional<int> par = Catalogue().Par(id);
    ASSERT_TRUE(par) << "the catalogue gives stage " << id << " no par";
    EXPECT_EQ(dump["prefs"]["FewestShots" + std::to_string(id)], *par);
    EXPECT_EQ(dump["prefs"]["BestStars" + std::to_string(id)], 3);
    ASSERT_EQ(dump["events"].size(), 1u) << dump["events"].dump();
    EXPECT_EQ(dump["events"][0]["event"], clearEvent);
    EXPECT_EQ(dump["events"][0]["params"], (nlohmann::json{{"IsClear", true}}));

    // What the next run of the game will find in the data folder.
    nlohmann::json stored = nlohmann::json::parse(ReadFile((dataDir / "prefs.json").string()), nullptr, false);
    ASSERT_TRUE(stored.is_object());
    EXPECT_EQ(stored["Progress"]["value"], expectedProgress);
    std::istringstream lines(ReadFile((dataDir / "analytics.jsonl").string()));
    std::string line;
    ASSERT_TRUE(std::getline(lines, line));
    EXPECT_EQ(nlohmann::json::parse(line, nullptr, false)["event"], clearEvent);
}

// The solver's fewest shots equal the stored par: no shortcut, and the design's way still clears. The search
// goes no deeper than the par, so a stage that needs more fails fast instead of searching on. The solve is
// a check of the stage data, the same in every build: the sanitizer build leaves it to the plain one.
TEST_P(Replay, TheSolverAgreesWithThePar) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "checked by the plain build";
#endif
    const int id = GetParam();
    const std::optional<int> par = Catalogue().Par(id);
    if (!par) GTEST_SKIP() << "the stage catalogue holds no stage " << id;
    const GameRun run = RunGame(
        "--solve --stage " + std::to_string(id) + " --max-shots " + std::to_string(*par) + " --seconds 240 --threads 2",
        dir, "", 300);
    const std::string said = run.out + run.err;
    EXPECT_NE(said.find("solvable in " + std::to_string(*par) + " shots"), std::string::npos)
        << "stage " << id << " has par " << *par << "; the solver says:\n"
        << said;
}

INSTANTIATE_TEST_SUITE_P(Stages, Replay, ::testing::ValuesIn(ReplayStages()),
                         [](const auto& info) { return "Stage" + std::to_string(info.param); });

// A player who clears the last stage of set 1 and then every stage of sets 2 and 3 in order, one run of the
// game each on the same data folder, ends at the first stage of set 4 with one clear event per stage.
TEST(ReplayProgress, SetsTwoAndThreeInOrderLeadToTheFourthSet) {
    const std::vector<int> order{15, 21, 22, 23, 24, 25, 31, 32, 33, 34, 35};
    for (int id : order)
        if (!Catalogue().StageCode(id)) GTEST_SKIP() << "the stage catalogue holds no stage " << id;
    const TempFolder dir("progress");
    const fs::path data = dir / "data";
    fs::create_directories(data);
    std::ofstream(data / "prefs.json") << nlohmann::json{{"Progress", {{"type", "int"}, {"value", 15}}}}.dump();
    for (int id : order) {
        const GameRun run =
            RunGame("--headless --stage " + std::to_string(id) + " --input " +
                        Quoted(ReplayDir() / (std::to_string(id) + ".txt")) + " --data-dir " + Quoted(data),
                    dir);
        EXPECT_EQ(run.status, 0) << "stage " << id << ": " << run.err;
    }
    nlohmann::json stored = nlohmann::json::parse(ReadFile(data / "prefs.json"), nullptr, false);
    ASSERT_TRUE(stored.is_object());
    EXPECT_EQ(stored["Progress"]["value"], 41);
    std::vector<std::string> events;
    std::istringstream lines(ReadFile(data / "analytics.jsonl"));
    for (std::string line; std::getline(lines, line);)
        events.push_back(nlohmann::json::parse(line, nullptr, false)["event"].get<std::string>());
    std::vector<std::string> expected;
    for (int id : order) expected.push_back("StageClear" + std::to_string(id / 10) + "-" + std::to_string(id % 10));
    EXPECT_EQ(events, expected);
}

TEST(ReplayCoverage, EveryCatalogueStageHasASolutionScript) {
    const StageCodeData& catalogue = Catalogue();
    const std::vector<int> replays = ReplayStages();
    ASSERT_GT(catalogue.SetCount(), 0);
    for (int set = 1; set <= catalogue.SetCount(); ++set)
        for (int stage = 1; stage <= catalogue.StageCount(set); ++stage)
            EXPECT_NE(std::find(replays.begin(), replays.end(), set * 10 + stage), replays.end())
                << "tests/replays/" << set * 10 + stage << ".txt is missing";
}

}  // namespace
}  // namespace swapshot::test

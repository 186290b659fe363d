// Walks through the worlds with the real game, headless, as a player would: from a fresh data folder through the
// title world into the set-1 world, stage 11, "Clear" and back; and from the final stage into the ending, by the
// name path and by the short path, back to the title.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/resources.h"
#include "stagecode/stage_code_data.h"
#include "support/stage_world.h"

namespace swapshot::test {
namespace {

namespace fs = std::filesystem;

class Walk : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(dir / "data"); }

    void WritePrefs(const std::string& json) { std::ofstream(dir / "data" / "prefs.json") << json; }

    // Plays a walk script to its end; the dump of the final state.
    nlohmann::json Run(const std::string& script, const std::string& extra = "") {
        const GameRun run = RunGame("--headless " + extra + " --input " +
                                        Quoted(std::string(SWAPSHOT_TEST_DIR) + "/replays/" + script) + " --data-dir " +
                                        Quoted(dir / "data"),
                                    dir.path());
        EXPECT_EQ(run.status, 0) << "the game failed: " << run.err;
        return run.dump;
    }

    static std::vector<std::string> Scenes(const nlohmann::json& dump) {
        std::vector<std::string> names;
        for (auto& load : dump.value("scenesLoaded", nlohmann::json::array())) names.push_back(load.value("name", ""));
        return names;
    }
    // The "ClearEvent" events of a run, each as its one parameter's name.
    static std::vector<std::string> ClearEvents(const nlohmann::json& dump) {
        std::vector<std::string> out;
        for (auto& e : dump.value("events", nlohmann::json::array()))
            if (e.value("event", "") == "ClearEvent")
                for (auto& [name, value] : e["params"].items())
                    if (value == true) out.push_back(name);
        return out;
    }

    TempFolder dir{"walk"};
};

TEST_F(Walk, FreshGameFromTheTitleThroughTheFirstStageAndBack) {
    const nlohmann::json dump = Run("walk-title-to-clear.txt");
    ASSERT_TRUE(dump.is_object());
    EXPECT_EQ(Scenes(dump), (std::vector<std::string>{"Title", "Menu", "DecodeStage", "Clear", "Title"}));
    EXPECT_EQ(dump["prefs"].value("LastPlayStage", 0), 11);
    EXPECT_EQ(dump["prefs"].value("Progress", 0), 12);
}

TEST_F(Walk, DeathlessEndingTakesTheNameAndReturnsToTheTitle) {
    WritePrefs(R"({"Progress": {"type": "int", "value": 71}})");
    const nlohmann::json dump = Run("walk-ending-named.txt", "--stage 71");
    ASSERT_TRUE(dump.is_object());
    EXPECT_EQ(Scenes(dump), (std::vector<std::string>{"DecodeStage", "Message", "Title"}));
    EXPECT_EQ(dump["prefs"].value("PlayerName", ""), "ゆうしゃ");
    EXPECT_EQ(dump["prefs"].value("NoDeathClear", 0), 1);
    EXPECT_EQ(ClearEvents(dump), std::vector<std::string>{"no_death_clear"});
    // The title that follows shows the name in place of the logo.
    std::vector<std::string> letters;
    bool logoShown = true;
    for (auto& o : dump["objects"]) {
        if (o["name"] == "NameLetter") letters.push_back(o["path"]);
        if (o["path"] == "Logo") logoShown = o["active"];
    }
    EXPECT_EQ(letters.size(), 4u);
    EXPECT_FALSE(logoShown);
}

TEST_F(Walk, EndingWithDeathsTakesTheShortPath) {
    WritePrefs(R"({"Progress": {"type": "int", "value": 71}, "DieCount": {"type": "int", "value": 12}})");
    const nlohmann::json dump = Run("walk-ending-deaths.txt", "--stage 71");
    ASSERT_TRUE(dump.is_object());
    EXPECT_EQ(Scenes(dump), (std::vector<std::string>{"DecodeStage", "Message", "Title"}));
    EXPECT_EQ(ClearEvents(dump), std::vector<std::string>{"death_clear"});
    EXPECT_FALSE(dump["prefs"].contains("PlayerName"));
    EXPECT_FALSE(dump["prefs"].contains("NoDeathClear"));
}

TEST_F(Walk, EveryStageInOrderFromAFreshFolderToTheEnding) {
    // Each stage's solution, one run after another on one data folder, as a player would clear them; the
    // final stage goes on into the ending by the name path.
    engine::Resources::SetRoot(RepoAssets());
    engine::LoadError error;
    const StageCodeData* catalogue = LoadStageCodeData("Data/StageCode_Data", &error);
    ASSERT_NE(catalogue, nullptr) << error.ToString();
    std::vector<int> stages;
    for (int set = 1; set <= catalogue->SetCount(); ++set)
        for (int stage = 1; stage <= catalogue->StageCount(set); ++stage) stages.push_back(set * 10 + stage);
    ASSERT_FALSE(stages.empty());
    ASSERT_EQ(stages.back(), 71);
    for (int id : stages) {
        SCOPED_TRACE(id);
        const bool last = id == 71;
        const nlohmann::json dump =
            Run(last ? "walk-ending-named.txt" : std::to_string(id) + ".txt", "--stage " + std::to_string(id));
        ASSERT_TRUE(dump.is_object());
        if (!last) {
            ASSERT_EQ(Scenes(dump), (std::vector<std::string>{"DecodeStage", "Clear", "Title"}));
            ASSERT_EQ(dump["prefs"].value("Progress", 0), catalogue->Successor(id).value_or(id));
            continue;
        }
        EXPECT_EQ(Scenes(dump), (std::vector<std::string>{"DecodeStage", "Message", "Title"}));
        EXPECT_EQ(dump["prefs"].value("Progress", 0), 71);
        EXPECT_EQ(dump["prefs"].value("NoDeathClear", 0), 1);
        EXPECT_EQ(dump["prefs"].value("PlayerName", ""), "ゆうしゃ");
    }
}

}  // namespace
}  // namespace swapshot::test

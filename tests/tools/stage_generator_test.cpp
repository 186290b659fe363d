// Stages made from a seed: the same bytes every time, proven by the solver to take the fewest shots asked for,
// and bad arguments refused before any search.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/camera.h"
#include "engine/random.h"
#include "objects/player.h"
#include "play/clear_hole.h"
#include "stagecode/share_code.h"
#include "stagecode/stage_object_data.h"
#include "support/run_game.h"
#include "support/stage_world.h"
#include "tools/stage_lint.h"

namespace swapshot::test {
namespace {

// Seeds whose stage the search finds among its first candidates (so the test stays quick).
class GeneratedStage : public ::testing::TestWithParam<int> {};

TEST_P(GeneratedStage, IsTheSameEveryTimeAndTakesThreeToFiveShots) {
    TempFolder folder("generate");
    const std::string seed = std::to_string(GetParam());
    const GameRun first = RunGame("--generate --seed " + seed + " --out " + Quoted(folder / "a.txt"), folder);
    ASSERT_EQ(first.status, 0) << first.out << first.err;
    const GameRun again = RunGame("--generate --seed " + seed + " --out " + Quoted(folder / "b.txt"), folder);
    ASSERT_EQ(again.status, 0) << again.out << again.err;
    // Once more with no forked worlds, as a page searches.
    const GameRun forkless =
        RunGame("--generate --seed " + seed + " --threads 0 --out " + Quoted(folder / "c.txt"), folder);
    ASSERT_EQ(forkless.status, 0) << forkless.out << forkless.err;
    const std::string code = ReadFile(folder / "a.txt");
    EXPECT_EQ(code, ReadFile(folder / "b.txt")) << "one seed, one stage";
    EXPECT_EQ(code, ReadFile(folder / "c.txt")) << "the same stage without forks";
    // And the stage this seed has always given, in every build (the sanitizers' too): a change here changes
    // every player's stage of the day, so it is made on purpose and these are written down again.
    const std::map<int, std::string> recorded = {{1, "28da7755"}, {8, "bdfcc924"}, {9, "7ef03f44"}};
    EXPECT_EQ(StageCodeChecksum(code), recorded.at(GetParam()));
    ASSERT_FALSE(code.empty());
    EXPECT_NE(code.back(), '\n') << "a stage file ends without a line break";

    // The solver, run on its own, finds the fewest shots the generator said, within three to five.
    std::smatch said;
    ASSERT_TRUE(std::regex_search(first.out, said, std::regex("a stage of (\\d) shots"))) << first.out;
    const GameRun solved = RunGame("--solve --threads 2 --stage-file " + Quoted(folder / "a.txt"), folder);
    std::smatch found;
    ASSERT_TRUE(std::regex_search(solved.out, found, std::regex("solvable in (\\d) shots"))) << solved.out;
    EXPECT_EQ(found[1], said[1]);
    const int shots = std::stoi(found[1]);
    EXPECT_GE(shots, 3);
    EXPECT_LE(shots, 5);
}

// (One seed under the sanitizers, where each search takes several times longer.)
#if defined(__SANITIZE_ADDRESS__)
INSTANTIATE_TEST_SUITE_P(Seeds, GeneratedStage, ::testing::Values(1));
#else
INSTANTIATE_TEST_SUITE_P(Seeds, GeneratedStage, ::testing::Values(1, 8, 9));
#endif

// Thirty seeds in a row, each stage checked on its own terms rather than by the generator's word: the game
// builds it with every object inside the walls and hands the player control with the hole in view, clear of
// the pause button; an idle player is alive 4 s later; the solver clears it in 3 to 5 shots; and without any one
// kind it uses, the solver finds no way in as few.
class GeneratedStageTable : public PlayStageTest {};

TEST_F(GeneratedStageTable, ThirtySeedsInARowEachPassEveryCheck) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "thirty searches and their solves under the sanitizers: the plain build runs the table";
#endif
    TempFolder folder("generate-table");
    const StageObjectData* catalogue = LoadStageObjectData("Data/StageObjectData");
    ASSERT_NE(catalogue, nullptr);
    const std::set<std::string> plain = {"Player", "Wall", "Rock", "ClearHole"};
    auto kindOf = [&](const std::string& line) {
        return catalogue->objectList.at(static_cast<size_t>(std::stoi(line))).templateName;
    };
    for (int seed = 1; seed <= 30; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const std::filesystem::path file = folder / ("seed" + std::to_string(seed) + ".txt");
        const GameRun made = RunGame("--generate --seed " + std::to_string(seed) + " --out " + Quoted(file), folder);
        ASSERT_EQ(made.status, 0) << made.out << made.err;
        const std::string code = ReadFile(file);

        DataManager::SetPlayStagecodeTextDirect({"generated", code});
        world.LoadSceneNow("DecodeStage");
        ASSERT_NO_FATAL_FAILURE(WaitUntilReady());
        EXPECT_EQ(LintPlacement(world), std::vector<std::string>{});
        const engine::GameObject* hole = nullptr;
        world.Walk([&](const engine::GameObject& o) {
            if (o.GetComponent<ClearHole>()) hole = &o;
            return !hole;
        });
        ASSERT_NE(hole, nullptr);
        // The hole's ring and half a unit round it inside the view; the pause button's corner (2 units) clear.
        engine::Camera* camera = world.mainCamera();
        const engine::Vec2 at = hole->position().xy();
        const engine::Vec3 low = camera->ViewportToWorldPoint({0, 0}), high = camera->ViewportToWorldPoint({1, 1});
        EXPECT_NEAR((high.x - low.x) / (high.y - low.y), 16.0 / 9, 0.01);
        constexpr float kRing = 0.6f + 0.5f;
        EXPECT_TRUE(at.x - kRing >= low.x && at.x + kRing <= high.x && at.y - kRing >= low.y && at.y + kRing <= high.y)
            << "hole at " << at.x << " " << at.y;
        EXPECT_FALSE(at.x + 0.6f > high.x - 2 && at.y + 0.6f > high.y - 2) << "hole under the pause button";
        for (int frame = 0; frame < 240; ++frame) {
            Step();
            ASSERT_TRUE(player() && !player()->isDead()) << "an idle player died " << frame << " frames after control";
        }

        const GameRun solved = RunGame("--solve --threads 2 --stage-file " + Quoted(file), folder);
        std::smatch found;
        ASSERT_TRUE(std::regex_search(solved.out, found, std::regex("solvable in (\\d) shots"))) << solved.out;
        EXPECT_EQ(solved.out.find("lint:"), std::string::npos) << solved.out;
        const int shots = std::stoi(found[1]);
        EXPECT_GE(shots, 3);
        EXPECT_LE(shots, 5);

        // Each kind beyond the player, walls, rocks and the hole: without its lines, no way in as few shots.
        std::map<std::string, std::string> without;
        std::istringstream lines(code);
        for (std::string line; std::getline(lines, line);) {
            const std::string kind = kindOf(line);
            if (!plain.count(kind)) without[kind];
        }
        lines = std::istringstream(code);
        for (std::string line; std::getline(lines, line);)
            for (auto& [kind, rest] : without)
                if (kindOf(line) != kind) rest += (rest.empty() ? "" : "\n") + line;
        for (const auto& [kind, rest] : without) {
            const std::filesystem::path less = folder / ("without-" + kind + ".txt");
            std::ofstream(less, std::ios::binary) << rest;
            const GameRun r = RunGame(
                "--solve --threads 2 --max-shots " + std::to_string(shots) + " --stage-file " + Quoted(less), folder);
            EXPECT_EQ(r.status, 1) << "the stage does not need its " << kind << "\n" << r.out;
        }
    }
}

// Random seeds, kind lists (unknown, repeated and empty names among them) and extremes of the limits: the
// command never fails otherwise than it says. Bad arguments exit 2 with a reason; otherwise it writes a stage
// the solver clears in the asked-for range (exit 0) or says which checks it could not meet (exit 1).
TEST(GenerateCommand, AnySeedKindListAndLimitsEndInAStageOrASayingWhy) {
    TempFolder folder("generate-any");
    engine::SplitMix64 random(GTEST_FLAG_GET(random_seed) + 7);
    const std::vector<std::string> names = {
        "Dog", "Cat", "ReflectionWall", "TeleportWallPair", "BlackHole", "Oni", "Block", "Dragon", "", "cat"};
    const std::vector<int> minShots = {0, 1, 2, 3, 3, 3, 4, 5, 6, 7};
    const std::vector<int> maxObjects = {2, 3, 4, 6, 10, 10, 10, 40, 41};
    auto pick = [&](const auto& from) {
        return from[static_cast<size_t>(random.Range(0, static_cast<int>(from.size())))];
    };
    for (int round = 0; round < 16; ++round) {
        std::string list;
        bool badKind = false;
        for (int k = 0, n = random.Range(0, 4); k < n; ++k) {
            const std::string name = pick(names);
            badKind = badKind || name == "Dragon" || name == "cat";
            list += (k ? "," : "") + name;
        }
        const int shots = pick(minShots), objects = pick(maxObjects);
        const bool bad = badKind || shots < 1 || shots > 6 || objects < 3 || objects > 40;
        const std::string seed = std::to_string(random.Next() >> 1);
        const std::string args = "--generate --seed " + seed + " --kinds " + Quoted(list) + " --min-shots " +
                                 std::to_string(shots) + " --max-objects " + std::to_string(objects) +
                                 " --seconds 2 --out " + Quoted(folder / "stage.txt");
        SCOPED_TRACE(args);
        std::filesystem::remove(folder / "stage.txt");
        const GameRun r = RunGame(args, folder);
        if (bad) {
            EXPECT_EQ(r.status, 2) << r.out << r.err;
            EXPECT_FALSE(r.err.empty());
            continue;
        }
        ASSERT_TRUE(r.status == 0 || r.status == 1) << r.out << r.err;
        if (r.status == 1) {
            EXPECT_NE(r.out.find("no stage for seed " + seed), std::string::npos) << r.out;
            // A line for each check it could not meet.
            EXPECT_TRUE(std::regex_search(r.out, std::regex("\n  \\S"))) << r.out;
            EXPECT_FALSE(std::filesystem::exists(folder / "stage.txt"));
            continue;
        }
        const GameRun solved =
            RunGame("--solve --threads 2 --max-shots 8 --stage-file " + Quoted(folder / "stage.txt"), folder);
        std::smatch found;
        ASSERT_TRUE(std::regex_search(solved.out, found, std::regex("solvable in (\\d) shots"))) << solved.out;
        EXPECT_GE(std::stoi(found[1]), shots);
        EXPECT_LE(std::stoi(found[1]), shots + 2);
    }
}

TEST(GenerateCommand, BadArgumentsExitTwoAndAFruitlessSearchOne) {
    TempFolder folder("generate-args");
    for (const char* args : {"--generate", "--generate --seed x", "--generate --seed 1 --kinds Dog,Dragon",
                             "--generate --seed 1 --min-shots 0", "--generate --seed 1 --max-objects 2"}) {
        const GameRun r = RunGame(args, folder);
        EXPECT_EQ(r.status, 2) << args << "\n" << r.err;
        EXPECT_FALSE(r.err.empty()) << args;
    }
    // Asked for what no stage can be (more shots than so few objects can take; only kinds a stage never needs):
    // exit 1 at once, saying which check it cannot meet.
    for (const auto& [args, check] : std::vector<std::pair<std::string, std::string>>{
             {"--min-shots 5 --max-objects 6", "at least 5 shots"},
             {"--kinds Block,BlackHole", "every kind needed (Block, BlackHole)"}}) {
        const GameRun r = RunGame("--generate --seed 2 --seconds 30 " + args, folder, "", 10);
        EXPECT_EQ(r.status, 1) << args << "\n" << r.out << r.err;
        EXPECT_NE(r.out.find("no stage for seed 2"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(check), std::string::npos) << r.out;
    }
}

}  // namespace
}  // namespace swapshot::test

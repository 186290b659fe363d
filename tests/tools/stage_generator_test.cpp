// Stages made from a seed: the same bytes every time, proven by the solver to take the fewest shots asked for,
// and bad arguments refused before any search.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "engine/random.h"
#include "support/run_game.h"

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
    const std::string code = ReadFile(folder / "a.txt");
    EXPECT_EQ(code, ReadFile(folder / "b.txt")) << "one seed, one stage";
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

// Any seed and any list of kinds: within a short limit the search either writes a stage the builder takes and
// the solver clears in the asked-for range, or says it found none (exit 1), never anything else.
TEST(GenerateCommand, AnySeedAndKindListEndsInAStageOrASayingWhy) {
    TempFolder folder("generate-any");
    engine::SplitMix64 random(GTEST_FLAG_GET(random_seed) + 7);
    const std::vector<std::string> kinds = {"Dog",       "Cat", "ReflectionWall", "TeleportWallPair",
                                            "BlackHole", "Oni", "Block"};
    for (int round = 0; round < 4; ++round) {
        std::string list;
        for (int k = 0, n = random.Range(1, 4); k < n; ++k)
            list += (list.empty() ? "" : ",") + kinds[static_cast<size_t>(random.Range(0, 7))];
        const int minShots = random.Range(1, 4);
        const std::string args = "--generate --seed " + std::to_string(random.Range(0, 1 << 30)) + " --kinds " + list +
                                 " --min-shots " + std::to_string(minShots) + " --seconds 3 --out " +
                                 Quoted(folder / "stage.txt");
        std::filesystem::remove(folder / "stage.txt");
        const GameRun r = RunGame(args, folder);
        ASSERT_TRUE(r.status == 0 || r.status == 1) << args << "\n" << r.out << r.err;
        if (r.status == 1) {
            EXPECT_NE(r.out.find("candidates failed"), std::string::npos) << args << "\n" << r.out;
            continue;
        }
        const GameRun solved = RunGame("--solve --threads 2 --stage-file " + Quoted(folder / "stage.txt"), folder);
        std::smatch found;
        ASSERT_TRUE(std::regex_search(solved.out, found, std::regex("solvable in (\\d) shots"))) << args << solved.out;
        EXPECT_GE(std::stoi(found[1]), minShots) << args;
        EXPECT_LE(std::stoi(found[1]), minShots + 2) << args;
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
    // Asked for more shots than so few objects can take: exit 1, saying which check it cannot meet.
    const GameRun r = RunGame("--generate --seed 2 --min-shots 5 --max-objects 6", folder);
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_NE(r.out.find("no stage for seed 2"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("at least 5 shots"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace swapshot::test

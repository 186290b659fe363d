// The day's stage: its day from the UTC clock, its kinds from the progress, its cache in the data folder, and
// its records and streak under keys of their own. The "Today" hole of the stage select world plays it.
#include "tools/daily_stage.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/render.h"
#include "engine/run_state.h"
#include "menus/stage_hole_manager.h"
#include "objects/tags.h"
#include "play/language.h"
#include "play/stage_record.h"
#include "stagecode/data_manager.h"
#include "stagecode/share_code.h"
#include "stagecode/stage_code_data.h"
#include "support/stage_world.h"
#include "tools/stage_generator.h"
#include "tools/today_hole.h"

namespace swapshot::test {
namespace {

namespace fs = std::filesystem;

TEST(DailyStageDays, TheDayIsTheUtcDateAndTheDayAfterFollowsTheCalendar) {
    EXPECT_EQ(DayOf(0), 19700101);
    EXPECT_EQ(DayOf(1798848000), 20270102);      // 2027-01-02 00:00:00 UTC
    EXPECT_EQ(DayOf(1798848000 - 1), 20270101);  // a second before
    EXPECT_EQ(DayOf(-1), 19691231);
    struct Case {
        int day, after;
    };
    for (const Case& c : {Case{20270102, 20270103},
                          {20271231, 20280101},
                          {20280228, 20280229},
                          {20270228, 20270301},
                          {20270230, 0},
                          {2027, 0},
                          {0, 0}})
        EXPECT_EQ(DayAfter(c.day), c.after) << c.day;
    SetToday(20300615);
    EXPECT_EQ(Today(), 20300615);
    SetToday(0);
    EXPECT_TRUE(IsDay(Today()));
}

// The kinds the generator builds from, each with the set where a shipped stage first places it (Block, the
// plain block, is what set 1's walls are made of): a stage moved to another set shows here.
TEST(DailyStageKinds, EachKindBelongsToTheSetThatFirstShowsItAndIsMetOnceThatSetIsReached) {
    engine::Resources::SetRoot(RepoAssets());
    const auto generator = GeneratorKinds();
    const auto met = KindsMet();
    ASSERT_EQ(met.size(), generator.size());
    const StageCodeData* stages = LoadStageCodeData();
    const StageObjectData* catalogue = LoadStageObjectData("Data/StageObjectData");
    ASSERT_TRUE(stages && catalogue);
    for (size_t k = 0; k < met.size(); ++k) {
        EXPECT_STREQ(met[k].kind, generator[k]);
        if (std::string(met[k].kind) == "Block") {
            EXPECT_EQ(met[k].set, 1);
            continue;
        }
        const std::string index = std::to_string(catalogue->IndexOf(met[k].kind)) + " ";
        int first = 0;
        for (int set = 1; set <= stages->SetCount() && !first; ++set)
            for (int stage = 1; stage <= stages->StageCount(set) && !first; ++stage) {
                const auto stageCode = stages->StageCode(set * 10 + stage);
                ASSERT_TRUE(stageCode);
                std::istringstream lines(stageCode->text);
                for (std::string line; std::getline(lines, line) && !first;)
                    if (line.rfind(index, 0) == 0) first = set;
            }
        EXPECT_EQ(met[k].set, first) << met[k].kind;
    }
    EXPECT_EQ(MetKinds(11), std::vector<std::string>{"Block"});
    EXPECT_EQ(MetKinds(21), (std::vector<std::string>{"Dog", "Cat", "Block"}));
    EXPECT_EQ(MetKinds(45),
              (std::vector<std::string>{"Dog", "Cat", "ReflectionWall", "TeleportWallPair", "Oni", "Block"}));
    EXPECT_EQ(MetKinds(71).size(), generator.size());
}

class DailyStageTest : public PlayStageTest {
protected:
    void SetUp() override {
        PlayStageTest::SetUp();
        UseGameScenes();
        engine::Prefs().Open(folder.path().string());
        SetToday(kDay);
    }
    void TearDown() override {
        SetToday(0);
        TodayHole::generatorProgram = "/proc/self/exe";
        PlayStageTest::TearDown();
    }

    static constexpr int kDay = 20270102;
    const std::vector<std::string> kinds = MetKinds(21);
    // A small stage that builds: the player, a wall, the clear hole with a rock on it.
    const std::string code = StageCodeOf({{"Player", -2, 0}, {"Wall", 0, 2}, {"ClearHole", 3, 0}, {"Rock", 3, 0}});
    TempFolder folder{"daily"};
};

TEST_F(DailyStageTest, TheCacheKeepsADaysStageAndNamesWhatIsWrongWithADamagedOne) {
    const std::string path = DailyCachePath(folder.path().string());
    DailyStage read;
    std::string problem;
    EXPECT_FALSE(ReadDailyCache(path, kDay, kinds, read, problem));
    EXPECT_EQ(problem, "") << "no cache yet is no damage";

    ASSERT_EQ(WriteDailyCache(folder.path().string(), {kDay, kinds, code, 3}), "");
    ASSERT_TRUE(ReadDailyCache(path, kDay, kinds, read, problem)) << problem;
    EXPECT_EQ(read.code, code);
    EXPECT_EQ(read.par, 3);
    EXPECT_EQ(read.Key(), "20270102 Dog,Cat,Block");
    EXPECT_FALSE(ReadDailyCache(path, kDay + 1, kinds, read, problem));
    EXPECT_FALSE(ReadDailyCache(path, kDay, MetKinds(31), read, problem));
    EXPECT_EQ(problem, "") << "another day's stage is no damage either";

    const std::string good = ReadFile(path);
    const size_t stageAt = good.find("stage SW") + 6;
    std::string flipped = good;
    flipped[stageAt + 20] = flipped[stageAt + 20] == 'A' ? 'B' : 'A';
    auto withLine = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        return text.replace(text.find(from), text.find('\n', text.find(from)) - text.find(from), to);
    };
    struct Case {
        const char* what;
        std::string text;
        const char* says;
    };
    const Case cases[] = {
        {"cut short", good.substr(0, stageAt - 8), "not a day's stage"},
        {"not its form", "today", "not a day's stage"},
        {"a line twice", good + "par 3\n", "not a day's stage"},
        {"a par that is no number", withLine("par ", "par three"), "not a day's stage"},
        {"a letter changed in its stage", flipped, "its stage does not decode"},
        {"a par of no shots", withLine("par ", "par 0"), "its par 0"},
        {"a stage the builder refuses", withLine("stage ", "stage " + ShareCode::Encode("0 0 0 0\nnot a line")),
         "its stage does not build"},
    };
    for (const Case& c : cases) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.text;
        EXPECT_FALSE(ReadDailyCache(path, kDay, kinds, read, problem)) << c.what;
        EXPECT_EQ(problem.rfind(c.says, 0), 0u) << c.what << ": " << problem;
    }
}

// The streak counts the days in a row whose stage was cleared; a day's records make way for the next stage's
// and never touch the shipped progress or its records.
TEST_F(DailyStageTest, ClearsOnDaysInARowMakeTheStreakAndEachStageHasItsOwnRecords) {
    engine::Prefs().SetInt("Progress", 21);
    auto clearOn = [&](int day, int shots) {
        TodayRecords::Settle({day, kinds, code, 3});
        engine::Prefs().SetInt(StageRecord::FewestShotsKey(TodayRecords::kRecordName), shots);
    };
    clearOn(20271230, 4);
    EXPECT_EQ(StageRecord::StoredPar(TodayRecords::kRecordName), 3);
    EXPECT_EQ(TodayRecords::Streak(20271230), 0) << "counted when the next stage comes";
    TodayRecords::Settle({20271231, kinds, code, 5});
    EXPECT_FALSE(StageRecord::FewestShots(TodayRecords::kRecordName)) << "the new stage starts without records";
    EXPECT_EQ(StageRecord::StoredPar(TodayRecords::kRecordName), 5);
    EXPECT_EQ(TodayRecords::Streak(20271231), 1);
    EXPECT_EQ(TodayRecords::Streak(20280101), 0) << "12-31 without a clear breaks it";

    engine::Prefs().SetInt(StageRecord::FewestShotsKey(TodayRecords::kRecordName), 5);  // 2027-12-31 cleared
    clearOn(20280101, 4);
    TodayRecords::Settle({20280101, MetKinds(31), code, 3});  // more kinds met on the same day: another stage
    EXPECT_EQ(TodayRecords::Streak(20280101), 3) << "12-30, 12-31 and 01-01";
    EXPECT_FALSE(StageRecord::FewestShots(TodayRecords::kRecordName));
    TodayRecords::Settle({20280101, MetKinds(31), code, 3});
    EXPECT_EQ(TodayRecords::Streak(20280101), 3) << "a day counts once";
    clearOn(20280105, 3);
    EXPECT_EQ(TodayRecords::Streak(20280105), 0);
    TodayRecords::Settle({20280105, kinds, code, 3});
    EXPECT_EQ(TodayRecords::Streak(20280105), 1) << "days missed: a new streak";
    EXPECT_EQ(TodayRecords::Streak(20280106), 1) << "the next day still holds it";
    EXPECT_EQ(TodayRecords::BestStreak(), 3);

    EXPECT_EQ(engine::Prefs().GetInt("Progress"), 21);
    EXPECT_FALSE(engine::Prefs().HasKey("LastPlayStage"));
    for (int id : {11, 21, 71}) EXPECT_FALSE(StageRecord::FewestShots(id)) << id;
}

class TodayHoleTest : public DailyStageTest {
protected:
    void OpenMenu(int progress) {
        engine::Prefs().SetInt("Progress", progress);
        StageHoleManager::SetCurrentStageSetNum(progress / 10);
        world.LoadSceneNow("Menu");
        Step();
    }
    TodayHole* Hole() { return world.FindObjectOfType<TodayHole>(); }
    engine::GameObject* RockOnHole() { return Hole() ? Hole()->rock() : nullptr; }
    bool StepUntilMade() {
        for (int i = 0; i < 6000 && DailyStageMaker::Get().state() == DailyStageMaker::State::Making; ++i) {
            Step();
            usleep(10000);
        }
        return DailyStageMaker::Get().state() == DailyStageMaker::State::Ready;
    }
    /// Swaps the player onto the hole's rock and steps until the play scene has loaded.
    void FlyIn() {
        engine::GameObject* player = world.FindWithTag(tags::kPlayer);
        ASSERT_NE(player, nullptr);
        player->SetPosition(Hole()->gameObject().position());
        ASSERT_TRUE(StepUntil([&] { return world.activeSceneName() == "DecodeStage"; }, 300));
    }
};

TEST_F(TodayHoleTest, OpensOnceSetOneIsClearedAndPlaysTheDaysStageFromTheCache) {
    auto hidden = [&] {
        const engine::GameObject* hole = nullptr;
        world.Walk([&](const engine::GameObject& o) {
            if (o.GetComponent<TodayHole>()) hole = &o;
            return !hole;
        });
        return hole && !hole->activeSelf();
    };
    TodayHole::generatorProgram = "/nonexistent/swapshot";
    OpenMenu(15);
    EXPECT_TRUE(hidden()) << "set 1 not cleared yet";
    OpenMenu(21);
    StageHoleManager::SetMyStagesPage(1);
    world.LoadSceneNow("Menu");
    Step();
    EXPECT_TRUE(hidden()) << "not among the saved stages";

    // No cache and no generator to run: a friendly line, and the rock cannot carry the player in.
    OpenMenu(21);
    ASSERT_NE(Hole(), nullptr);
    EXPECT_TRUE(Hole()->gameObject().activeSelf());
    EXPECT_EQ(DailyStageMaker::Get().state(), DailyStageMaker::State::Failed);
    ASSERT_NE(RockOnHole(), nullptr);
    EXPECT_EQ(RockOnHole()->tag, tags::kUnshiftableItem);

    // With the day's stage in the cache it is ready at once (no generator is run), in both languages' label.
    engine::ResetRunState();
    ASSERT_EQ(WriteDailyCache(folder.path().string(), {kDay, kinds, code, 2}), "");
    OpenMenu(21);
    ASSERT_EQ(DailyStageMaker::Get().state(), DailyStageMaker::State::Ready) << DailyStageMaker::Get().failure();
    EXPECT_EQ(RockOnHole()->tag, tags::kShiftableItem);
    EXPECT_EQ(Hole()->gameObject().FindChild("Label")->GetComponent<engine::TextRenderer>()->text, "Today");
    EXPECT_EQ(StageRecord::StoredPar(TodayRecords::kRecordName), 2);
    EXPECT_EQ(engine::Prefs().GetString(TodayRecords::kStageKey), "20270102 Dog,Cat,Block");

    FlyIn();
    const OwnStage* own = DataManager::GetPlayOwnStage();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->recordName, "Today");
    EXPECT_EQ(own->subtitle, "2027-01-02");
    EXPECT_EQ(DataManager::GetPlayStagecodeText()->text, code);
    EXPECT_EQ(DataManager::GetPlayStageData(), 0);

    // Cleared in one shot against its par of 2: its own records, the Clear screen, back to the stage select,
    // whose hole then counts the day into the streak. The shipped progress never hears of it.
    Step(5);
    engine::GameObject* player = world.FindWithTag(tags::kPlayer);
    engine::GameObject* clearHole = world.Find("ClearHole");
    ASSERT_TRUE(player && clearHole);
    StageRecord::CountShot();
    player->SetPosition(clearHole->position());
    ASSERT_TRUE(StepUntil([&] { return world.activeSceneName() == "Clear"; }, 300));
    EXPECT_EQ(StageRecord::FewestShots(TodayRecords::kRecordName), 1);
    EXPECT_EQ(StageRecord::BestStars(TodayRecords::kRecordName), 3);
    ASSERT_TRUE(StepUntil([&] { return world.activeSceneName() == "Menu"; }, 600));
    Step();
    EXPECT_EQ(TodayRecords::Streak(kDay), 1);
    EXPECT_EQ(TodayRecords::Streak(DayAfter(kDay)), 1) << "held through the next day";
    EXPECT_EQ(engine::Prefs().GetInt("Progress"), 21);
    EXPECT_FALSE(engine::Prefs().HasKey("LastPlayStage"));
    for (int id = 11; id <= 25; ++id) EXPECT_FALSE(StageRecord::FewestShots(id)) << id;
}

// Made by the game's own generator in a process beside the frame, byte for byte what `--generate` writes for the
// day and the kinds met; a damaged cache is named in the log and made again.
TEST_F(TodayHoleTest, MakesTheDaysStageBesideTheGameWhereTheCacheIsDamaged) {
    const TempFolder out("daily-reference");
    const GameRun run =
        RunGame("--generate --seed 20270102 --kinds Dog,Cat,Block --out " + Quoted(out.path() / "s.txt"), out.path());
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    const std::string reference = ReadFile(out.path() / "s.txt");

    const std::string path = DailyCachePath(folder.path().string());
    std::ofstream(path, std::ios::binary) << "day 20270102\nkin";
    TodayHole::generatorProgram = SWAPSHOT_BINARY;
    OpenMenu(21);
    EXPECT_EQ(DailyStageMaker::Get().state(), DailyStageMaker::State::Making);
    ASSERT_NE(RockOnHole(), nullptr);
    EXPECT_EQ(RockOnHole()->tag, tags::kUnshiftableItem) << "nothing to play yet";
    const auto& lines = engine::Log::Lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
        return l.rfind(path + ": damaged: ", 0) == 0;
    })) << "the log names the damaged cache";

    ASSERT_TRUE(StepUntilMade()) << DailyStageMaker::Get().failure();
    EXPECT_EQ(DailyStageMaker::Get().stage().code, reference);
    ASSERT_NE(RockOnHole(), nullptr);
    EXPECT_EQ(RockOnHole()->tag, tags::kShiftableItem);
    DailyStage cached;
    std::string problem;
    ASSERT_TRUE(ReadDailyCache(path, kDay, kinds, cached, problem)) << problem;
    EXPECT_EQ(cached.code, reference);
    EXPECT_NE(run.out.find("a stage of " + std::to_string(cached.par) + " shots"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace swapshot::test

// The stage catalogue: StageID lookups, the successor rule, and the current stage.
#include "stagecode/stage_code_data.h"

#include <gtest/gtest.h>

#include "engine/log.h"
#include "stagecode/data_manager.h"
#include "support/stage_world.h"

namespace swapshot::test {
namespace {

// A catalogue with `counts[s]` stages in set s + 1; the stage code of StageID 10·s + k reads "s-k".
StageCodeData MakeCatalogue(const std::vector<int>& counts) {
    StageCodeData data;
    for (size_t s = 0; s < counts.size(); ++s) {
        std::vector<TextResource> list;
        // Counts from 1 because the ones digit of a StageID starts there. Counts of {9, 2} give
        // "1-1" to "1-9" for 11 to 19, then "2-1" and "2-2" for 21 and 22. A set can hold at most
        // nine stages before its IDs run into the next ten.
        for (int k = 1; k <= counts[s]; ++k) list.push_back({"", std::to_string(s + 1) + "-" + std::to_string(k)});
        data.StageCodeText.emplace_back(std::move(list));
    }
    return data;
}

TEST(StageCatalogue, SuccessorRule) {
    struct Case {
        std::vector<int> counts;
        int stage;
        std::optional<int> next;
    };
    // The last set has a single stage, so 71 is both the first stage reached from 65 and the end
    // of the catalogue.
    const std::vector<int> seven = {5, 5, 5, 5, 5, 5, 1};
    const std::vector<Case> cases = {
        {{5, 3}, 13, 14},            // next stage of the same set
        {{5, 3}, 15, 21},            // last of a set: first of the next
        {{5, 3}, 16, std::nullopt},  // past the set's end
        {{5, 3}, 23, std::nullopt},  // last stage of the last set
        {seven, 65, 71},
        {seven, 71, std::nullopt},
        {{9, 2}, 19, 21},
    };
    // Moving on to the next set needs the ID to be exactly the last of its set: with {5, 3}, 15
    // leads to 21, while 16 names no stage and has no successor although set 2 exists. From 19 the
    // step goes to 21, never to 20.
    for (auto& c : cases) EXPECT_EQ(MakeCatalogue(c.counts).Successor(c.stage), c.next) << c.stage;
}

TEST(StageCatalogue, StageIDLookup) {
    const StageCodeData data = MakeCatalogue({9, 2});
    // The missing IDs cover each way to miss: ones digit 0 (10, 20), past the end of a set (23),
    // no such set (31), and tens digit 0 (0, 1).
    const std::vector<std::pair<int, std::optional<std::string>>> cases = {
        {11, "1-1"},        {19, "1-9"},        {22, "2-2"},       {20, std::nullopt}, {10, std::nullopt},
        {23, std::nullopt}, {31, std::nullopt}, {0, std::nullopt}, {1, std::nullopt},
    };
    for (auto& [id, text] : cases) {
        auto code = data.StageCode(id);
        EXPECT_EQ(code ? std::optional<std::string>(code->text) : std::nullopt, text) << id;
    }
    // The nested lists count from 0 while StageIDs count from 1, so entry [0], at(0) is StageID
    // 11.
    EXPECT_EQ(data.stagecodeText()[0]->at(0).text, data.StageCode(11)->text);
    EXPECT_EQ(data.stagecodeText()[1]->size(), 2u);
}

class CurrentStageTest : public StageWorldTest {};

TEST_F(CurrentStageTest, FirstEntryOfTheShippedCatalogueIsStage11) {
    const StageCodeData* data = LoadStageCodeData();
    ASSERT_NE(data, nullptr);
    // Compared with the catalogue's own entry and not a literal, so editing the stage's text does
    // not break the test.
    const TextResource& first = data->stagecodeText()[0]->at(0);
    ASSERT_TRUE(DataManager::SetPlayStageData(11));
    EXPECT_EQ(DataManager::GetPlayStageData(), 11);
    EXPECT_EQ(DataManager::GetPlayStagecodeText()->text, first.text);
    EXPECT_EQ(DataManager::GetPlayStagecodeText()->name, first.name);
}

TEST_F(CurrentStageTest, AMissingStageSetsTheIDAndReportsFailure) {
    ASSERT_TRUE(DataManager::SetPlayStageData(12));
    const std::string twelve = DataManager::GetPlayStagecodeText()->text;
    engine::Log::Clear();
    // After the failure the ID and the text no longer belong together: the ID is 19, the text is
    // still that of 12. The test relies on set 1 of the shipped catalogue having a stage 12 and no
    // stage 19.
    EXPECT_FALSE(DataManager::SetPlayStageData(19));
    EXPECT_EQ(DataManager::GetPlayStageData(), 19);
    EXPECT_EQ(DataManager::GetPlayStagecodeText()->text, twelve);
    ASSERT_EQ(engine::Log::Lines().size(), 1u);
    EXPECT_NE(engine::Log::Lines()[0].find("19"), std::string::npos) << engine::Log::Lines()[0];
}

}  // namespace
}  // namespace swapshot::test

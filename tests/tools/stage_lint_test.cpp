// The par checks: a solve that disagrees with the stored par, and pars that break the ramp from set to set.
#include "tools/stage_lint.h"

#include <gtest/gtest.h>

#include "engine/resources.h"
#include "stagecode/stage_code_data.h"
#include "support/stage_world.h"

namespace swapshot::test {
namespace {

// A catalogue whose set s + 1 holds one stage a par of `pars[s]`.
StageCodeData WithPars(const std::vector<std::vector<int>>& pars) {
    StageCodeData data;
    for (const auto& set : pars) {
        StageSetTexts texts(std::vector<TextResource>(set.size()));
        texts.Par = set;
        data.StageCodeText.push_back(std::move(texts));
    }
    return data;
}

TEST(StageLint, ASolveIsHeldToTheStagesPar) {
    const StageCodeData stages = WithPars({{1, 2, 3}, {3}});
    EXPECT_EQ(LintShots(12, 1, stages),
              "stage 1-2 is cleared in 1 shot, fewer than its par of 2: a shortcut; change the stage until its "
              "design is the shortest way");
    EXPECT_EQ(LintShots(21, 4, stages),
              "stage 2-1 needs 4 shots, more than its par of 3: the design's way no longer clears it");
    EXPECT_EQ(LintShots(13, 3, stages), "");
    EXPECT_EQ(LintShots(14, 1, stages), "");  // not in the catalogue
    EXPECT_EQ(LintShots(11, 0, stages), "");  // not solved
}

TEST(StageLint, RampRules) {
    struct Case {
        std::vector<std::vector<int>> pars;
        std::vector<std::string> found;
    } cases[] = {
        {{{1, 2, 3}, {1, 3, 4}, {5}}, {}},
        {{{1, 1, 3}}, {}},  // set 1 may open with several one-shot stages
        {{{1, 2, 3}, {2, 1, 4}}, {"stage 2-2 has par 1: only a set's first stage may take one shot"}},
        {{{1, 4, 3}}, {"set 1's last stage has par 3: the last stage takes at least 3 and the most of its set"}},
        {{{1, 2, 2}}, {"set 1's last stage has par 2: the last stage takes at least 3 and the most of its set"}},
        {{{2, 3, 4}, {1, 2, 3}}, {"set 2's mean par 2.00 falls below the set before"}},
        {{{1, 2, 3}, {4}}, {"the final stage's par is 4, fewer than 5"}},
        {{{1, 3}, {1, 3}, {1, 3}, {1, 3}, {1, 3}, {2, 3}}, {"set 6's mean par 2.50 is below 3"}},
    };
    for (const Case& c : cases) EXPECT_EQ(LintRamp(WithPars(c.pars)), c.found) << ::testing::PrintToString(c.pars);

    StageCodeData missing = WithPars({{1, 3}});
    missing.StageCodeText[0].Par.pop_back();
    EXPECT_EQ(LintRamp(missing), std::vector<std::string>{"set 1 has stages without a par"});
}

// The shipped stages rise from set to set by their pars (each par is held to the solver by the replay tests).
TEST(StageLint, TheShippedParsRise) {
    engine::Resources::SetRoot(RepoAssets());
    engine::LoadError error;
    const StageCodeData* stages = LoadStageCodeData("Data/StageCode_Data", &error);
    ASSERT_NE(stages, nullptr) << error.ToString();
    EXPECT_EQ(LintRamp(*stages), std::vector<std::string>{});
}

}  // namespace
}  // namespace swapshot::test

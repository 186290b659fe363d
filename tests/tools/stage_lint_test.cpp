// The fewest shots a stage's place in the stage select suggests, on the shipped catalogue.
#include "tools/stage_lint.h"

#include <gtest/gtest.h>

#include "stagecode/stage_code_data.h"
#include "support/stage_world.h"

namespace swapshot::test {
namespace {

class StageLintTest : public StageWorldTest {};

TEST_F(StageLintTest, EveryPlaceHasARuleAndOnlyFewerShotsAreNamed) {
    const StageCodeData* stages = LoadStageCodeData();
    ASSERT_NE(stages, nullptr);
    struct Case {
        int stage, suggested;
    } cases[] = {{11, 1}, {12, 1}, {13, 2}, {14, 2}, {15, 3}, {64, 2}, {65, 3}, {71, 3}, {16, 0}, {81, 0}, {10, 0}};
    for (const Case& c : cases) EXPECT_EQ(ShotsSuggested(c.stage, *stages), c.suggested) << c.stage;
    EXPECT_EQ(LintShots(15, 2, *stages),
              "stage 1-5 is cleared in 2 shots, fewer than the 3 its place (the last of its set, its boss) suggests");
    EXPECT_EQ(
        LintShots(71, 1, *stages),
        "stage 7-1 is cleared in 1 shot, fewer than the 3 its place (a set of its own, the final stage) suggests");
    EXPECT_EQ(LintShots(15, 3, *stages), "");
    EXPECT_EQ(LintShots(12, 1, *stages), "");
    EXPECT_EQ(LintShots(81, 1, *stages), "");  // not in the stage select
}

}  // namespace
}  // namespace swapshot::test

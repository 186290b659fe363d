// State that lasts the run: one value per holder type, all put back by one reset.
#include "engine/run_state.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/random.h"

namespace {

// The optional starts unset, so a reset has to bring back "no value" and not an empty string.
struct Stage {
    int id = 0;
    std::optional<std::string> code;
};
struct Sounds {
    std::vector<std::string> requests;
    bool flag = true;  // a first value that is not the type's zero
};

// Changes two holder types, then resets both with one call that names neither, so the reset must
// know each type used so far.
TEST(RunState, OneValuePerTypeUntilTheResetPutsEveryValueBack) {
    engine::RunState<Stage>().id = 12;
    engine::RunState<Stage>().code = "0 1 1 0";
    engine::RunState<Sounds>().requests.push_back("shift");
    engine::RunState<Sounds>().flag = false;
    // Equal addresses show that callers share one object; a copy would lose the changes made
    // above.
    EXPECT_EQ(&engine::RunState<Stage>(), &engine::RunState<Stage>());
    EXPECT_EQ(engine::RunState<Stage>().id, 12);

    engine::ResetRunState();
    EXPECT_EQ(engine::RunState<Stage>().id, 0);
    EXPECT_FALSE(engine::RunState<Stage>().code);
    EXPECT_TRUE(engine::RunState<Sounds>().requests.empty());
    EXPECT_TRUE(engine::RunState<Sounds>().flag) << "back to the member's own first value";
}

// Compares two fresh runs with each other and not with fixed numbers, so a new starting seed does
// not break it.
TEST(RunState, AFreshRunDrawsTheSameRandomNumbersAndStartsWithEmptyStores) {
    auto draw = [] {
        std::vector<int> drawn;
        for (int i = 0; i < 8; ++i) drawn.push_back(engine::Random::Range(0, 1000));
        return drawn;
    };
    engine::StartFreshRun();
    const std::vector<int> first = draw();
    // Leaves a stored key and a log line behind, besides the eight draws, so the second start has
    // something to clear.
    engine::Prefs().SetInt("Progress", 23);
    engine::Log::Write("from the last run");
    engine::StartFreshRun();
    EXPECT_EQ(draw(), first);
    EXPECT_FALSE(engine::Prefs().HasKey("Progress"));
    EXPECT_TRUE(engine::Log::Lines().empty());
}

}  // namespace

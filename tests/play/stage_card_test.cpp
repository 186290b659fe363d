// The stage card shows at the start of every attempt: the first, a retry, one from the stage select.
#include "play/stage_card.h"

#include <gtest/gtest.h>

#include "support/stage_world.h"

namespace swapshot::test {
namespace {

class StageCardTest : public PlayStageTest {
protected:
    StageCard* Card() {
        StageCard* card = nullptr;
        world.Walk([&](const engine::GameObject& o) {
            if (auto* c = o.GetComponent<StageCard>(); c && !o.IsDestroying()) card = c;
            return true;
        });
        return card;
    }
};

TEST_F(StageCardTest, EveryAttemptShowsTheCardFromItsOwnStart) {
    // Long after the program started: a first attempt, then a retry three seconds in.
    Step(200);
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        LoadStage(12);
        Step();
        StageCard* card = Card();
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->StageID, 12);
        EXPECT_FLOAT_EQ(card->opacity(), 1) << "shown at the start";
        Step(150);
        EXPECT_FLOAT_EQ(card->opacity(), 0) << "gone after its two seconds and the fade";
    }
}

}  // namespace
}  // namespace swapshot::test

// The stage card shows at the start of every attempt: the first, a retry, one from the stage select.
#include "play/stage_card.h"

#include <gtest/gtest.h>

#include "engine/render.h"
#include "objects/stage_object.h"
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

// The card is drawn under every renderer of the stage, so that while it shows it hides none of its objects.
TEST_F(StageCardTest, TheCardLiesUnderEveryStageObject) {
    for (int id : {12, 45, 71}) {
        SCOPED_TRACE(id);
        LoadStage(id);
        Step();
        StageCard* card = Card();
        ASSERT_NE(card, nullptr);
        int renderers = 0;
        world.Walk([&](const engine::GameObject& o) {
            if (o.GetComponent<StageObject>())
                for (const engine::Renderer* r : o.GetComponentsInChildren<engine::Renderer>()) {
                    EXPECT_LT(card->sortingOrder, r->sortingOrder) << o.Path();
                    ++renderers;
                }
            return true;
        });
        EXPECT_GT(renderers, 0);
    }
}

}  // namespace
}  // namespace swapshot::test

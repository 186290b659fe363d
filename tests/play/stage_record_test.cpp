// Stars: three at par, two one shot over, one beyond; a stage keeps the most stars any clear earned.
#include "play/stage_record.h"

#include <gtest/gtest.h>

#include "engine/prefs.h"
#include "stagecode/stage_code_data.h"
#include "support/stage_world.h"

namespace swapshot::test {
namespace {

TEST(Stars, ByShotsAgainstThePar) {
    struct Case {
        int shots, par, stars;
    } cases[] = {{3, 3, 3}, {2, 3, 3}, {4, 3, 2}, {5, 3, 1}, {9, 3, 1}, {1, 1, 3}, {2, 1, 2}, {3, 1, 1}, {2, 0, 0}};
    for (const Case& c : cases) EXPECT_EQ(StarsFor(c.shots, c.par), c.stars) << c.shots << " of par " << c.par;
}

class StageRecordTest : public StageWorldTest {};

TEST_F(StageRecordTest, TheBestStarsAreKeptAndEveryClearShowsItsOwn) {
    engine::Prefs().OpenInMemory();
    const int par = LoadStageCodeData()->Par(12).value_or(0);
    ASSERT_GT(par, 0);
    // Shots of three clears in turn, and the stars each shows and the stage keeps after it.
    struct Clear {
        int shots, shown, kept;
    } clears[] = {{par + 1, 2, 2}, {par + 4, 1, 2}, {par, 3, 3}, {par + 1, 2, 3}};
    double now = 0;
    for (const Clear& c : clears) {
        StageRecord::BeginAttempt(now);
        for (int i = 0; i < c.shots; ++i) StageRecord::CountShot();
        now += 10;
        StageRecord::RecordClear(12, now);
        EXPECT_EQ(StageRecord::LastClear().stars, c.shown) << c.shots;
        EXPECT_EQ(StageRecord::BestStars(12), c.kept) << c.shots;
    }
    EXPECT_EQ(engine::Prefs().GetInt(StageRecord::BestStarsKey(12), 0), 3);
    // A stage outside the catalogue has no par and earns no stars.
    StageRecord::BeginAttempt(now);
    StageRecord::RecordClear(0, now + 1);
    EXPECT_EQ(StageRecord::LastClear().stars, 0);
}

}  // namespace
}  // namespace swapshot::test

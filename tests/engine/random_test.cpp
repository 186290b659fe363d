#include "engine/random.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

// A seed must draw the same numbers in the desktop and the web build, whose standard libraries map a generator's
// output to a range differently; these sequences are the game's own and may never depend on the library.
TEST(RandomTest, ASeedDrawsTheSameNumbersInEveryBuild) {
    engine::SplitMix64 reference(0);
    EXPECT_EQ(reference.Next(), 0xE220A8397B1DCDAFull);  // the generator's published first output for seed 0

    struct Case {
        unsigned seed;
        int min, max;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {20261223u, 1, 3, {1, 2, 2, 1, 2, 2, 1, 1, 2, 2, 2, 1}},  // the player's idle emote
        {7u, -5, 100, {67, 19, 16, -2, 14, 85, 98, 37}},
    };
    for (const Case& c : cases) {
        engine::Random::Seed(c.seed);
        std::vector<int> drawn;
        for (std::size_t i = 0; i < c.expected.size(); ++i) drawn.push_back(engine::Random::Range(c.min, c.max));
        EXPECT_EQ(drawn, c.expected) << "seed " << c.seed;
    }
}

TEST(RandomTest, RangeStaysInsideAndReachesEveryValue) {
    engine::SplitMix64 generator(3);
    EXPECT_EQ(generator.Range(4, 4), 4);  // an empty range gives its start
    EXPECT_EQ(generator.Range(4, 1), 4);
    int counts[6] = {};
    for (int i = 0; i < 6000; ++i) {
        const int value = generator.Range(-2, 4);
        ASSERT_GE(value, -2);
        ASSERT_LT(value, 4);
        ++counts[value + 2];
    }
    for (int count : counts) EXPECT_GT(count, 800);
    for (int i = 0; i < 100; ++i) {  // the widest range does not overflow
        const int value = generator.Range(INT_MIN, INT_MAX);
        EXPECT_LT(value, INT_MAX);
    }
}

}  // namespace

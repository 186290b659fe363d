#include "app/frame_pacing.h"

#include <gtest/gtest.h>

#include <vector>

namespace swapshot {
namespace {

// A clock that moves only when the pacer sleeps (a yield moves it by a tenth of a millisecond) or a frame works.
struct FakeClock {
    double now = 100.0;
    int sleeps = 0;
    FramePacer::Clock clock() {
        return {[this] { return now; },
                [this](double seconds) {
                    ++sleeps;
                    // A sleep overruns by half a millisecond, as a loaded machine's might.
                    now += seconds > 0 ? seconds + 0.0005 : 0.0001;
                }};
    }
};

// Frames start one period apart to within the pacer's fine wait, whatever their work took (the old loop slept
// whole milliseconds only and ran at 61-62 Hz); a frame longer than a period is followed at once, and a stall of
// several periods starts the schedule afresh instead of a burst of frames.
TEST(FramePacerTest, FramesStartOnePeriodApartWhateverTheirWork) {
    FakeClock fake;
    const double period = 1.0 / 60.0;
    FramePacer pacer(period, fake.clock());
    pacer.Start();
    std::vector<double> starts{fake.now};
    const std::vector<double> work = {0.001, 0.012, 0.0166, 0.0, 0.005, 0.02, 0.001, 0.08, 0.002, 0.003};
    for (double seconds : work) {
        fake.now += seconds;
        pacer.Wait();
        starts.push_back(fake.now);
    }
    auto gap = [&](size_t i) { return starts[i + 1] - starts[i]; };
    for (size_t i : {0, 1, 2, 3, 4}) EXPECT_NEAR(gap(i), period, 0.00015) << "frame " << i;
    EXPECT_NEAR(gap(5), 0.02, 1e-9);                  // a long frame: the next starts at once
    EXPECT_NEAR(gap(6), 2 * period - 0.02, 0.00015);  // and the one after it is back on the schedule
    EXPECT_NEAR(gap(7), 0.08, 1e-9);                  // a stall of several periods
    EXPECT_NEAR(gap(8), period, 0.00015);             // the schedule starts afresh after it
    EXPECT_NEAR(gap(9), period, 0.00015);
}

}  // namespace
}  // namespace swapshot

#pragma once
// Uniform random integers from one seeded generator, so a headless run with the same input repeats exactly.
#include <random>

namespace engine {

class Random {
public:
    /// A whole number from `min` to `max - 1`.
    static int Range(int min, int max) {
        if (max <= min) return min;
        return std::uniform_int_distribution<int>(min, max - 1)(Generator());
    }
    /// Restarts the game's random stream (replays and tests start from a known seed).
    static void Seed(unsigned seed) { Generator().seed(seed); }

private:
    static std::mt19937& Generator() {
        static std::mt19937 generator(20261223u);
        return generator;
    }
};

}  // namespace engine

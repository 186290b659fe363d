#pragma once
// The game's randomness: one seeded generator of our own and our own mapping to ranges, so that a seed draws the
// same numbers in every build (standard library distributions differ between libstdc++ and libc++).
#include <cstdint>

#include "engine/run_state.h"

namespace engine {

/// splitmix64: a small generator whose sequence is fixed by its seed alone.
class SplitMix64 {
public:
    explicit SplitMix64(std::uint64_t seed = 0) : state_(seed) {}
    void Seed(std::uint64_t seed) { state_ = seed; }

    std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    /// A float in [0, 1) with 24 random bits.
    float NextFloat() { return static_cast<float>(Next() >> 40) * (1.0f / 16777216.0f); }
    /// A whole number from `min` to `max - 1`, every value equally likely (draws past the last whole multiple of
    /// the range are drawn again); `min` when the range is empty.
    int Range(int min, int max) {
        if (max <= min) return min;
        const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
        const std::uint64_t limit = ~std::uint64_t{0} - (~std::uint64_t{0} % span + 1) % span;
        std::uint64_t draw = Next();
        while (draw > limit) draw = Next();
        return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(draw % span));
    }

private:
    std::uint64_t state_;
};

/// The game's random stream. It is part of the run's state: a new run (ResetRunState) starts it again from
/// the game's seed.
class Random {
public:
    static constexpr std::uint64_t kSeed = 20261223u;

    /// A whole number from `min` to `max - 1`.
    static int Range(int min, int max) { return Generator().Range(min, max); }
    /// Restarts the game's random stream (replays and tests start from a known seed).
    static void Seed(unsigned seed) { Generator().Seed(seed); }

private:
    struct Stream {
        SplitMix64 generator{kSeed};
    };
    static SplitMix64& Generator() { return RunState<Stream>().generator; }
};

}  // namespace engine

// What a stage code of any content can cost: building it and stepping 60 frames, for hostile codes
// against the builder's bounds (at most 2000 lines, at most four objects centred in one unit square).
//
// - BM_PiledRocks/N: N rocks on one spot (the code of a 3,000-rock pile is 24 KB). Four are built.
// - BM_DensestRocks/N: N rocks packed as densely as the bounds allow, four to every unit square,
//   all overlapping their neighbours: the most contacts a code can ask for.
// - BM_SpreadRocks/N: N rocks one unit apart, each in its own cell, as an authored stage would place them.
//
// Run: build/stage_bounds_bench (see bench/README.md for the figures).
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "app/game_components.h"
#include "bench_game.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/world.h"
#include "stagecode/decode_stage_script.h"
#include "stagecode/stage_object_data.h"

namespace {

const swapshot::StageObjectData* Catalogue() { return bench::GameCatalogue(); }

template <class Place>
std::string RockCode(int count, Place place) {
    const std::string rock = std::to_string(Catalogue()->IndexOf("Rock"));
    std::string code;
    for (int i = 0; i < count; ++i) {
        const auto [x, y] = place(i);
        code += (i ? "\n" : "") + rock + " " + std::to_string(x) + " " + std::to_string(y) + " 0";
    }
    return code;
}

// Builds the code and steps 60 frames of 1/60 s, each iteration in a fresh world.
void BuildAndStep(benchmark::State& state, const std::string& code) {
    if (!Catalogue()) {
        state.SkipWithError("the catalogue could not be read");
        return;
    }
    int built = 0;
    for (auto _ : state) {
        engine::World world;
        world.CreateObject("Stage");
        built = swapshot::DecodeStageScript::Build(world, *Catalogue(), {"bench", code});
        for (int frame = 0; frame < 60; ++frame) world.Frame(1.0f / 60.0f);
        engine::Log::Clear();
    }
    state.counters["built"] = built;
    state.counters["lines"] = static_cast<double>(state.range(0));
}

void BM_PiledRocks(benchmark::State& state) {
    BuildAndStep(state, RockCode(static_cast<int>(state.range(0)), [](int) { return std::pair{1.0f, 1.0f}; }));
}

void BM_DensestRocks(benchmark::State& state) {
    // Four rocks in every unit square of a square patch.
    const int side = static_cast<int>(std::ceil(std::sqrt(state.range(0) / 4.0)));
    BuildAndStep(state, RockCode(static_cast<int>(state.range(0)), [side](int i) {
                     const int square = i / 4, corner = i % 4;
                     return std::pair{static_cast<float>(square % side) + 0.25f + 0.5f * (corner % 2),
                                      static_cast<float>(square / side) + 0.25f + 0.5f * (corner / 2)};
                 }));
}

void BM_SpreadRocks(benchmark::State& state) {
    BuildAndStep(state, RockCode(static_cast<int>(state.range(0)), [](int i) {
                     return std::pair{static_cast<float>(i % 50), static_cast<float>(i / 50)};
                 }));
}

}  // namespace

BENCHMARK(BM_PiledRocks)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DensestRocks)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpreadRocks)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();

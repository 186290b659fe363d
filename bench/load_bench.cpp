// What a frame of the heaviest stage codes the builder accepts costs, kind by kind: the play scene built from a
// code of 2,000 lines (the most it builds) that holds the player, the clear hole and 1,998 objects of one kind,
// then stepped as the game steps it. The stage is stretched to the edges of the playable range (the player at
// x = -10000, the hole at x = 10000), so that nothing ends for being outside the stage (among cracks the player
// stands amid them, for the camera to show as many as it can), and the objects stand in one of two layouts:
//
// - spread: a 45 × 45 grid one unit apart, as an author would place them (pigs: one ring of 1,998);
// - column: one column one unit apart, facing open space (shooters' bullets meet nothing).
//
// Each benchmark first plays 10 s of game time (bullets pile up, walkers spread out, lasers settle), then times
// one frame an iteration; its "slowest_ms" counter is the slowest frame it saw, in the thread's CPU time. The
// target is 16 ms for every frame.
//
// Run: build/load_bench (see bench/README.md for the figures).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>

#include "app/game_components.h"
#include "bench_game.h"
#include "bench_report.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/run_state.h"
#include "engine/world.h"
#include "stagecode/data_manager.h"
#include "stagecode/stage_code.h"
#include "stagecode/stage_object_data.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kObjects = static_cast<int>(swapshot::StageCodeBounds::kMaxLines) - 2;
constexpr int kWarmUpFrames = 10 * 60;

const swapshot::StageObjectData* Catalogue() { return bench::GameCatalogue(); }

enum class Layout { Spread, Column };

std::string Code(const std::string& kind, Layout layout) {
    const swapshot::StageObjectData& catalogue = *Catalogue();
    const int index = catalogue.IndexOf(kind);
    // Cracks look at the camera, which looks at the player: there it stands amid them.
    const std::string player = kind == "DimentionCrack" ? " 22.5 22.5 0\n" : " -10000 0 0\n";
    std::string code = std::to_string(catalogue.IndexOf("Player")) + player +
                       std::to_string(catalogue.IndexOf("ClearHole")) + " 10000 0 0";
    for (int i = 0; i < kObjects; ++i) {
        const int x = layout == Layout::Spread ? i % 45 : 0, y = layout == Layout::Spread ? i / 45 : i;
        // Pigs of group 1 make one ring; walkers' heading 6 runs them right.
        code += "\n" + std::to_string(index) + " " + std::to_string(x) + " " + std::to_string(y) +
                (kind == "Pig"   ? " 1 6"
                 : kind == "Dog" ? " 0 6"
                                 : " 0");
    }
    return code;
}

void BM_Frame(benchmark::State& state, const std::string& kind, Layout layout) {
    if (!Catalogue() || Catalogue()->IndexOf(kind) < 0) return state.SkipWithError("the catalogue lacks the kind");
    engine::ResetRunState();
    auto world = std::make_unique<engine::World>();
    if (!swapshot::PrepareGameWorld(*world)) return state.SkipWithError("the game's scenes could not be read");
    swapshot::DataManager::SetPlayStagecodeTextDirect({"load bench", Code(kind, layout)});
    world->LoadSceneNow("DecodeStage");
    for (int i = 0; i < kWarmUpFrames; ++i) world->Frame(kFrame);
    // The thread's own time: on a shared machine, waiting for a core is not the frame's cost.
    auto threadMs = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
    };
    double slowest = 0;
    for (auto _ : state) {
        const double start = threadMs();
        world->Frame(kFrame);
        slowest = std::max(slowest, threadMs() - start);
    }
    engine::Log::Clear();
    size_t objects = 0;
    world->Walk([&](const engine::GameObject&) { return ++objects, true; });
    state.counters["slowest_ms"] = slowest;
    state.counters["objects"] = static_cast<double>(objects);
}

void Register() {
    // Shooters in a column, so that their bullets meet nothing; every other kind spread over the grid.
    for (const char* kind : {"Rock",
                             "SmallRock",
                             "Wall",
                             "Block",
                             "Dog",
                             "Cat",
                             "Pig",
                             "Obasan",
                             "Truck",
                             "ReflectionWall",
                             "TeleportWallPair",
                             "BlackHole",
                             "SwitchWall",
                             "SwitchWallButton",
                             "DimentionCrack",
                             "BarrierRock",
                             "BarrierShiftBullet",
                             "Oni",
                             "Ojisan",
                             "OniHoming"}) {
        const bool shooter = std::string(kind).rfind("O", 0) == 0 && std::string(kind) != "Obasan";
        const Layout layout = shooter ? Layout::Column : Layout::Spread;
        const std::string name = std::string("BM_Frame/") + kind + (shooter ? "/column" : "/spread");
        benchmark::RegisterBenchmark(name.c_str(), [kind, layout](benchmark::State& s) { BM_Frame(s, kind, layout); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(200);
    }
}

}  // namespace

int main(int argc, char** argv) {
    Register();
    bench::KeepingReporter reporter;
    return bench::RunBenchmarks(argc, argv, {}, reporter);
}

// Start-up: the game's own binary started headless until it has run its first frame and quit, for the title
// world and for stage 11. Each iteration is one process; a fresh data folder each time, so no run finds
// another's saved state.
//
// BM_LoadOnly starts the binary with --version alone: the dynamic loader and the libraries' own start-up (SDL with
// its display and sound-server libraries, and the font library: about 65 shared libraries; the mixer and the PNG
// writer are opened only when a device opens or a screenshot is saved), the floor under both runs.
//
// Each benchmark is twenty starts (per repetition). Counters: cpu_ms is the child's user and system CPU time (what the
// start-up costs, whatever else the machine runs); the benchmark's time is the wall clock from the spawn to the exit.
//
// Run: build-bench/startup_bench (the summary against the target goes to stderr).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_report.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr double kTargetMs = 12.0;
// Twenty starts each: Google Benchmark would size the iterations by this process's own CPU time, which a child's
// start barely moves, and run for minutes.
constexpr int kStarts = 20;

// Runs the game once; the child's CPU milliseconds, or a negative value when it failed.
double RunOnce(const std::vector<std::string>& extra, bool play = true) {
    const fs::path data = fs::temp_directory_path() / ("swapshot-startup-" + std::to_string(getpid()));
    fs::remove_all(data);
    std::vector<std::string> args = {SWAPSHOT_BINARY};
    if (play) args.insert(args.end(), {"--headless", "--frames", "1", "--data-dir", data.string()});
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, SWAPSHOT_BINARY, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return -1;
    fs::remove_all(data);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    auto ms = [](const timeval& t) {
        return 1e3 * static_cast<double>(t.tv_sec) + 1e-3 * static_cast<double>(t.tv_usec);
    };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

void Startup(benchmark::State& state, std::vector<std::string> extra, bool play = true) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    double cpu = 0;
    for (auto _ : state) {
        const double ms = RunOnce(extra, play);
        if (ms < 0) return state.SkipWithError("the game did not start and quit cleanly");
        cpu += ms;
    }
    state.counters["cpu_ms"] = cpu / static_cast<double>(state.iterations());
}

void BM_StartTitle(benchmark::State& state) { Startup(state, {}); }
void BM_StartStage11(benchmark::State& state) { Startup(state, {"--stage", "11"}); }
void BM_LoadOnly(benchmark::State& state) { Startup(state, {"--version"}, false); }

BENCHMARK(BM_StartTitle)
    ->Iterations(kStarts)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", bench::Fastest);
BENCHMARK(BM_StartStage11)
    ->Iterations(kStarts)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", bench::Fastest);
BENCHMARK(BM_LoadOnly)
    ->Iterations(kStarts)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", bench::Fastest);

}  // namespace

int main(int argc, char** argv) {
    bench::KeepingReporter reporter;
    const int status = bench::RunRepeated(argc, argv, reporter);
    if (status) return status;
    std::fprintf(stderr, "\nstart to first frame, headless, fastest of the repetitions:\n");
    for (const char* name : {"BM_StartTitle", "BM_StartStage11", "BM_LoadOnly"}) {
        const auto* r = reporter.Find(std::string(name) + "/iterations:" + std::to_string(kStarts) + "/real_time");
        if (!r) continue;
        const auto cpu = r->counters.find("cpu_ms");
        const double ms = cpu == r->counters.end() ? 0 : cpu->second;
        if (std::string(name) == "BM_LoadOnly")
            std::fprintf(stderr, "%-16s cpu %7.2f ms  wall %7.2f ms  (loading the binary and its libraries alone)\n",
                         name, ms, r->realMs);
        else
            std::fprintf(stderr, "%-16s cpu %7.2f ms  wall %7.2f ms  (target <= %.0f ms) %s\n", name, ms, r->realMs,
                         kTargetMs, ms <= kTargetMs ? "met" : "MISSED");
    }
    return 0;
}

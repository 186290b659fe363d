#pragma once
// What the bench programs share: Google Benchmark's own display, chosen by its flags (--benchmark_format=json
// prints JSON and nothing else on stdout), with every run kept for a summary that goes to stderr.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench {

/// Other work on the machine only ever adds time, so summaries compare the fastest of the repetitions.
inline double Fastest(const std::vector<double>& v) { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }

/// Passes runs to the display the flags ask for and keeps, per benchmark, its time and counters: those of the
/// "min" aggregate when the run was repeated, else of the single run.
class KeepingReporter : public benchmark::BenchmarkReporter {
public:
    struct Result {
        double realMs = 0;
        std::map<std::string, double> counters;
    };
    std::map<std::string, Result> results;  // by benchmark name with its arguments ("BM_PeerGame/1000")

    bool ReportContext(const Context& context) override { return Display().ReportContext(context); }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            const bool fastest = run.run_type == Run::RT_Aggregate && run.aggregate_name == "min";
            if (!fastest && (run.run_type != Run::RT_Iteration || run.iterations <= 0)) continue;
            Result& r = results[run.run_name.str()];
            r.realMs = run.GetAdjustedRealTime() * 1e3 / benchmark::GetTimeUnitMultiplier(run.time_unit);
            for (const auto& [name, counter] : run.counters) r.counters[name] = counter.value;
        }
        Display().ReportRuns(runs);
    }
    void Finalize() override { Display().Finalize(); }

    const Result* Find(const std::string& name) const {
        auto it = results.find(name);
        return it == results.end() ? nullptr : &it->second;
    }

private:
    // Made at the first report, once benchmark::Initialize has read --benchmark_format: the library makes its
    // default display once, from the flags as they stand then (made with this object, before the flags were
    // read, it was always the console table).
    benchmark::BenchmarkReporter& Display() {
        if (!display_) display_ = benchmark::CreateDefaultDisplayReporter();
        return *display_;
    }
    benchmark::BenchmarkReporter* display_ = nullptr;
};

/// Runs the benchmarks with `defaults` placed before the command line's flags (which win).
inline int RunBenchmarks(int argc, char** argv, const std::vector<const char*>& defaults, KeepingReporter& reporter) {
    std::vector<char*> args{argv[0]};
    for (const char* d : defaults) args.push_back(const_cast<char*>(d));
    for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

/// RunBenchmarks with five repetitions reported as aggregates (the "min" the summaries read); flags given on
/// the command line come later and win.
inline int RunRepeated(int argc, char** argv, KeepingReporter& reporter) {
    return RunBenchmarks(argc, argv, {"--benchmark_repetitions=5", "--benchmark_report_aggregates_only=true"},
                         reporter);
}

/// One summary line on stderr: "what  game X  bare Y  ratio R  (target <= T) met|MISSED"; false when a side is
/// missing (that benchmark did not run).
inline bool PrintRatio(const char* what, double game, double bare, double target, const char* unit = "ms") {
    if (game <= 0 || bare <= 0) return false;
    const double ratio = game / bare;
    std::fprintf(stderr, "%-26s game %10.4f %s  bare %10.4f %s  ratio %5.2fx", what, game, unit, bare, unit, ratio);
    if (target > 0)
        std::fprintf(stderr, "  (target <= %.2fx) %s\n", target, ratio <= target ? "met" : "MISSED");
    else
        std::fprintf(stderr, "\n");
    return true;
}

}  // namespace bench

/*
 * Runs the stage solver and the stage generator as console commands and turns their results into
 * text and an exit status. Both commands put the engine's services in memory or on dummy devices,
 * hand the tool a factory that makes headless worlds, shut audio and SDL down, and then print from
 * the plain result. Results go to standard output or the chosen file, while errors go to standard
 * error. An exit status of 1 means the search ended without a find, and 2 means bad input or a
 * failed write.
 */
#include "app/solve_command.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

#include "app/input_script.h"
#include "app/session.h"
#include "app/step_frame.h"
#include "engine/analytics.h"
#include "engine/audio.h"
#include "engine/prefs.h"
#include "engine/sdl_library.h"
#include "engine/text_file.h"
#include "stagecode/data_manager.h"
#include "stagecode/decode_stage_script.h"
#include "stagecode/stage_code_data.h"
#include "stagecode/stage_object_data.h"
#include "tools/solver.h"
#include "tools/stage_generator.h"

namespace swapshot {

namespace {

/// The solver's world: a session of its own, stepped as the headless loop steps it, without the pause
/// panel or the recorder.
class HeadlessRun final : public SolverRun {
public:
    engine::World& world() override { return session_.world(); }

    // The old script is replaced by an empty one before parsing, so no tap of an earlier attempt
    // can remain in the next.
    void SetScript(const std::string& text) override {
        std::string error;
        script_ = InputScript();
        script_.Parse(text, "solver", error);
    }

    // The caller owns the frame count. Input is reset first and the script applied second, so that
    // the taps of this frame are in place when StepFrame plays it.
    void Step(long long frame) override {
        engine::World& w = world();
        w.input.BeginFrame();
        script_.Apply(frame, w);
        StepFrame(w, Options{}.dt);
    }

private:
    // Default options, not those of the command line: settings given by the user do not reach the
    // worlds being searched.
    Session session_{Options{}, std::string()};
    InputScript script_;
};

// A line of the stage's text as it can be shown on a terminal: UTF-8 stays, any other byte and every control
// character becomes \xHH.
std::string Printable(const std::string& text) {
    std::string out;
    auto escape = [&](unsigned char b) {
        // Room for a backslash, the x, two hex digits and the terminating zero.
        char hex[5];
        std::snprintf(hex, sizeof hex, "\\x%02X", b);
        out += hex;
    };
    for (size_t i = 0; i < text.size();) {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        // Number of continuation bytes the lead byte calls for. C0, C1 and everything above F4
        // never start valid UTF-8, so they get 0 and are escaped, as is a stray continuation byte.
        const size_t extra = b >= 0xC2 && b <= 0xDF ? 1 : b >= 0xE0 && b <= 0xEF ? 2 : b >= 0xF0 && b <= 0xF4 ? 3 : 0;
        bool sequence = extra > 0 && text.size() - i > extra;
        // A continuation byte has 10 as its top two bits. E3 81 82 passes with two extra bytes and
        // is copied whole; E3 81 at the end of the text fails the length test above, and each byte
        // is escaped by itself.
        for (size_t k = 1; sequence && k <= extra; ++k) sequence = (static_cast<unsigned char>(text[i + k]) >> 6) == 2;
        if (sequence) {
            out.append(text, i, extra + 1);
            i += extra + 1;
        } else {
            if (b >= 0x20 && b < 0x7F)
                out += static_cast<char>(b);
            else
                escape(b);
            ++i;
        }
    }
    return out;
}

}  // namespace

// The stage is taken by value because a stage number in the options replaces it with the
// catalogue's code. A stage ID of 0 stays for text that came from elsewhere.
int RunSolve(const Options& options, TextResource stage) {
    // Progress and records stay in memory.
    engine::Prefs().OpenInMemory();
    engine::AnalyticsService().OpenInMemory();
    int stageID = 0;
    std::string name = stage.name;
    if (options.stage) {
        stageID = *options.stage;
        stage = *LoadStageCodeData()->StageCode(stageID);
        name = "stage " + std::to_string(stageID);
    }
    // The hint has to be set before SDL starts its video, since the driver is chosen then; the
    // dummy driver opens no window.
    engine::SetSdlHint(SDL_HINT_VIDEODRIVER, "dummy");
    engine::Audio::Init(true);
    // A stage the builder refuses (empty, malformed, a final line break, any other bytes) is bad input, not a
    // stage without a solution.
    if (const StageObjectData* catalogue = LoadStageObjectData("Data/StageObjectData")) {
        if (const std::vector<std::string> problems = BuildProblems(*catalogue, stage); !problems.empty()) {
            engine::Audio::Shutdown();
            engine::QuitSdl();
            for (const std::string& problem : problems) std::cerr << "swapshot: " << Printable(problem) << "\n";
            std::cerr << "swapshot: --solve: " << Printable(name) << " builds no stage\n";
            return 2;
        }
    }
    SolveOptions solve;
    if (!options.after.empty()) {
        std::string text;
        // An empty return means the file was read; otherwise the returned text completes the error
        // message.
        if (const std::string problem = engine::ReadTextFile(options.after, text); !problem.empty()) {
            std::cerr << "swapshot: --after " << options.after << ": the script " << problem << "\n";
            return 2;
        }
        solve.after = ShotsOfScript(text);
    }
    solve.fromFrame = options.fromFrame;
    solve.maxShots = options.maxShots;
    solve.seconds = options.solveSeconds;
    solve.workers = options.threads;
    // A factory is passed instead of a world, so each call gives the solver a fresh session with
    // its own script.
    const SolveResult result = SolveStage(stage, stageID, solve, [] { return std::make_unique<HeadlessRun>(); });
    engine::Audio::Shutdown();
    engine::QuitSdl();

    for (auto& line : result.lint) std::cout << "lint: " << line << "\n";
    char searched[160];
    std::snprintf(searched, sizeof searched, " (%lld states, %lld shots played, %d deep, %.2f s)", result.states,
                  result.simulations, result.depthSearched, result.seconds);
    // After a timeout the last depth was cut short, so only the one before it counts as searched:
    // stopping at depth 4 reports no solution within 3 shots. Otherwise the shot limit itself is
    // reported.
    if (result.outcome != SolveResult::Outcome::Solved) {
        std::cout << "no solution within "
                  << (result.outcome == SolveResult::Outcome::TimedOut ? std::to_string(result.depthSearched - 1)
                                                                       : std::to_string(options.maxShots))
                  << " shots" << searched;
        if (result.outcome == SolveResult::Outcome::TimedOut)
            std::cout << "; the time limit stopped the search at depth " << result.depthSearched;
        std::cout << "\n";
        return 1;
    }
    std::cout << "solvable in " << result.shots.size() << " shots" << searched << "\n";
    // This is the text that was searched, the catalogue's if a number was given, so script and
    // stage belong together.
    const std::string script = SolutionScript(result, name, &stage.text);
    if (options.out.empty()) {
        std::cout << script;
    } else {
        // Binary mode keeps the line breaks exactly as the script has them.
        std::ofstream out(options.out, std::ios::binary);
        out << script;
        if (!out) {
            std::cerr << "swapshot: " << options.out << ": could not write the solution\n";
            return 2;
        }
    }
    return 0;
}

// The kinds are checked before any engine service starts, so a bad list returns with nothing to
// shut down.
int RunGenerate(const Options& options) {
    GenerateOptions generate;
    generate.seed = options.seed;
    generate.minShots = options.minShots;
    generate.maxObjects = options.maxObjects;
    generate.seconds = options.solveSeconds;
    generate.solveWorkers = options.threads == 0 ? 0 : 1;  // one or none: the stage never depends on it
    const auto known = GeneratorKinds();
    std::string names;
    for (const char* kind : known) names += std::string(names.empty() ? "" : ",") + kind;
    std::stringstream list(options.kinds);
    // Splits at commas and skips empty parts, so "a,,b" gives a and b, and an empty option leaves
    // the list of kinds empty.
    for (std::string kind; std::getline(list, kind, ',');) {
        if (kind.empty()) continue;
        if (std::find(known.begin(), known.end(), kind) == known.end()) {
            std::cerr << "swapshot: --kinds: no kind \"" << Printable(kind) << "\" (the kinds: " << names << ")\n";
            return 2;
        }
        // A repeated kind is kept once, at its first place: "a,b,a" becomes a, b.
        if (std::find(generate.kinds.begin(), generate.kinds.end(), kind) == generate.kinds.end())
            generate.kinds.push_back(kind);
    }
    engine::Prefs().OpenInMemory();
    engine::AnalyticsService().OpenInMemory();
    engine::SetSdlHint(SDL_HINT_VIDEODRIVER, "dummy");
    engine::Audio::Init(true);
    const GenerateResult result = GenerateStage(generate, [] { return std::make_unique<HeadlessRun>(); });
    engine::Audio::Shutdown();
    engine::QuitSdl();
    if (!result.found) {
        std::cout << "no stage for seed " << options.seed << " in " << result.candidates << " candidates within "
                  << options.solveSeconds << " s:\n";
        for (const std::string& line : result.unmet) std::cout << "  " << line << "\n";
        return 1;
    }
    std::cout << "seed " << options.seed << ": a stage of " << result.shots << " shots (candidate " << result.candidates
              << ")\n";
    if (options.out.empty()) {
        // The break is for the terminal; with the summary line before it, this output is not a
        // stage file byte for byte.
        std::cout << result.code << "\n";
        return 0;
    }
    // As a stage file is: the builder takes no line break after the last line.
    std::ofstream out(options.out, std::ios::binary);
    out << result.code;
    if (!out) {
        std::cerr << "swapshot: " << options.out << ": could not write the stage\n";
        return 2;
    }
    return 0;
}

}  // namespace swapshot

#pragma once
// The stage solver: a breadth-first search over shot sequences, each candidate played by the game itself
// in a headless world, so that it judges exactly what a player would meet.
#include <string>
#include <vector>

#include "engine/math.h"
#include "stagecode/stage_code.h"

namespace swapshot {

struct SolveOptions {
    int maxShots = 6;
    double seconds = 60;
    /// Worlds simulated at once; each is a forked copy of the searching process.
    int workers = 1;
};

/// One shot of a solution: a tap toward a world point at a frame of the headless run.
struct SolveShot {
    long long frame = 0;
    engine::Vec2 aim;
};

struct SolveResult {
    enum class Outcome { Solved, NotFound, TimedOut } outcome = Outcome::NotFound;
    std::vector<SolveShot> shots;
    long long clearFrame = 0;
    int depthSearched = 0;      // shots deep the search went
    long long states = 0;       // distinct settled states met
    long long simulations = 0;  // candidate shots played
    double seconds = 0;
    std::vector<std::string> lint;
};

/// Searches the stage for its fewest shots. `stageID` is 0 for a stage that is not in the catalogue.
SolveResult SolveStage(const TextResource& stage, int stageID, const SolveOptions& options);

/// The solution as an input script that `--input` replays to the clear hole.
std::string SolutionScript(const SolveResult& result, const std::string& stageName);

}  // namespace swapshot

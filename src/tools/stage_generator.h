#pragma once
// Stages made by the game and proven by its solver: a seeded search that places a room's walls, the player,
// the clear hole, rocks and objects of the chosen kinds, and keeps the first candidate that passes the checks
// a shipped stage passes. The same seed gives the same stage code on every build: the randomness is the
// game's own generator, and every limit of the search counts shots played, never time (but the overall one).
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "tools/solver.h"

namespace swapshot {

struct GenerateOptions {
    std::uint64_t seed = 0;
    /// Template names of the kinds to build from ("Dog", "ReflectionWall"); empty: every kind it places.
    std::vector<std::string> kinds;
    /// Fewest shots the stage must take at least; it takes at most two more.
    int minShots = 3;
    /// Most objects placed besides the walls.
    int maxObjects = 10;
    /// Wall-clock limit of the whole search (a slow machine may find nothing where a fast one finds the stage).
    double seconds = 60;
    /// The solver's workers: 1 (each candidate shot in a forked copy of the process) or 0 (no forks, as in a page,
    /// where no process can be started). Either finds the same stage.
#ifdef __EMSCRIPTEN__
    int solveWorkers = 0;
#else
    int solveWorkers = 1;
#endif
};

struct GenerateResult {
    bool found = false;
    std::string code;  // the stage code, one line an object
    int shots = 0;     // its fewest shots
    int candidates = 0;
    /// When nothing was found: each check and how many candidates failed it.
    std::vector<std::string> unmet;
};

/// The kinds the generator places besides the player, walls, rocks and the hole.
std::span<const char* const> GeneratorKinds();

/// Searches for a stage; candidates are played in runs that `makeRun` makes, as the solver's are.
GenerateResult GenerateStage(const GenerateOptions& options, const SolverRunMaker& makeRun);

}  // namespace swapshot

#pragma once
// The stage solver: a breadth-first search over shot sequences, each candidate played by the game itself
// in a headless world, so that it judges exactly what a player would meet.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/math.h"
#include "stagecode/stage_code.h"

namespace engine {
class World;
}

namespace swapshot {

/// One headless run of the game as the solver plays it. The application makes it (it owns the sessions
/// and the frame), so that the solver needs nothing above its own folder.
class SolverRun {
public:
    virtual ~SolverRun() = default;
    virtual engine::World& world() = 0;
    /// Input from now on: an input script's text, read as `--input` reads it.
    virtual void SetScript(const std::string& text) = 0;
    /// Frame `frame` of the run at the fixed frame time: the script's input for it, then the game's own frame.
    virtual void Step(long long frame) = 0;
};

/// A fresh run, made after the run state has started over and the stage to play is chosen.
using SolverRunMaker = std::function<std::unique_ptr<SolverRun>()>;

/// One shot of a solution: a tap toward a world point at a frame of the headless run.
struct SolveShot {
    long long frame = 0;
    engine::Vec2 aim;
};

struct SolveOptions {
    int maxShots = 6;
    double seconds = 60;
    /// Worlds simulated at once; each is a forked copy of the searching process. 0: no forks, every candidate
    /// played again from the stage's start in this process (where no process can be started, as in a page):
    /// slower, and the same search.
    int workers = 1;
    /// Shots already made: the search goes on from where they leave the stage, and a solution begins
    /// with them (`maxShots` counts the shots after them).
    std::vector<SolveShot> after;
    /// The first new shot is made no sooner than this frame of the run.
    long long fromFrame = 0;
    /// Candidate shots the search may play before it stops as timed out (0: no limit). Unlike `seconds`, a limit
    /// that every machine reaches at the same point of the search (with one worker).
    long long maxSimulations = 0;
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
SolveResult SolveStage(const TextResource& stage, int stageID, const SolveOptions& options,
                       const SolverRunMaker& makeRun);

/// The solution as an input script that `--input` replays to the clear hole; with `stageCode`, it names the
/// stage code it was found for by its checksum (a "# stage code " line).
std::string SolutionScript(const SolveResult& result, const std::string& stageName,
                           const std::string* stageCode = nullptr);
/// The checksum a solution script names (its "# stage code " line), or "".
std::string SolutionStageChecksum(const std::string& script);
/// The taps of an input script (its "FRAME tapw X Y" lines), in order: a solution read back.
std::vector<SolveShot> ShotsOfScript(const std::string& script);
/// Shots as "FRAME tapw X Y" lines.
std::string ScriptOfShots(const std::vector<SolveShot>& shots);

/// The player may fire and nothing of a shift is under way (a shot, a glide, the camera's travel, slow
/// motion): where the solver takes its next shot.
bool PlayerQuiet(engine::World& world);

}  // namespace swapshot

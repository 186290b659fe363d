#pragma once
// The editor's checks of the stage as it is now: the problems the game's own builder meets, what lies out
// of place, and a solve for its fewest shots run in a process of its own; and the panel that shows them.
#include <functional>
#include <string>
#include <vector>

#include "tools/background_solve.h"

namespace engine {
class GameObject;
}

namespace swapshot {

struct StageObjectData;

class EditorChecks {
public:
    /// The problems the game would meet with stage `code` placed under `root`: the builder's own log lines
    /// (built in a world of its own), an empty stage, a missing player or clear hole. Empty when it can be
    /// played. Also remembers what lies out of place, for Findings.
    std::vector<std::string> Validate(const engine::GameObject& root, const StageObjectData* catalogue,
                                      const std::string& catalogueName, const std::string& code);
    /// What the last Validate found out of place, and the last solve's fewest shots against the stage's place
    /// in the stage select (when it has one).
    std::vector<std::string> Findings() const;

    /// The stage select's place of the stage under edit (0: none); a new stage forgets the last solve.
    void SetStage(int stageID);
    int stage() const { return stageID_; }

    /// Starts a solve of `code`; false with `error` when it cannot start.
    bool StartSolve(const std::string& program, const std::string& code, double seconds, int threads,
                    std::string& error);
    void StopSolve() { solve_.Stop(); }
    bool solving() const { return solve_.running(); }
    /// Seconds since the solve started.
    double SolveSeconds() const;
    /// True once a running solve has ended; `report` is then its verdict ("solvable in 3 shots (...)", "no
    /// solution within ...", or why it gave none).
    bool PollSolve(std::string& report);
    /// The code of the last solve started, and what it came to: its fewest shots (0: none found), and whether
    /// it ended with a verdict ("solvable" or "no solution") rather than being stopped or failing.
    const std::string& solvedCode() const { return solvedCode_; }
    int solvedShots() const { return solvedShots_; }
    bool solveAnswered() const { return solveAnswered_; }

private:
    std::vector<std::string> placement_;
    int stageID_ = 0;
    int solvedShots_ = 0;
    std::string solvedCode_;
    bool solveAnswered_ = false;
    BackgroundSolve solve_;
    double solveStarted_ = 0;
};

/// The panel along the bottom, between the side panels, where long lines have room: the last message, the
/// problems found, what `choices` draws (a "Save anyway" and the like), the solve's verdict and the findings;
/// "Close" clears them all.
void DrawChecksPanel(std::string& message, std::vector<std::string>& problems, std::string& solveReport,
                     std::vector<std::string>& findings, const std::function<void()>& choices);

}  // namespace swapshot

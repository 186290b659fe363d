#pragma once
// The stage select's solver of "My stages": while a page of saved stages is shown, each stage on it whose par
// no solve has answered yet is solved in a process of its own, one at a time, and the fewest shots found are
// kept as its par (StageRecord::StorePar). The world never waits for it; leaving the page stops it.
#include <set>
#include <string>

#include "engine/object.h"
#include "tools/editor_checks.h"

namespace swapshot {

class SavedStageSolver : public engine::Component {
public:
    /// The game binary the solves run (`--solve`); empty, as in a program that is not the game, starts none.
    /// The game's session sets it.
    static inline std::string program;
    double solveSeconds = 20;
    int solveThreads = 2;

    static constexpr const char* kTypeName = "SavedStageSolver";
    const char* TypeName() const override { return kTypeName; }
    static void Register();
    /// Takes a finished solve's answer, then starts the next stage's.
    void Update(float dt) override;
    void OnDestroy() override { checks_.StopSolve(); }

private:
    EditorChecks checks_;
    /// Stages whose solve was started while this page is shown (one that could not start is not retried).
    std::set<std::string> tried_;
};

}  // namespace swapshot

#pragma once
// The hint on a stage. After kOfferDeaths deaths or kOfferSeconds of play without a clear it offers itself
// (unless the player turned the offer off: "HintOffer" 0); H, the offer's button or the pause panel's row ask
// for it at once. It then shows the next shot of a fewest-shot solution as a ghost aim line to the point to
// tap, shot after shot. The solution from the stage's start is the stage's shipped solution file
// (`solutions/<ID>.txt`, used only for the stage code it names) or a solve run in the background; a shot
// off its path has the rest solved again from where the player stands (the start and the shots made), and
// where no way is left it says that a retry is needed. A hint shown caps the clear's stars (StageRecord).
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/ref.h"
#include "engine/render.h"
#include "play/hint_request.h"
#include "tools/solver.h"

namespace engine {
class UIButton;
}

namespace swapshot {

class HintGuide : public engine::Renderer, public HintRequest {
public:
    static constexpr int kOfferDeaths = 3;
    static constexpr float kOfferSeconds = 60;
    static constexpr const char* kOfferKey = kHintOfferKey;

    /// The folder of shipped solutions (resource path), one "<ID>.txt" a catalogue stage.
    std::string solutionFolder = "solutions";
    /// The game program that solves in the background (itself, unless a test says otherwise).
    std::string solverProgram = "/proc/self/exe";
    double solveSeconds = 30;
    int solveThreads = 2;

    static constexpr const char* kTypeName = "HintGuide";
    const char* TypeName() const override { return kTypeName; }
    static void Register();
    bool IsBehaviour() const override { return true; }
    HintGuide() { sortingOrder = 200; }

    /// Takes up the stage's visit (kept through its deaths and retries) and its shipped solution.
    void Start() override;
    /// Counts the time, watches each shot against the solution, offers, solves, and picks the shot to show.
    void Update(float dt) override;
    /// The ghost aim line and ring, and the hint's line of text.
    void Render(engine::Canvas& canvas) override;

    void AskHint() override;

    /// A shot to make: its number in the attempt (1 for the first) and the world point to tap.
    struct Shot {
        int number = 0;
        engine::Vec2 aim;
    };
    /// The shot shown now, if any (the dump's "hint").
    const std::optional<Shot>& shown() const { return shown_; }
    /// The hint's line of text for the player ("" when it has nothing to say).
    std::string Message() const;
    bool asked() const;
    /// A solve for the hint is under way in the background.
    bool solving() const;
    bool offered() const;
    /// The guide of a play scene's world, or null.
    static HintGuide* In(const engine::World& world);
    /// Whether the hint offers itself (the preference).
    static bool OfferOn();
    static void SetOfferOn(bool on);

private:
    enum class Status { Idle, Finding, Showing, Waiting, OffPath, Lost, Unavailable };
    long long AttemptFrame() const;
    void NoteShot();
    void Solve(const std::vector<SolveShot>& after);
    void PollSolve();
    void Choose();

    std::optional<Shot> shown_;
    Status status_ = Status::Idle;
    std::vector<SolveShot> made_;  // this attempt's shots
    std::vector<SolveShot> path_;  // the solution followed: it begins with made_ while on it
    bool pathKnown_ = false;
    bool offPath_ = false;
    int shotsSeen_ = 0;
    long long loadFrame_ = 0;
    engine::Ref<engine::GameObject> offer_;
};

}  // namespace swapshot

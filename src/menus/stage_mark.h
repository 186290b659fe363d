#pragma once
// The mark beside a hole of the stage select world: a lock on a stage not open yet, a pulsing ring on the next
// stage to play, and on a cleared stage a check with its number, best time, fewest shots and best stars. A
// stage outside the catalogue (a saved one) is open or cleared by its own records, with its par once known.
#include <string>

#include "engine/render.h"

namespace swapshot {

class StageMark : public engine::Renderer {
public:
    /// Open: a stage outside the catalogue not cleared yet.
    enum class State { Locked, Next, Cleared, Open };
    int StageID = 0;
    /// A stage outside the catalogue: its record name (StageID is then 0).
    std::string recordName;
    State state = State::Locked;

    static constexpr const char* kTypeName = "StageMark";
    const char* TypeName() const override { return kTypeName; }
    static void Register();
    StageMark() { sortingOrder = 12; }  // above the rock on the hole
    void Render(engine::Canvas& canvas) override;
    /// The state of `stageID` against the stored progress.
    static State StateOf(int stageID, int progress);
    /// The line under a cleared hole's plate: "12.3s  4 shots" (in the player's language).
    static std::string RecordLine(int stageID);
    /// The same for a stage outside the catalogue, with its par when the solver has found one ("par 3").
    static std::string RecordLine(const std::string& recordName);
};

}  // namespace swapshot

#pragma once
// The mark beside a hole of the stage select world: a lock on a stage not open yet, a pulsing ring on the next
// stage to play, and on a cleared stage a check with its number, best time, fewest shots and best stars.
#include "engine/render.h"

namespace swapshot {

class StageMark : public engine::Renderer {
public:
    enum class State { Locked, Next, Cleared };
    int StageID = 0;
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
};

}  // namespace swapshot

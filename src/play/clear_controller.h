#pragma once
// The short "Clear" scene that follows a cleared stage: a sound, a wait, a fade, then the title world (after a
// stage with records of its own, its OwnStage::backScene: the stage select). A tap after the first second goes
// on at once; the "Next" button plays the next open stage directly.
#include <string>

#include "engine/object.h"
#include "engine/ui.h"

namespace swapshot {

class ClearController : public engine::Component {
public:
    engine::Ref<engine::GameObject> ScreenPanel;
    float WaitTime = 3;
    /// Taps before this much time on the screen are ignored.
    static constexpr float kTapDelay = 1;

    static constexpr const char* kTypeName = "ClearController";
    const char* TypeName() const override { return kTypeName; }
    /// Registers the type and its template fields.
    static void Register();
    /// Shows the attempt's record and, when the next stage is open, "Next"; plays "clear".
    void Start() override;
    /// "Next" plays the next stage; a tap after the first second goes on to the title world.
    void Update(float dt) override;
    /// Starts the clear sequence once more (an earlier one keeps running).
    void LoadMenuScene();
    /// The stage "Next" plays: the successor of the cleared stage when progress has opened it.
    static int NextStage();
    /// Where the screen goes on to: the title world, or the stage select after a stage outside the catalogue.
    static std::string BackScene();

private:
    engine::Sequence ClearSequence();
    void Leave(const std::string& scene);

    engine::Ref<engine::UIButton> next_;
    double shownAt_ = 0;
    bool leaving_ = false;
};

}  // namespace swapshot

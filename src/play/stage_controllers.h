#pragma once
// Starting an attempt (music, the camera's look at the clear hole, the first-play tutorial) and the short
// "Clear" scene that follows a cleared stage.
#include "engine/object.h"
#include "engine/template_ref.h"

namespace swapshot {

class MoveCamera;

class PlayStageController : public engine::Component {
public:
    /// The tutorial's highlight.
    engine::TemplateRef tutorialHighlight;

    const char* TypeName() const override { return "PlayStageController"; }
    void Start() override;

private:
    engine::Ref<MoveCamera> MC;
};

class ClearController : public engine::Component {
public:
    engine::Ref<engine::GameObject> ScreenPanel;
    float WaitTime = 3;

    const char* TypeName() const override { return "ClearController"; }
    void Start() override;
    /// Starts the clear sequence once more (an earlier one keeps running).
    void LoadMenuScene();

private:
    engine::Sequence ClearSequence();
};

}  // namespace swapshot

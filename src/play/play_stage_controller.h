#pragma once
// Starting an attempt: music, the camera's look at the clear hole, the first-play tutorial.
#include "engine/object.h"
#include "engine/template_ref.h"

namespace swapshot {

class MoveCamera;

class PlayStageController : public engine::Component {
public:
    /// The tutorial's highlight.
    engine::TemplateRef tutorialHighlight;

    static constexpr const char* kTypeName = "PlayStageController";
    const char* TypeName() const override { return kTypeName; }
    /// Registers the type and its template fields.
    static void Register();
    /// Fades in "game", sends the camera to the clear hole, and adds the first-play hint on stage 1-1.
    void Start() override;

private:
    engine::Ref<MoveCamera> MC;
};

}  // namespace swapshot

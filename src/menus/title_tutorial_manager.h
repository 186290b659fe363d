#pragma once
// The title's first-play hint.
#include "engine/math.h"
#include "engine/object.h"
#include "engine/template_ref.h"

namespace swapshot {

/// The title's hints: one highlight at a fixed spot while nothing has been cleared; and once every set is
/// cleared, while the final stage waits, the same highlight on the word that opens the final hole, then on
/// the rock whose swap drops the player into it.
class TitleTutorialManager : public engine::Component {
public:
    engine::TemplateRef highlightTemplate;
    engine::Vec3 highlightPos;
    engine::Ref<engine::GameObject> finalWord, finalRock;

    static constexpr const char* kTypeName = "TitleTutorialManager";
    const char* TypeName() const override { return kTypeName; }
    static void Register();
    void Start() override;
    void Update(float dt) override;

private:
    engine::Ref<engine::GameObject> finalHint_;
    bool onRock_ = false;
};

}  // namespace swapshot

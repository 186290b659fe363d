#pragma once
// The title's first-play hint.
#include "engine/math.h"
#include "engine/object.h"
#include "engine/template_ref.h"

namespace swapshot {

/// The title's hint: one highlight at a fixed spot while nothing has been cleared.
class TitleTutorialManager : public engine::Component {
public:
    engine::TemplateRef highlightTemplate;
    engine::Vec3 highlightPos;

    static constexpr const char* kTypeName = "TitleTutorialManager";
    const char* TypeName() const override { return kTypeName; }
    static void Register();
    void Start() override;
};

}  // namespace swapshot

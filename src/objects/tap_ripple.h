#pragma once
// A ripple where the pointer goes down: a small answer to the player's tap.
#include "engine/object.h"
#include "engine/template_ref.h"

namespace swapshot {

/// Creates `preRipple` at the world point under every pointer press.
class TapRipple : public engine::Component {
public:
    engine::TemplateRef preRipple;

    static constexpr const char* kTypeName = "TapRipple";
    const char* TypeName() const override { return kTypeName; }
    static void Register();
    void Update(float dt) override;
};

}  // namespace swapshot

#pragma once
// Small answers to the player's actions: a ripple where the pointer goes down, and a cool tint over the
// world while a shift holds it still.
#include "engine/object.h"
#include "engine/template_ref.h"

namespace swapshot {

/// Creates `preRipple` at the world point under every pointer press.
class TapRipple : public engine::Component {
public:
    engine::TemplateRef preRipple;

    const char* TypeName() const override { return "TapRipple"; }
    void Update(float dt) override;
};

/// Eases the alpha of its object's screen shape toward `strength` while the world is stopped.
class FreezeTint : public engine::Component {
public:
    float strength = 0.14f;
    /// Alpha change per second of real time.
    float speed = 1.2f;

    const char* TypeName() const override { return "FreezeTint"; }
    void Update(float dt) override;
};

}  // namespace swapshot

#pragma once
// A wall that is either solid (collider on, particles playing, children shown) or open (all of these off).
// Switch walls and buttons of one group id share a container; every press of a button of the group toggles
// each wall of it.
#include <span>

#include "devices/block.h"
#include "engine/object.h"
#include "engine/template_ref.h"

namespace swapshot {

class SwitchWall : public Block {
public:
    static constexpr const char* kTypeName = "SwitchWall";

    /// Whether the wall starts solid (template value; status value 0 overrides it).
    bool EnabledStart = true;
    /// Particles flying from the wall to the button when the wall opens.
    engine::TemplateRef BreakEffect;
    /// The wall's energy ball, a child (set in the template).
    engine::Ref<engine::GameObject> EnergyBall;

    static void Register();
    const char* TypeName() const override { return kTypeName; }
    /// Status value 0: 1 starts solid, 0 starts open, anything else is logged as "Invalid number".
    void SetStats(std::span<const int> stats) override;
    void Init() override;

    /// Collider, children and particles on or off; the recorded state is left alone.
    void SetEnabled(bool state);
    /// Toggles between solid and open.
    void SwitchEnabled();
    bool GetEnabled() const { return isEnabled; }
    /// Restarts the energy ball at the wall (only a solid wall shows one).
    void ClearLineEffect();
    /// The break effect of the last opening, while the wall is open.
    engine::GameObject* breakEffect() const { return break_effect.get(); }

private:
    bool isEnabled = true;
    engine::Ref<engine::GameObject> break_effect;
};

}  // namespace swapshot

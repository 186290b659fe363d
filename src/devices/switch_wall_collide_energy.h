#pragma once
// The burst of energy that flies from the button to its wall each time the wall becomes solid.
#include "engine/object.h"
#include "objects/item.h"

namespace engine {
class ParticleSystem;
}

namespace swapshot {

class SwitchWallCollideEnergy : public Item {
public:
    static constexpr const char* kTypeName = "SwitchWallCollideEnergy";

    static void Register();
    const char* TypeName() const override { return kTypeName; }
    void Init() override;
    /// The wall became solid (it activates its children): start again from the button.
    void OnEnable() override;

private:
    engine::Ref<engine::ParticleSystem> pasCollideEffect;
    engine::Ref<engine::GameObject> objSwitchButton;
};

}  // namespace swapshot

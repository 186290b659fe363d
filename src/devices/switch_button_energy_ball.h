#pragma once
// The energy ball that shuttles between a switch wall and its button on a world-mode piston, emitting only
// on its way to the wall: a stream of particles runs from the button to the wall while the wall is solid.
#include "engine/object.h"
#include "objects/item.h"

namespace engine {
class ParticleSystem;
}

namespace swapshot {

class TransformMove;

class SwitchButtonEnergyBall : public Item {
public:
    static constexpr const char* kTypeName = "SwitchButtonEnergyBall";

    static void Register();
    const char* TypeName() const override { return kTypeName; }
    void Init() override;
    /// Starts again at the wall.
    void OnEnable() override;
    /// Emits only toward the wall, and keeps the mover's second point on the button.
    void Update(float dt) override;

private:
    /// Point 0 the wall, point 1 the button.
    void SetPistonPosition();

    engine::Ref<TransformMove> TM;
    engine::Ref<engine::GameObject> SwitchButton;
    engine::Ref<engine::ParticleSystem> thisPS;
};

}  // namespace swapshot

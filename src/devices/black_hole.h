#pragma once
// A hazard that drifts toward the player at one unit per second and kills on touch.
#include "engine/object.h"
#include "objects/item.h"

namespace engine {
class Rigidbody2D;
}

namespace swapshot {

class BlackHole : public Item {
public:
    static constexpr const char* kTypeName = "BlackHole";
    static constexpr int kDamage = 10000;

    /// Strength of its first push (set in the template).
    float Speed = 1;

    static void Register();
    const char* TypeName() const override { return kTypeName; }
    void Init() override;
    /// Heads straight for the player, whatever its first push.
    void Update(float dt) override;
    void OnTriggerEnter(engine::Collider2D& other) override;

private:
    engine::Ref<engine::Rigidbody2D> thisRGD;
};

}  // namespace swapshot

#pragma once
// Runs in a straight line at constant speed along its heading (status value 0, in steps of 45°), turns
// back when its body bounces off a wall, and kills the player on contact.
#include <span>

#include "enemies/enemy.h"
#include "engine/math.h"

namespace engine {
class Rigidbody2D;
}

namespace swapshot {

class Dog : public Enemy {
public:
    static constexpr const char* kTypeName = "Dog";
    const char* TypeName() const override { return kTypeName; }
    /// Heading code × 45° (90° without status values) and the frozen axes that go with it.
    void SetStats(std::span<const int> stats) override;
    /// Enemy Init, then the first velocity along the facing.
    void Init() override;
    void Move() override {}
    /// The dog's per-frame step (replaces Move and Attack).
    void Update(float dt) override { DogStep(); }
    /// The speed is restored after the bounce; the player touched dies.
    void OnCollisionEnter(const engine::Collision& collision) override;

    /// The per-frame law: restart when stopped, snap oblique motion to a diagonal, hold the speed.
    virtual void DogStep();
    /// The current rotation applied to the up vector.
    engine::Vec2 Facing() const;

    static void Register();

protected:
    engine::Ref<engine::Rigidbody2D> R2D;
};

}  // namespace swapshot

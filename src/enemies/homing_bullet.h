#pragma once
// A projectile pulled toward the player with a force that grows with the distance; it dies on its first
// contact, killing the player or an enemy it strikes.
#include "enemies/bullet.h"
#include "objects/item.h"

namespace engine {
class Rigidbody2D;
}

namespace swapshot {

class HomingBullet : public Item {
public:
    // Template-set values.
    float BulletSpeed = 0;

    static constexpr const char* kTypeName = "HomingBullet";
    const char* TypeName() const override { return kTypeName; }
    /// Its own start hook: the item's Init and its body.
    void Start() override;
    /// The pull toward the player; none in a frame in which no time passes (a shift holds the world still). Far
    /// outside the stage it ends.
    void Update(float dt) override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    static void Register();

private:
    engine::Ref<engine::Rigidbody2D> rgdHomingBullet;
    StageLeash leash;
};

}  // namespace swapshot

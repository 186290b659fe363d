#pragma once
// The common enemy projectile: it damages the player or an enemy it strikes, then disappears, unless what
// it struck is of a kind it survives (a shift bullet, a reflection wall).
#include <vector>

#include "objects/item.h"

namespace swapshot {

class Bullet : public Item {
public:
    // Template-set values.
    int POWER = 0;
    int SPEED = 0;

    /// Kinds whose contact the bullet survives; in place from creation, since a bullet made touching a
    /// reflection wall meets it in its first physics step, before Init runs.
    std::vector<SOType> UndeadTypes = {SOType::ShiftBullet, SOType::ReflectionWall};

    static constexpr const char* kTypeName = "Bullet";
    const char* TypeName() const override { return kTypeName; }
    /// Damage first, then death unless the other kind is in UndeadTypes; a body that is no stage object
    /// kills the bullet too.
    void OnCollisionEnter(const engine::Collision& collision) override;

    static void Register();
};

}  // namespace swapshot

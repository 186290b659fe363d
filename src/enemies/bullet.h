#pragma once
// The common enemy projectile: it damages the player or an enemy it strikes, then disappears, unless what
// it struck is of a kind it survives (a shift bullet, a reflection wall).
#include <vector>

#include "objects/item.h"

namespace swapshot {

class DecodeStageScript;

/// Holds a projectile to the stage: it breaks once the projectile is far outside the box around the stage's
/// objects and the player, where nothing can turn it back, and the projectile is counted in the stage's flight
/// limit (a stage of shooters would otherwise fill the world with bullets that never meet anything).
class StageLeash {
public:
    /// How far outside, in world units: a screen's height beyond everything the player can reach.
    static constexpr float kReach = 16.0f;
    /// Whether `projectile` has gone that far out. The first call looks the stage's builder up and counts the
    /// projectile in flight there.
    bool Broken(engine::GameObject& projectile, const engine::GameObject* player);

private:
    engine::Ref<DecodeStageScript> builder_;
    bool looked_ = false;
};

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
    /// Ends the bullet once it is far outside the stage.
    void Update(float dt) override;
    /// Damage first, then death unless the other kind is in UndeadTypes; a body that is no stage object
    /// kills the bullet too.
    void OnCollisionEnter(const engine::Collision& collision) override;

    static void Register();

private:
    StageLeash leash;
};

}  // namespace swapshot

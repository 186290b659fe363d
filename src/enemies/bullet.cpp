/*
 * Ends a projectile when it strikes something or strays too far from the stage. Update asks the
 * leash about distance, and OnCollisionEnter deals damage and then decides whether the bullet
 * survives.
 */
#include "enemies/bullet.h"

#include <algorithm>

#include "enemies/enemy.h"
#include "engine/physics.h"
#include "engine/registry.h"
#include "engine/world.h"
#include "stagecode/decode_stage_script.h"

namespace swapshot {

void Bullet::Register() {
    engine::Registry::Get()
        .Register<Bullet>(kTypeName)
        .Base<Item>()
        .Field("POWER", &Bullet::POWER)
        .Field("SPEED", &Bullet::SPEED);
}

bool StageLeash::Broken(engine::GameObject& projectile, const engine::GameObject* player) {
    if (!looked_) {
        // Set before the search, so a failed lookup is not repeated; without a builder the leash
        // never breaks.
        looked_ = true;
        if (engine::GameObject* builder = projectile.world().Find(DecodeStageScript::kObjectName))
            builder_ = builder->GetComponent<DecodeStageScript>();
        if (DecodeStageScript* builder = builder_.get()) builder->AddProjectile(projectile);
    }
    const DecodeStageScript* builder = builder_.get();
    if (!builder) return false;
    // A copy, so adding the player does not widen the builder's own area.
    StageArea reach = builder->area;
    if (player) reach.Add(player->position().xy());
    return reach.FarOutside(projectile.position().xy(), kReach);
}

void Bullet::Update(float) {
    if (leash.Broken(gameObject(), objPlayer.get())) Die();
}

void Bullet::OnCollisionEnter(const engine::Collision& collision) {
    engine::GameObject* other = collision.gameObject;
    // A bullet already dying may still get contacts, which must not do damage again.
    if (!other || gameObject().IsDestroying()) return;
    Enemy::HurtPlayer(other, POWER);
    Enemy::HurtEnemy(other, POWER);
    const auto* so = other->GetComponent<StageObject>();
    if (!so || std::find(UndeadTypes.begin(), UndeadTypes.end(), so->sotype) == UndeadTypes.end()) Die();
}

}  // namespace swapshot

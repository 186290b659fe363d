/*
 * Fires from an endless attack sequence that shares nextShot and AttackDirection with Update,
 * which shows the tell where the next bullet will appear.
 */
#include "enemies/oni.h"

#include "engine/physics.h"
#include "engine/registry.h"
#include "engine/world.h"

namespace swapshot {

void Oni::Register() {
    engine::Registry::Get()
        .Register<Oni>(kTypeName)
        .Base<Enemy>()
        .Field("preBullet", &Oni::preBullet)
        .Field("cooltime", &Oni::cooltime);
}

engine::Sequence Oni::AttackSequence() {
    engine::GameObject* player = objPlayer.get();
    // Decided once, before the loop; a missing player or one at the same x gives +1.
    AttackDirection = player && player->position().x < gameObject().position().x ? -1.0f : 1.0f;
    objItems = world().Find("Items");
    for (;;) {
        // The offset is in local space, so the Oni's own turn and scale also move the spawn point.
        const engine::Vec3 at = gameObject().TransformPoint({AttackDirection, 0, 0});
        if (engine::GameObject* bullet = SpawnItem(preBullet, at, objItems.get()))
            if (auto* body = bullet->GetComponent<engine::Rigidbody2D>()) body->SetVelocity({-1, 0});
        nextShot = world().time.time + cooltime;
        co_await engine::Wait(cooltime);
    }
}

void Oni::Update(float dt) {
    Enemy::Update(dt);
    ShowTell(nextShot - world().time.time, 0.45, gameObject().TransformPoint({AttackDirection, 0, 0}));
}

}  // namespace swapshot

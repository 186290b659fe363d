#include "enemies/bullet.h"

#include <algorithm>

#include "enemies/enemy.h"
#include "engine/physics.h"
#include "engine/registry.h"

namespace swapshot {

void Bullet::Register() {
    engine::Registry::Get()
        .Register<Bullet>(kTypeName)
        .Base<Item>()
        .Field("POWER", &Bullet::POWER)
        .Field("SPEED", &Bullet::SPEED);
}

void Bullet::OnCollisionEnter(const engine::Collision& collision) {
    engine::GameObject* other = collision.gameObject;
    if (!other || gameObject().IsDestroying()) return;
    Enemy::HurtPlayer(other, POWER);
    Enemy::HurtEnemy(other, POWER);
    const auto* so = other->GetComponent<StageObject>();
    if (!so || std::find(UndeadTypes.begin(), UndeadTypes.end(), so->sotype) == UndeadTypes.end()) Die();
}

}  // namespace swapshot

#include "enemies/homing_bullet.h"

#include "enemies/enemy.h"
#include "engine/physics.h"
#include "engine/registry.h"

namespace swapshot {

void HomingBullet::Register() {
    engine::Registry::Get().Register<HomingBullet>(kTypeName).Base<Item>().Field("BulletSpeed",
                                                                                 &HomingBullet::BulletSpeed);
}

void HomingBullet::Start() {
    Item::Init();
    rgdHomingBullet = gameObject().GetComponent<engine::Rigidbody2D>();
}

void HomingBullet::Update(float dt) {
    engine::Rigidbody2D* body = rgdHomingBullet.get();
    engine::GameObject* player = objPlayer.get();
    if (leash.Broken(gameObject(), player)) {
        Die();
        return;
    }
    // Forces wait for the next physics step; piled up over a frozen shift they would fling the bullet.
    if (!body || !player || dt <= 0) return;
    body->AddForce((player->position().xy() - gameObject().position().xy()) * BulletSpeed);
}

void HomingBullet::OnCollisionEnter(const engine::Collision& collision) {
    engine::GameObject* other = collision.gameObject;
    if (!other || gameObject().IsDestroying()) return;
    // A player is never an enemy, so at most one of the two hits.
    Enemy::HurtPlayer(other, 10000);
    Enemy::HurtEnemy(other, 10000);
    Die();
}

}  // namespace swapshot

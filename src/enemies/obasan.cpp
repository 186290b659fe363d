/*
 * Pushes the Obasan right by force, once at Init and again after each contact.
 */
#include "enemies/obasan.h"

#include "engine/physics.h"
#include "engine/registry.h"

namespace swapshot {

void Obasan::Register() { engine::Registry::Get().Register<Obasan>(kTypeName).Base<Enemy>(); }

void Obasan::Init() {
    Enemy::Init();
    if (auto* body = gameObject().GetComponent<engine::Rigidbody2D>()) body->AddForce(engine::Vec2{1, 0} * speed);
    // Set after the first push, which uses the 2 from Enemy::Init: a force of (2, 0), against (40,
    // 0) after contacts.
    speed = 40;
}

void Obasan::OnCollisionEnter(const engine::Collision& collision) {
    HurtPlayer(collision.gameObject, 10000);
    HurtEnemy(collision.gameObject, 10000);
    if (auto* body = gameObject().GetComponent<engine::Rigidbody2D>()) {
        body->SetVelocity({0, 0});
        body->AddForce(engine::Vec2{1, 0} * speed);
    }
}

}  // namespace swapshot

#include "devices/black_hole.h"

#include "engine/physics.h"
#include "engine/registry.h"
#include "objects/player.h"
#include "objects/tags.h"

namespace swapshot {

void BlackHole::Register() {
    engine::Registry::Get().Register<BlackHole>(kTypeName).Base<Item>().Field("Speed", &BlackHole::Speed);
}

void BlackHole::Init() {
    Item::Init();
    thisRGD = gameObject().GetComponent<engine::Rigidbody2D>();
    if (thisRGD) thisRGD->AddForce(engine::Vec2{1, 0} * Speed);
}

void BlackHole::Update(float) {
    engine::Rigidbody2D* body = thisRGD.get();
    engine::GameObject* player = objPlayer.get();
    // Once the player is gone the body is left with the last velocity it was given.
    if (!body || !player) return;
    const engine::Vec3 toward = player->position() - gameObject().position();
    body->SetVelocity(engine::Vec2{toward.x, toward.y}.Normalized());
}

void BlackHole::OnTriggerEnter(engine::Collider2D& other) {
    if (other.gameObject().tag != tags::kPlayer) return;
    // Player's damage rule makes this harmless while a shift is in progress.
    if (Player* player = cmpPlayer.get()) player->TakeDamage(kDamage);
}

}  // namespace swapshot

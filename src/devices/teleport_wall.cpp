#include "devices/teleport_wall.h"

#include "engine/physics.h"
#include "engine/registry.h"

namespace swapshot {

void TeleportWall::Register() {
    engine::Registry::Get()
        .Register<TeleportWall>(kTypeName)
        .Base(Block::kTypeName)
        .Field("PairTeleportWall", &TeleportWall::PairTeleportWall);
}

void TeleportWall::Init() {
    StageObject::Init();
    sotype = SOType::TeleportWall;
}

void TeleportWall::OnCollisionEnter(const engine::Collision& collision) {
    engine::GameObject* other = collision.gameObject;
    engine::GameObject* pair = PairTeleportWall.get();
    // Players and enemies are never carried.
    if (!other || !pair || (other->tag != "UnshiftableItem" && other->tag != "ShiftableItem")) return;
    // Events come after the step, so the body's velocity is the one the contact response left.
    auto* body = other->GetComponent<engine::Rigidbody2D>();
    const engine::Vec2 velocity = body ? body->velocity() : engine::Vec2{};
    other->SetPosition(pair->TransformPoint({0, 1, 0}));
    if (body) body->SetVelocity(velocity.Rotated(pair->localRotation() - gameObject().localRotation()));
}

}  // namespace swapshot

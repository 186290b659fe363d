/*
 * Moves items and shots from this wall to its pair. Carry works out the exit point and the turned
 * velocity for both; OnCollisionEnter applies them to an item's body, while TurnShot returns them
 * as a result.
 */
#include "devices/teleport_wall.h"

#include "engine/physics.h"
#include "engine/registry.h"
#include "objects/tags.h"

namespace swapshot {

void TeleportWall::Register() {
    engine::Registry::Get().Register<TeleportWall>(kTypeName).Base<Block>().Field("PairTeleportWall",
                                                                                  &TeleportWall::PairTeleportWall);
}

void TeleportWall::Init() {
    StageObject::Init();
    sotype = SOType::TeleportWall;
}

void TeleportWall::OnCollisionEnter(const engine::Collision& collision) {
    engine::GameObject* other = collision.gameObject;
    // Players and enemies are never carried.
    if (!other || (other->tag != tags::kUnshiftableItem && other->tag != tags::kShiftableItem)) return;
    // Events come after the step, so the body's velocity is the one the contact response left.
    auto* body = other->GetComponent<engine::Rigidbody2D>();
    engine::Vec2 at, velocity;
    if (!Carry(body ? body->velocity() : engine::Vec2{}, at, velocity)) return;
    // An item without a body is still moved, only without a velocity to turn.
    other->SetPosition({at.x, at.y, 0});
    if (body) body->SetVelocity(velocity);
}

bool TeleportWall::Carry(engine::Vec2 velocity, engine::Vec2& at, engine::Vec2& out) const {
    const engine::GameObject* pair = PairTeleportWall.get();
    if (!pair) return false;
    // The point is one unit along the pair's own up axis: for an unscaled pair at (5, 2) it is (5,
    // 3) unturned and (4, 2) turned by 90 degrees.
    at = pair->TransformPoint({0, 1, 0}).xy();
    // Local angles are enough when both walls share a parent, whose own turn cancels out. From a
    // wall at 0 to one at 90 degrees, (3, 0) becomes (0, 3).
    out = velocity.Rotated(pair->localRotation() - gameObject().localRotation());
    return true;
}

ShotTurn TeleportWall::TurnShot(const ShotMeet& meet) const {
    ShotTurn turn{ShotTurn::Kind::Reflect, meet.centre + FacingNormal(meet) * kShotSkin, MirroredHeading(meet)};
    // Carry writes nothing when it fails, so the plain reflection stands. The heading can be both
    // input and output because it is passed in by value.
    if (Carry(turn.heading, turn.at, turn.heading)) turn.kind = ShotTurn::Kind::Teleport;
    return turn;
}

}  // namespace swapshot

#include "devices/reflection_wall.h"

#include "engine/physics.h"
#include "engine/registry.h"
#include "objects/tags.h"
#include "sound/se_player.h"

namespace swapshot {

void ReflectionWall::Register() { engine::Registry::Get().Register<ReflectionWall>(kTypeName).Base<Block>(); }

void ReflectionWall::Init() {
    StageObject::Init();
    // Set after the base Init, so this value stands whatever the base did with the field.
    sotype = SOType::ReflectionWall;
}

void ReflectionWall::OnCollisionEnter(const engine::Collision& collision) {
    engine::GameObject* other = collision.gameObject;
    if (!other || other->tag != tags::kUnshiftableItem) return;
    const auto* so = other->GetComponent<StageObject>();
    if (so && so->GetSOType() == SOType::ShiftBullet) SEPlayer::PlaySE("reflection");
}

ShotTurn ReflectionWall::TurnShot(const ShotMeet& meet) const {
    return {ShotTurn::Kind::Reflect, meet.centre + FacingNormal(meet) * kShotSkin, MirroredHeading(meet)};
}

}  // namespace swapshot

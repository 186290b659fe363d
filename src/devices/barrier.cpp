#include "devices/barrier.h"

#include "engine/physics.h"
#include "engine/registry.h"
#include "sound/se_player.h"

namespace swapshot {

void Barrier::Register() {
    engine::Registry::Get().Register<Barrier>(kTypeName).Base<Item>().Enum("DefendType", &Barrier::DefendType,
                                                                           SOTypeNames());
}

void Barrier::OnTriggerEnter(engine::Collider2D& other) {
    auto* so = other.gameObject().GetComponent<StageObject>();
    if (!so || so->GetSOType() != DefendType || so->gameObject().IsDestroying()) return;
    SEPlayer::PlaySE("disapear");
    // The stage-object removal: a shift bullet's own death, plain destruction for characters.
    so->Die();
}

}  // namespace swapshot

/*
 * Carries out the steps a hole takes when something enters its trigger: find the entering object
 * and, on the player's first entry, spin it, mark the entry and start the fade. ExitEntry adds a
 * log line and a music fade around FirstPlayerEntry. Both return true only for that first entry,
 * so a caller can start its scene change once.
 */
#include "play/hole_base.h"

#include "engine/animator.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/world.h"
#include "objects/tags.h"
#include "sound/bgm_player.h"

namespace swapshot {

engine::GameObject* HoleBase::EnteringObject(engine::Collider2D& other) {
    // A collider may sit on a child of its body, while the tag is checked on the body's own
    // object.
    if (auto* body = other.attachedRigidbody()) return &body->gameObject();
    return &other.gameObject();
}

void HoleBase::Spin(engine::GameObject& player) {
    if (auto* body = player.GetComponent<engine::Rigidbody2D>()) body->SetAngularVelocity(RotateSpeed * 3.1415927f);
}

void HoleBase::SetFadeIn() {
    // Without a panel or its Animator the fade is skipped and the entry still goes on.
    if (engine::GameObject* panel = ScreenPanel.get())
        if (auto* anim = panel->GetComponent<engine::Animator>()) anim->SetBool("FadeIn", true);
}

void HoleBase::FindScreenPanel() {
    Item::Init();
    ScreenPanel = world().Find("ScreenPanel");
}

bool HoleBase::FirstPlayerEntry(engine::Collider2D& other) {
    engine::GameObject* entering = EnteringObject(other);
    if (entering->tag != tags::kPlayer || hasEnter) return false;
    Spin(*entering);
    hasEnter = true;
    SetFadeIn();
    return true;
}

bool HoleBase::ExitEntry(engine::Collider2D& other) {
    engine::Log::Write(EnteringObject(other)->name);
    if (!FirstPlayerEntry(other)) return false;
    BGMPlayer::FadeoutBGM(0.009f);
    return true;
}

}  // namespace swapshot

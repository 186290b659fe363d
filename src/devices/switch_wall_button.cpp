/*
 * Turns a touch into a toggle of the walls beside the button. Start records the group's walls for
 * OnShiftStart, which restarts their energy balls. Switch does not use that list: it walks the
 * container's children afresh at each press.
 */
#include "devices/switch_wall_button.h"

#include "devices/switch_wall.h"
#include "engine/animator.h"
#include "engine/physics.h"
#include "engine/registry.h"
#include "objects/so_manager.h"
#include "objects/tags.h"
#include "sound/se_player.h"

namespace swapshot {

void SwitchWallButton::Register() { engine::Registry::Get().Register<SwitchWallButton>(kTypeName).Base<Item>(); }

void SwitchWallButton::Start() {
    sotype = SOType::SwitchWallButton;
    // Emptied first, so a repeated Start does not list a wall twice.
    SwitchWalls.clear();
    for (engine::GameObject* wall : SOManager::FindStageObjects(gameObject().parent(), SOType::SwitchWall))
        SwitchWalls.emplace_back(wall);
}

void SwitchWallButton::OnCollisionEnter(const engine::Collision& collision) {
    engine::GameObject* other = collision.gameObject;
    if (!other || other->tag == tags::kBlock) return;
    const auto* so = other->GetComponent<StageObject>();
    // An object with no StageObject component gets past this test and presses the button.
    if (so && so->GetSOType() == SOType::ShiftBullet) return;
    Switch();
}

void SwitchWallButton::Switch() {
    if (auto* animator = gameObject().GetComponent<engine::Animator>()) animator->SetTrigger("ChangeColor");
    engine::GameObject* container = gameObject().parent();
    if (container)
        for (auto& child : container->children()) {
            auto* so = child->GetComponent<StageObject>();
            // The kind is tested before the cast, and the cast still guards against an object of
            // that kind with another class. Each wall flips its own state, so a solid and an open
            // wall in one group swap.
            if (so && so->GetSOType() == SOType::SwitchWall)
                if (auto* wall = dynamic_cast<SwitchWall*>(so)) wall->SwitchEnabled();
        }
    // Played once per press, however many walls were toggled, even none.
    SEPlayer::PlaySE("switch");
}

void SwitchWallButton::OnShiftStart() {
    for (auto& wall : SwitchWalls)
        if (engine::GameObject* o = wall.get())
            if (auto* sw = o->GetComponent<SwitchWall>()) sw->ClearLineEffect();
}

}  // namespace swapshot

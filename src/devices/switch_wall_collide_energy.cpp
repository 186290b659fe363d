/*
 * Places a particle effect on the button and draws its particles to the parent wall. Init looks up
 * the button in the wall's container, and OnEnable reuses that reference at later activations.
 */
#include "devices/switch_wall_collide_energy.h"

#include "engine/particles.h"
#include "engine/registry.h"
#include "objects/so_manager.h"

namespace swapshot {

void SwitchWallCollideEnergy::Register() {
    engine::Registry::Get().Register<SwitchWallCollideEnergy>(kTypeName).Base<Item>();
}

void SwitchWallCollideEnergy::Init() {
    Item::Init();
    engine::GameObject& self = gameObject();
    engine::GameObject* wall = self.parent();
    engine::GameObject* container = wall ? wall->parent() : nullptr;
    objSwitchButton = container ? SOManager::FindStageObject(container, SOType::SwitchWallButton, nullptr) : nullptr;
    // An OnEnable that runs before the lookup finds no button and moves nothing, so the first
    // placement is made here.
    if (engine::GameObject* button = objSwitchButton.get()) self.SetPosition(button->position());
    pasCollideEffect = self.GetComponent<engine::ParticleSystem>();
    if (engine::ParticleSystem* effect = pasCollideEffect.get()) effect->attractorTarget = wall;
}

void SwitchWallCollideEnergy::OnEnable() {
    if (engine::GameObject* button = objSwitchButton.get()) gameObject().SetPosition(button->position());
}

}  // namespace swapshot

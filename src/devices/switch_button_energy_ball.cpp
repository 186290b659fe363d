/*
 * Keeps a particle ball running between the wall that is its parent and a button found beside that
 * wall. Init finds the particle system, the mover and the button, in that order before the two
 * piston points are laid down. The mover does the travelling; Update only switches the emission by
 * direction and follows a button that has moved.
 */
#include "devices/switch_button_energy_ball.h"

#include "devices/transform_move.h"
#include "engine/particles.h"
#include "engine/registry.h"
#include "objects/so_manager.h"

namespace swapshot {

namespace {
// The engine's vector tolerance: a squared distance below 1e-10 is the same point.
bool Same(engine::Vec3 a, engine::Vec3 b) {
    const engine::Vec3 d = a - b;
    // Squares are compared, so no root is needed: the limit is a distance of 0.00001.
    return d.x * d.x + d.y * d.y + d.z * d.z < 1e-10f;
}
}  // namespace

void SwitchButtonEnergyBall::Register() {
    engine::Registry::Get().Register<SwitchButtonEnergyBall>(kTypeName).Base<Item>();
}

void SwitchButtonEnergyBall::Init() {
    Item::Init();
    engine::GameObject& self = gameObject();
    thisPS = self.GetComponent<engine::ParticleSystem>();
    TM = self.GetComponent<TransformMove>();
    engine::GameObject* wall = self.parent();
    engine::GameObject* container = wall ? wall->parent() : nullptr;
    if (container) {
        const auto buttons = SOManager::FindStageObjects(container, SOType::SwitchWallButton);
        // If the container holds several buttons, the last one found is used.
        if (!buttons.empty()) SwitchButton = buttons.back();
    }
    SetPistonPosition();
}

void SwitchButtonEnergyBall::SetPistonPosition() {
    TransformMove* mover = TM.get();
    engine::GameObject* wall = gameObject().parent();
    engine::GameObject* button = SwitchButton.get();
    // Both ends are needed before either is added, so a list that starts empty gets the wall as 0
    // and the button as 1, or nothing.
    if (!mover || !wall || !button) return;
    mover->AddPistonPoints(wall->position());
    mover->AddPistonPoints(button->position());
}

void SwitchButtonEnergyBall::OnEnable() {
    if (engine::GameObject* wall = gameObject().parent()) gameObject().SetPosition(wall->position());
}

void SwitchButtonEnergyBall::Update(float) {
    TransformMove* mover = TM.get();
    engine::GameObject* button = SwitchButton.get();
    if (!mover || !button || mover->PistonPoints.size() < 2) return;
    const engine::Vec3 at = button->position();
    if (engine::ParticleSystem* ps = thisPS.get()) ps->SetEmission(!Same(mover->GetNextTarget(), at));
    // SetPistonPoint also throws the ball back to the point it last left, so calling it on every
    // update would keep the ball from getting anywhere.
    if (!Same(mover->GetPistonPoint(1), at)) mover->SetPistonPoint(at, 1);
}

}  // namespace swapshot

/*
 * Switches a wall between solid and open and shows the change with effects. SetEnabled applies a
 * state to the collider, children and particles, while isEnabled records it; SwitchEnabled keeps
 * the two in step. SetStats has to come before Init, which reads EnabledStart once. Opening
 * creates a break effect as a child, and closing destroys it again.
 */
#include "devices/switch_wall.h"

#include "engine/log.h"
#include "engine/particles.h"
#include "engine/physics.h"
#include "engine/registry.h"
#include "engine/resources.h"
#include "engine/world.h"
#include "objects/so_manager.h"

namespace swapshot {

void SwitchWall::Register() {
    engine::Registry::Get()
        .Register<SwitchWall>(kTypeName)
        .Base<Block>()
        .Field("EnabledStart", &SwitchWall::EnabledStart)
        .Field("BreakEffect", &SwitchWall::BreakEffect)
        .Field("EnergyBall", &SwitchWall::EnergyBall);
}

void SwitchWall::SetStats(std::span<const int> stats) {
    if (stats.empty()) return;
    if (stats[0] == 1)
        EnabledStart = true;
    else if (stats[0] == 0)
        EnabledStart = false;
    else
        engine::Log::Write("Invalid number");
}

void SwitchWall::Init() {
    StageObject::Init();
    sotype = SOType::SwitchWall;
    SetEnabled(EnabledStart);
    isEnabled = EnabledStart;
}

void SwitchWall::SetEnabled(bool state) {
    engine::GameObject& self = gameObject();
    if (auto* box = self.GetComponent<engine::BoxCollider2D>()) box->SetEnabled(state);
    // This reaches every direct child, the energy ball included if it is one, so children with an
    // OnEnable hook can start afresh when the wall turns solid.
    for (auto& child : self.children()) child->SetActive(state);
    if (auto* particles = self.GetComponent<engine::ParticleSystem>()) {
        if (state)
            particles->Play();
        else
            particles->Stop();
    }
}

void SwitchWall::SwitchEnabled() {
    isEnabled = !isEnabled;
    SetEnabled(isEnabled);
    engine::GameObject& self = gameObject();
    if (isEnabled) {
        // A wall opened without an effect leaves the reference empty, so there may be nothing to
        // destroy here.
        if (engine::GameObject* effect = break_effect.get()) world().Destroy(effect);
        break_effect.reset();
        return;
    }
    // Created after the children went out, so it stays active.
    const engine::ObjectTemplate* effect =
        BreakEffect.empty() ? nullptr : engine::Resources::Template(BreakEffect.name);
    if (!effect) return;
    engine::GameObject* made = engine::Instantiate(*effect, self.position(), 0, &self);
    // Kept so that the next switch to solid can find and remove it.
    break_effect = made;
    engine::GameObject* button = SOManager::FindStageObject(self.parent(), SOType::SwitchWallButton, nullptr);
    // The particles are drawn to the button found under the wall's own parent; with no button
    // there the target is null.
    if (auto* particles = made->GetComponent<engine::ParticleSystem>()) particles->attractorTarget = button;
}

void SwitchWall::ClearLineEffect() {
    engine::GameObject* ball = EnergyBall.get();
    if (!ball) return;
    // Turning the ball off first makes the next activation a real change, which runs its OnEnable;
    // an open wall leaves it off.
    ball->SetActive(false);
    if (isEnabled) ball->SetActive(true);
}

}  // namespace swapshot
